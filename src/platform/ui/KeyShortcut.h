#pragma once
// KeyShortcut: lets a key press tap the Button on the same object, for players with a keyboard. The
// press goes through Button::click(), so it does exactly what a tap does, and only while the button
// could be tapped: active, interactable and not covered (a tap at its centre would reach it). `label`, when set, shows the key's name and is shown only
// where the device has a keyboard.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/device/Input.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;
class Text;

// A key given by name in scene data; an unknown name is a load error.
struct KeyName {
    std::string name;
};

template <>
struct FieldTraits<KeyName> {
    static const char* name() { return "key"; }
    static Value toValue(const KeyName& k) { return Value(k.name); }
    static bool fromValue(const Value& v, KeyName& out, const FieldContext&, std::string& err);
};

class KeyShortcut final : public Component {
public:
    static void describe(Binder<KeyShortcut>& b);

    KeyName key;       // see keyFromName
    Ref<Text> label;   // optional key cap

    // Presses the button if it can be tapped now; true when it did.
    bool press();
    void Press() { press(); }

private:
    void Start() override;
    void Update() override;
};

}  // namespace gh
