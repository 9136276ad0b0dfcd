// The menu controller telling the player, once, that the save could not be read: the store has kept
// the old file aside (nothing earned is thrown away) and the game started afresh, so the player learns
// why their progress is gone and where the old file is, instead of finding the tutorial again with no
// word said.
#include <string>

#include "menus/MainScenePaths.h"
#include "menus/MenuManager.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PreferenceStore.h"

namespace gh {
namespace {

constexpr const char* kTitle = "SAVE KEPT ASIDE";
constexpr double kWatchSeconds = 0.1;
// The Back state of the main menu's title.
constexpr int kTitleBackState = 1;
// The message's buttons hand the Back key to the shop's state (the message normally opens over it).
constexpr int kShopBackState = 2;

bool toldThisRun = false;

}  // namespace

void MenuManager::tellOfBrokenSave() {
    const std::filesystem::path aside = prefs().keptAsideAs();
    if (toldThisRun || aside.empty()) return;
    toldThisRun = true;
    ShowPopUpMessage(kTitle, "Your saved game could not be read, so the game started afresh. The old save is kept as\n" +
                                 aside.filename().string() + "\nin " + aside.parent_path().string());
    StartSequence(std::string("ReturnFromSaveNotice"), returnFromSaveNotice());
}

// Over the title there is no shop: once the message is closed, Back belongs to the title again.
Sequence MenuManager::returnFromSaveNotice() {
    GameObject* panel = engine().FindBelow(gameObject(), scenepaths::kMessagePopUp, "MenuManager.SaveNotice");
    while (panel && panel->activeInHierarchy()) co_await wait(kWatchSeconds);
    if (popupType == kShopBackState) popupType = kTitleBackState;
}

}  // namespace gh
