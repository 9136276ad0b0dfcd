#pragma once
// CrosspromotionMenu: one promotion view as a panel. Its animation controller's bool "IsOpen" drives
// the open and close animations; at creation its rectangle is stretched over its parent.
#include <string>

#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class CrosspromotionMenu final : public Component {
public:
    static void describe(Binder<CrosspromotionMenu>& b);

    bool IsOpen() const;
    void setIsOpen(bool open);

    void ResetObject();
    void DisableObject(std::string name);

private:
    void Awake() override;
};

}  // namespace gh
