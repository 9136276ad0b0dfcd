/*
 * Runs the rate pop-up from its showing to the stored answer. Awake prepares the store address,
 * OnEnable resets the stars, and a tap or a refusal stores the answer before the panel is closed
 * through MenuManager. The tap's visible part runs as a sequence, so the stars stay lit for a
 * moment before the closing begins.
 */
#include "menus/Rate.h"

#include "menus/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/local/StoreAddress.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneLookups.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"

namespace gh {

int Rate::appStartedNumber = 0;
int Rate::alreadyRated = 0;

namespace {

constexpr const char* kWho = "Rate";
constexpr const char* kStarsHolder = "AnimationHolder/Body/ContentHolder/StarsHolder/";

MenuManager* menus() { return lookups::componentOn<MenuManager>("Canvas", "menu controller", kWho); }

}  // namespace

// These strings are a contract: NamedServices.cpp reads and sets "appStartedNumber" by name, and
// would fall back to 0 if it were renamed here alone.
void Rate::describe(Binder<Rate>& b) {
    b.classField("appStartedNumber", &Rate::appStartedNumber);
    b.classField("alreadyRated", &Rate::alreadyRated);
    b.field("rateURL", &Rate::rateURL);
    b.field("rateClicked", &Rate::rateClicked);
    b.op("RateClicked", &Rate::RateClicked);
    b.op("NoThanks", &Rate::NoThanks);
    b.op("ShowRateMenu", &Rate::ShowRateMenu);
    b.op("HideRateMenu", &Rate::HideRateMenu);
    b.sequence("ActivateStars", &Rate::ActivateStars);
}

void Rate::Awake() {
    appStartedNumber = prefs().HasKey("appStartedNumber") ? prefs().GetInt("appStartedNumber") : 0;
    const StoreSettings store = readStoreSettings(engine().dataPath("settings/store.xml"));
    // Replaces whatever the field held before, so the address follows the settings file and the
    // running app's identifier.
    rateURL = storePageAddress(store, engine().device().appIdentifier());
}

// Every showing starts with no star tapped and no star lit.
void Rate::OnEnable() {
    rateClicked = false;
    for (int i = 1; i <= kStars; ++i) {
        // For i = 2 the path ends in "StarsHolder/StarBG2/Star2"; ActivateStars builds the same
        // path, so both must change together.
        const std::string star = kStarsHolder + ("StarBG" + std::to_string(i)) + "/Star" + std::to_string(i);
        if (Image* image = lookups::componentOn<Image>(engine().FindBelow(gameObject(), star, kWho), "image", kWho))
            image->setEnabled(false);
    }
}

void Rate::storeRated() {
    alreadyRated = 1;
    prefs().SetInt("alreadyRated", 1);
    // Saved at once, so the answer does not depend on a later save.
    prefs().Save();
}

void Rate::RateClicked(int number) {
    // The flag holds until OnEnable clears it, so a second tap cannot start a second sequence or
    // open the page twice.
    if (rateClicked) return;
    storeRated();
    rateClicked = true;
    StartSequence(std::string("ActivateStars"), ActivateStars(number));
}

Sequence Rate::ActivateStars(int number) {
    // With number = 3, stars 1 to 3 light up and the rest stay as OnEnable left them. A number
    // outside 1 to kStars lights nothing, opens no page and leaves the panel open, though
    // RateClicked has already stored the answer.
    if (number >= 1 && number <= kStars) {
        for (int i = 1; i <= number; ++i) {
            const std::string star = kStarsHolder + ("StarBG" + std::to_string(i)) + "/Star" + std::to_string(i);
            if (Image* image = lookups::componentOn<Image>(engine().FindBelow(gameObject(), star, kWho), "image", kWho))
                image->setEnabled(true);
        }
        engine().device().OpenURL(rateURL);
        co_await wait(kCloseAfterSeconds);
        // Comes after the wait so that the lit stars can be seen; the closing itself is the menu
        // controller's work.
        HideRateMenu(&gameObject());
        co_await wait(kCloseAfterSeconds);
        co_await nextFrame();
    } else {
        co_await nextFrame();
    }
    // Writes the same value that RateClicked stored before the sequence began.
    storeRated();
}

void Rate::NoThanks() {
    storeRated();
    HideRateMenu(&gameObject());
}

void Rate::ShowRateMenu() { lookups::playState(&gameObject(), "Open", kWho); }

void Rate::HideRateMenu(GameObject* menu) {
    if (!menu) return;
    if (MenuManager* m = menus()) m->ClosePopUpMenu(menu);
}

}  // namespace gh
