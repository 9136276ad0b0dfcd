#pragma once
// CrosspromotionInterstital: the promotion interstitial — one full-screen picture of a randomly chosen
// app other than the running one (landscape picture on a screen wider than tall); a click on it opens
// that app's store page. Closing it picks a new app for the next showing.
//
// With no app other than the running one there is nothing to pick: the view keeps its scene picture,
// opens nothing, and ShowPromotionInterstital leaves it closed.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotion/AppPromotion.h"

namespace gh {

template <class T>
class Binder;

class CrosspromotionInterstital final : public Component {
public:
    static void describe(Binder<CrosspromotionInterstital>& b);

    // The cached view, or the one on "CanvasPromotion/CrosspromotionInterstital".
    static CrosspromotionInterstital* Instance();

    Ref<Image> cover;
    Ref<Button> exitButton;
    Ref<Text> coverName;  // optional: the app's name on the cover's ribbon
    std::vector<AppPromotion> apps;
    int numberOfApps = 0;
    std::string bundleID;
    std::string referral{"&amp;referrer=utm_source="};

    void ShowPromotionInterstital();
    void ClosePromotionInterstital();

    // An app other than the running one is in the list.
    bool canPick() const;

private:
    void Awake() override;
    void pickApp();
    void fitCover();

    Vec2 coverBox_{};
    static Ref<CrosspromotionInterstital> instance_;
};

}  // namespace gh
