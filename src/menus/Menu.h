#pragma once
// Menu: an animated panel (a full-screen menu or a pop-up) that the menu controller opens and closes.
// The panel's animation controller on the same object has the bool "IsOpen", which alone drives the
// open and close animations; IsOpen reads and writes that flag.
//
// At creation the panel caches its animator and zeroes its rectangle's offsets from its parent, so
// that it fills the parent whatever size the scene gave it.
//
// Lifetime: owned by its object; the cached animator is a scene reference (not owned).
#include <string>

#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;

class Menu final : public Component {
public:
    static void describe(Binder<Menu>& b);

    // The panel's own animator, taken at creation (or at the first use, for a panel that has not
    // yet been active).
    Ref<Animator> _animtor;

    // The "IsOpen" flag of the animator; false (and nothing set) without one, which is a scene fault.
    bool IsOpen();
    void SetIsOpen(bool open);

    // Scene operations: deactivates this panel's object / the active object of that name.
    void ResetObject();
    void DisableObject(std::string name);

private:
    void Awake() override;
    Animator* animator();
};

}  // namespace gh
