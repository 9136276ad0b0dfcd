/*
 * Passes the purchase sheet's named operations and queued keys on to the installed billing host;
 * with none installed they do nothing.
 */
#include "platform/local/BillingSheet.h"

#include "platform/local/BillingHost.h"
#include "platform/scene/Binder.h"

namespace gh {

void BillingSheet::describe(Binder<BillingSheet>& b) {
    b.op("Buy", &BillingSheet::Buy);
    b.op("Cancel", &BillingSheet::Cancel);
}

void BillingSheet::Buy() {
    if (LocalBillingHost* host = LocalBillingHost::installed()) host->buyPressed();
}

void BillingSheet::Cancel() {
    if (LocalBillingHost* host = LocalBillingHost::installed()) host->cancelPressed();
}

void BillingSheet::Update() {
    // Cleared before acting, since the action can close the sheet this component sits on. With one
    // slot, the last key queued wins.
    const KeyAction action = queued_;
    queued_ = KeyAction::None;
    if (action == KeyAction::Buy) Buy();
    else if (action == KeyAction::Cancel) Cancel();
}

void registerLocalBillingComponents() { registerComponent<BillingSheet>("BillingSheet"); }

}  // namespace gh
