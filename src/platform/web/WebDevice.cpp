/*
 * Passes address opening and the check for a keyboard to the page's JavaScript.
 */
#include "platform/web/WebDevice.h"

#include "platform/web/WebPage.h"

namespace gh {

WebDevice::WebDevice() { setHasKeyboard(webpage::hasFinePointer()); }

void WebDevice::launch(const std::string& url) { webpage::openAddress(url); }

}  // namespace gh
