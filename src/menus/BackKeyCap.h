#pragma once
// BackKeyCap: the key cap of the Back key (Escape, or Backspace, on a keyboard) on a button that does
// what Back does where the button shows: a pop-up's close button, a menu's back button, the level's
// pause button. It only names the key. What Back does is the menu controller's, by its table
// (BackKeyTable.h) and lock times, so the cap presses nothing; a KeyShortcut there would press the
// button a second time.
//
// Scene field:  label  the cap's Text; shown, reading kCapText, only where the device has a keyboard
//                      (as KeyShortcut shows its caps).
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;
class Text;

class BackKeyCap final : public Component {
public:
    static void describe(Binder<BackKeyCap>& b);

    static constexpr const char* kCapText = "Esc";

    Ref<Text> label;

private:
    void Start() override;
};

}  // namespace gh
