#pragma once
// CrosspromotionMoreGames (on the more-games button): opens the offerwall under "CanvasPromotion" from
// the button on its first child, and shows the apps' icons in turn when its animation fires
// ChangeMoreGamesIcon. Switches its own object off while promotion is off or without the offerwall.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "promotion/AppPromotion.h"
#include "promotion/CrosspromotionMenuManager.h"

namespace gh {

template <class T>
class Binder;

class CrosspromotionMoreGames final : public Component {
public:
    static void describe(Binder<CrosspromotionMoreGames>& b);

    std::vector<AppPromotion> apps;
    int numberOfApps = 0;
    Ref<Image> Icon;
    int currentAppIndex = -1;
    Ref<CrosspromotionMenuManager> promoCanvas;
    Ref<GameObject> offerwall;

    void ShowPromotionOfferwall();
    void ClosePromotionOfferwall();
    void ChangeMoreGamesIcon();

private:
    void Start() override;
};

}  // namespace gh
