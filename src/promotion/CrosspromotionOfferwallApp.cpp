/*
 * Turns a click on an offerwall tile into a store link. Awake completes the referral and adds the
 * listener, while the offerwall supplies the bundle through setBundle. OpenApp reads both at the
 * click, and with an empty bundle openStoreLink opens nothing.
 */
#include "promotion/CrosspromotionOfferwallApp.h"

#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "promotion/Crosspromotion.h"
#include "promotion/StoreLink.h"

namespace gh {

void CrosspromotionOfferwallApp::describe(Binder<CrosspromotionOfferwallApp>& b) {
    b.field("appName", &CrosspromotionOfferwallApp::appName);
    b.field("referral", &CrosspromotionOfferwallApp::referral);
    b.field("bundleID", &CrosspromotionOfferwallApp::bundleID);
    b.op("OpenApp", &CrosspromotionOfferwallApp::OpenApp);
}

void CrosspromotionOfferwallApp::Awake() {
    referral += Crosspromotion::appID + "&amp;utm_medium=Offerwall";
    if (Button* button = gameObject().GetComponent<Button>()) button->addListener([this] { OpenApp(); });
}

void CrosspromotionOfferwallApp::OpenApp() { openStoreLink(bundleID, referral); }

}  // namespace gh
