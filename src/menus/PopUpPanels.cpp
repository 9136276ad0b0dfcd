#include "menus/PopUpPanels.h"

#include "platform/scene/Engine.h"

namespace gh {

GameObject* popUpPanel(std::string_view path, std::string_view caller) {
    GameObject* popUps = engine().Find("Canvas/PopUps", caller);
    return popUps ? engine().FindBelow(*popUps, path, caller) : nullptr;
}

}  // namespace gh
