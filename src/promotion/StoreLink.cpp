/*
 * Builds an app's store address and opens it on the device, on Android alone. An empty bundle, as
 * the interstitial leaves when it has nothing to pick, opens nothing.
 */
#include "promotion/StoreLink.h"

#include <cctype>

#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "promotion/Crosspromotion.h"

namespace gh {

std::string percentEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes above 127 stay valid for isalnum and for the table index. For example,
    // '/' is 0x2F and becomes "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The referral is appended unescaped because it carries its own separators.
std::string storeLink(std::string_view storeAddress, std::string_view bundle, std::string_view referral) {
    return std::string(storeAddress) + percentEscape(bundle) + std::string(referral);
}

void openStoreLink(const std::string& bundle, const std::string& referral) {
    Crosspromotion* promotion = Crosspromotion::Instance();
    if (!promotion || !promotion->promotionData || bundle.empty()) return;
    if (promotion->promotionData->Platform != Platforms::Android) return;
    engine().device().OpenURL(storeLink(promotion->deployment().storeAddress, bundle, referral));
}

}  // namespace gh
