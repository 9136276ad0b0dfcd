#pragma once
// CrosspromotionMenuManager (on "CanvasPromotion"): opens and closes the promotion views, one at a
// time. The menu controller adds its own handlers to the two exit buttons.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace gh {

template <class T>
class Binder;

class CrosspromotionMenuManager final : public Component {
public:
    static void describe(Binder<CrosspromotionMenuManager>& b);

    Ref<GameObject> currentMenu;
    std::vector<Ref<GameObject>> disabledObjects;
    Ref<Button> exitOfferwall;
    Ref<Button> exitInterstitial;

    void ShowMenu(GameObject* view);
    void CloseMenu(GameObject* view);
    void EnableObject(GameObject* obj);
    void DisableObject(GameObject* obj);

private:
    void Awake() override;
};

}  // namespace gh
