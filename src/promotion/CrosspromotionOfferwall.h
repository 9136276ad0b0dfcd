#pragma once
// CrosspromotionOfferwall: the maker's other apps as two rows of tiles, and one featured app with a
// big picture, its name and icon, a button to its store page and Next / Previous buttons.
//
// The running app is left out. With n apps the first row holds n / 2 (rounded down) tiles and the
// second the rest. Tiles are cloned from `appPrefab` (an inactive template in the scene) and laid out
// leftwards from their row's origin, one tile every 365 units, so that moving the row by
// tiles × 182.5 (as the view does) centres it.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "promotion/AppPromotion.h"

namespace gh {

template <class T>
class Binder;

class CrosspromotionOfferwall final : public Component {
public:
    static constexpr float kTileWidth = 365.f;

    static void describe(Binder<CrosspromotionOfferwall>& b);

    Ref<GameObject> ContentUp, ContentDown;
    Ref<Button> Next, Previous, PromoApp, ExitOfferwall;
    Ref<GameObject> appPrefab;
    Ref<Image> cover;
    Ref<Text> coverName;  // optional: the featured app's name on the cover's ribbon
    Ref<Text> appName;
    Ref<Image> appIcon;
    std::string bundle;
    std::string referral{"&amp;referrer=utm_source="};
    std::vector<AppPromotion> apps;
    int numberOfApps = 0;
    int currentFeaturedIndex = 0;
    int firstRowNumberOfApps = 0;
    int secondRowNumberOfApps = 0;

    void ShowPromotionOfferwall();
    void ClosePromotionOfferwall();
    void NextApp();
    void PreviousApp();
    void OpenFeaturedApp();

private:
    void Start() override;
    void buildRow(GameObject* row, int first, int count);
    void feature(int index);
};

}  // namespace gh
