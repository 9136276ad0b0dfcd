#pragma once
// GetCoinsOffer: the "free coins" panel (Canvas/PopUps/PopUpGetCoins). Its watch button is usable only
// while a rewarded video is ready, and its status line tells the player in one short line what is
// on offer or what became of the video they asked for (paid, skipped, failed, none ready). The
// button itself is bound in the scene to the menu controller's video wrapper.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gh {

template <class T>
class Binder;

class GetCoinsOffer final : public Component {
public:
    static void describe(Binder<GetCoinsOffer>& b);

    Ref<Button> watchButton;
    Ref<Text> statusText;

    // The line for the last video's outcome (AdsManager::VideoOutcome) and whether one is ready.
    static std::string statusLine(int outcome, bool videoReady);

private:
    void OnEnable() override;
    void Update() override;
};

}  // namespace gh
