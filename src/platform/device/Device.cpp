/*
 * Keeps the screen size and decides which addresses reach the back end. An address is checked,
 * recorded and then passed to the virtual launch(), while a refused one is only logged.
 */
#include "platform/device/Device.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace gh {

void Device::setScreenSize(int w, int h) {
    // Zero or negative sizes become 1, so neither dimension can be a zero divisor.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

bool Device::isWebAddress(const std::string& url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
    // No control characters or spaces: the address goes to another program as one argument.
    return std::none_of(url.begin(), url.end(), [](unsigned char ch) { return ch < 0x21 || ch == 0x7f; });
}

bool Device::OpenURL(const std::string& url) {
    if (!isWebAddress(url)) {
        logger().error("OpenURL refused (only http/https addresses are opened): '" + url + "'");
        return false;
    }
    // Recorded before launching, and true means accepted: launch() reports no result.
    opened_.push_back(url);
    launch(url);
    return true;
}

std::vector<std::string> Device::takeOpenedUrls() {
    std::vector<std::string> out;
    out.swap(opened_);
    return out;
}

}  // namespace gh
