/*
 * Connects a promotion panel to its animator and lets bound operations switch objects off.
 * setIsOpen changes the animator's flag and nothing else; whoever opens or closes the panel must
 * also activate or deactivate the object.
 */
#include "promotion/CrosspromotionMenu.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"

namespace gh {

void CrosspromotionMenu::describe(Binder<CrosspromotionMenu>& b) {
    b.op("ResetObject", &CrosspromotionMenu::ResetObject);
    b.op("DisableObject", &CrosspromotionMenu::DisableObject);
}

void CrosspromotionMenu::Awake() {
    gameObject().rect.anchorMin = {0.f, 0.f};
    gameObject().rect.anchorMax = {1.f, 1.f};
    gameObject().setOffsetMin({0.f, 0.f});
    gameObject().setOffsetMax({0.f, 0.f});
}

// A panel without an animator counts as closed here, while setIsOpen reports it as a scene fault.
bool CrosspromotionMenu::IsOpen() const {
    const Animator* animator = gameObject().GetComponent<Animator>();
    return animator && animator->GetBool("IsOpen");
}

void CrosspromotionMenu::setIsOpen(bool open) {
    if (Animator* animator = gameObject().GetComponent<Animator>()) animator->SetBool("IsOpen", open);
    else engine().sceneFault("CrosspromotionMenu", "'" + gameObject().path() + "' has no animation controller");
}

void CrosspromotionMenu::ResetObject() { gameObject().SetActive(false); }

// Does nothing when no object of that name is found or it is already off.
void CrosspromotionMenu::DisableObject(std::string name) {
    GameObject* target = engine().Find(name);
    if (target && target->activeSelf()) target->SetActive(false);
}

}  // namespace gh
