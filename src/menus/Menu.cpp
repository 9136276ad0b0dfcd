/*
 * Opens and closes a panel by one bool on its animator, which is taken in Awake or, for a panel
 * not yet active, on the first read or write of the flag; switching the object off is a separate
 * call.
 */
#include "menus/Menu.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"

namespace gh {

namespace {
constexpr const char* kOpenFlag = "IsOpen";
}

void Menu::describe(Binder<Menu>& b) {
    b.op("ResetObject", &Menu::ResetObject);
    b.op("DisableObject", &Menu::DisableObject);
}

void Menu::Awake() {
    _animtor = gameObject().GetComponent<Animator>();
    gameObject().setOffsetMin({0.f, 0.f});
    gameObject().setOffsetMax({0.f, 0.f});
}

Animator* Menu::animator() {
    if (!_animtor) _animtor = gameObject().GetComponent<Animator>();
    // Null goes back to the caller after the report, so IsOpen and SetIsOpen both test it.
    if (!_animtor) engine().sceneFault("Menu.IsOpen", "'" + gameObject().path() + "' has no animator");
    return _animtor.get();
}

bool Menu::IsOpen() {
    Animator* a = animator();
    return a && a->GetBool(kOpenFlag);
}

void Menu::SetIsOpen(bool open) {
    if (Animator* a = animator()) a->SetBool(kOpenFlag, open);
}

void Menu::ResetObject() { gameObject().SetActive(false); }

void Menu::DisableObject(std::string name) {
    // Only an active object can be found; an absent one is nothing to switch off.
    if (GameObject* obj = engine().Find(name)) obj->SetActive(false);
}

}  // namespace gh
