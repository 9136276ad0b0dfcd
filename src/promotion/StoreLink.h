#pragma once
// Store links of the promotion views: the store's address for an app's page, the app's package id
// percent-escaped (only letters, digits and "-._~" stay as they are), then the view's referral text
// as it is. Opened through the device's opener, and only when the promotion data is for Android.
#include <string>
#include <string_view>

namespace gh {

std::string percentEscape(std::string_view text);
std::string storeLink(std::string_view storeAddress, std::string_view bundle, std::string_view referral);
// Opens the store page of `bundle` with `referral`; does nothing off Android or without a bundle.
void openStoreLink(const std::string& bundle, const std::string& referral);

// The referral text every view starts from; the view adds the running app's id and its medium tag.
inline constexpr std::string_view kReferralStart = "&amp;referrer=utm_source=";

}  // namespace gh
