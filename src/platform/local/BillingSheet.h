#pragma once
// BillingSheet: the component on the local billing host's purchase sheet (prefab
// "local/billing_sheet"). Its Buy and Cancel operations are what the sheet's buttons call; a key the
// host's key filter takes (Enter buys, Escape cancels) is acted on in the sheet's next Update, outside
// the input step that delivered it. Every action goes to the installed LocalBillingHost.
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class BillingSheet final : public Component {
public:
    static void describe(Binder<BillingSheet>& b);

    void Buy();
    void Cancel();

    enum class KeyAction { None, Buy, Cancel };
    void queueKey(KeyAction action) { queued_ = action; }

private:
    void Update() override;
    KeyAction queued_ = KeyAction::None;
};

// Registers the local billing host's component types.
void registerLocalBillingComponents();

}  // namespace gh
