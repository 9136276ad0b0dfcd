/*
 * Looks for the shared holder first and searches below it only when found, so a missing holder is
 * reported once.
 */
#include "menus/PopUpPanels.h"

#include "menus/MainScenePaths.h"

#include "platform/scene/Engine.h"

namespace gh {

GameObject* popUpPanel(std::string_view path, std::string_view caller) {
    GameObject* popUps = engine().Find(scenepaths::kPopUpsHolder, caller);
    return popUps ? engine().FindBelow(*popUps, path, caller) : nullptr;
}

}  // namespace gh
