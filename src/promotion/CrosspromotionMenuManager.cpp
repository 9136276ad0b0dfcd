/*
 * Switches promotion views so that showing one closes the one shown before. A view is opened by
 * activating its object and setting its menu flag, and closed by the reverse. currentMenu
 * remembers the view shown last and is not cleared when that view closes.
 */
#include "promotion/CrosspromotionMenuManager.h"

#include "platform/scene/Binder.h"
#include "promotion/CrosspromotionMenu.h"

namespace gh {

namespace {
void setOpen(GameObject& view, bool open) {
    if (auto* menu = view.GetComponent<CrosspromotionMenu>()) menu->setIsOpen(open);
}
}  // namespace

void CrosspromotionMenuManager::describe(Binder<CrosspromotionMenuManager>& b) {
    b.field("currentMenu", &CrosspromotionMenuManager::currentMenu);
    b.field("disabledObjects", &CrosspromotionMenuManager::disabledObjects);
    b.field("exitOfferwall", &CrosspromotionMenuManager::exitOfferwall);
    b.field("exitInterstitial", &CrosspromotionMenuManager::exitInterstitial);
    b.op("ShowMenu", &CrosspromotionMenuManager::ShowMenu);
    b.op("CloseMenu", &CrosspromotionMenuManager::CloseMenu);
    b.op("EnableObject", &CrosspromotionMenuManager::EnableObject);
    b.op("DisableObject", &CrosspromotionMenuManager::DisableObject);
}

void CrosspromotionMenuManager::Awake() {
    for (auto& obj : disabledObjects)
        if (obj) obj->SetActive(false);
}

void CrosspromotionMenuManager::ShowMenu(GameObject* view) {
    if (!view) return;
    // The activeSelf test is needed because currentMenu may name a view that has since been
    // closed. Showing the current view again skips this block, so it is not switched off and on.
    if (currentMenu && currentMenu.get() != view && currentMenu->activeSelf()) {
        setOpen(*currentMenu, false);
        currentMenu->SetActive(false);
    }
    currentMenu.reset(view);
    // Activated first, so that the flag is set on an active object.
    view->SetActive(true);
    setOpen(*view, true);
}

void CrosspromotionMenuManager::CloseMenu(GameObject* view) {
    if (!view) return;
    setOpen(*view, false);
    view->SetActive(false);
}

void CrosspromotionMenuManager::EnableObject(GameObject* obj) {
    if (obj && !obj->activeSelf()) obj->SetActive(true);
}

void CrosspromotionMenuManager::DisableObject(GameObject* obj) {
    if (obj && obj->activeSelf()) obj->SetActive(false);
}

}  // namespace gh
