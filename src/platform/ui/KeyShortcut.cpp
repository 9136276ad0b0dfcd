#include "platform/ui/KeyShortcut.h"

#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace gh {

bool FieldTraits<KeyName>::fromValue(const Value& v, KeyName& out, const FieldContext&, std::string& err) {
    if (!v.isString() || (!v.asString().empty() && !keyFromName(v.asString()))) {
        err = "unknown key " + v.describe();
        return false;
    }
    out.name = v.asString();
    return true;
}

void KeyShortcut::describe(Binder<KeyShortcut>& b) {
    b.field("key", &KeyShortcut::key);
    b.field("label", &KeyShortcut::label);
    b.op("Press", &KeyShortcut::Press);
}

bool KeyShortcut::press() {
    Button* button = gameObject().GetComponent<Button>();
    if (!button || !button->isActiveAndEnabled() || !button->interactable) return false;
    // A key is a tap at the button's centre: a pop-up or menu lying over the button takes it, as it
    // would take the finger.
    if (buttonAt(gameObject().worldCenter()) != &gameObject()) return false;
    button->click();
    return true;
}

void KeyShortcut::Start() {
    if (!label) return;
    bool show = engine().device().hasKeyboard() && keyFromName(key.name).has_value();
    label->gameObject().SetActive(show);
    if (show) label->text = key.name;
}

void KeyShortcut::Update() {
    // Most frames no key goes down: the name is not even looked up then.
    if (!engine().input().anyKeyDown()) return;
    std::optional<Key> k = keyFromName(key.name);
    if (k && engine().input().GetKeyDown(*k)) press();
}

}  // namespace gh
