/*
 * At start, shows the label with its key text on a device that has a keyboard and hides it
 * otherwise; without a label it does nothing.
 */
#include "menus/BackKeyCap.h"

#include "platform/device/Device.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace gh {

void BackKeyCap::describe(Binder<BackKeyCap>& b) { b.field("label", &BackKeyCap::label); }

void BackKeyCap::Start() {
    if (!label) return;
    const bool show = engine().device().hasKeyboard();
    label->gameObject().SetActive(show);
    if (show) label->text = kCapText;
}

}  // namespace gh
