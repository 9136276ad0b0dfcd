#pragma once
// Rate: the rate pop-up "PopUps/PopUpRate" (the component sits on the panel). Tapping star n lights
// stars 1..n, opens the game's page in the app store (for any number of stars), and closes the
// pop-up half a second later; declining closes it. Either answer stores "alreadyRated" = 1, after
// which the main menu never offers the pop-up again. Only the first tap of a showing counts. The Back
// key only closes the pop-up (the menu controller), so it comes back six launches later.
//
// The store page is the app store's details page for the running app's identifier
// (platform/local/StoreAddress.h, host from data/settings/store.xml), opened through the device's
// opener (http/https only, one argument, no shell; a headless run records it).
//
// Units: seconds. appStartedNumber and alreadyRated are class-wide (the main-menu decision reads and
// writes the counter by name); the stars are scene objects below the panel.
#include <string>

#include "platform/core/Sequence.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;
class GameObject;

class Rate final : public Component {
public:
    static void describe(Binder<Rate>& b);

    static constexpr int kStars = 5;
    static constexpr double kCloseAfterSeconds = 0.5;

    static int appStartedNumber;  // launch counter as last read from or written to the store
    static int alreadyRated;      // 1 once the player rated or declined
    std::string rateURL;          // the game's store page, set at creation
    bool rateClicked = false;     // a star was tapped in this showing

    void RateClicked(int number);
    void NoThanks();
    void ShowRateMenu();
    void HideRateMenu(GameObject* menu);

private:
    void Awake() override;
    void OnEnable() override;
    Sequence ActivateStars(int number);
    static void storeRated();
};

}  // namespace gh
