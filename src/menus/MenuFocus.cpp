// The menu controller and the window's keyboard focus: a player who switches to another window in the
// middle of a level finds it paused, exactly as if Back had been pressed there, and it stays paused
// until they resume it themselves.
#include <cstring>

#include "menus/BackKeyTable.h"
#include "menus/MenuManager.h"
#include "platform/scene/Engine.h"
#include "progress/GlobalVariables.h"

namespace gh {

void MenuManager::OnApplicationFocus(bool focused) {
    if (focused) return;  // coming back resumes nothing
    const BackKeyRow* row = backKeyRow(engine().currentSceneName(), GlobalVariables::GameplayMode, popupType);
    // Only the row that opens the pause pop-up: losing focus never closes, resumes or leaves anything.
    if (row && row->panel == BackKeyRow::Panel::Show && row->name && std::strcmp(row->name, "PopUpPause") == 0)
        runBackRow(*row);
}

}  // namespace gh
