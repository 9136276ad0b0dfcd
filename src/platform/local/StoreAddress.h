#pragma once
// The app store's page for an application: host + details path + "?id=" + the application id, with
// the host and path as a deployment setting (data/settings/store.xml):
//   <store host="https://apps.store.example" detailsPath="/store/apps/details"/>
// A missing or bad file, or a host that is not an http(s) address, is logged with the file and line
// and the built-in host below is used. The id is percent-encoded, so it can never add query fields.
#include <filesystem>
#include <string>

namespace gh {

struct StoreSettings {
    static constexpr const char* kDefaultHost = "https://apps.store.example";
    static constexpr const char* kDefaultDetailsPath = "/store/apps/details";
    std::string host = kDefaultHost;
    std::string detailsPath = kDefaultDetailsPath;
};

StoreSettings parseStoreSettings(const std::string& text, const std::string& file);
StoreSettings readStoreSettings(const std::filesystem::path& file);

// The product-details page of `appId`.
std::string storePageAddress(const StoreSettings& settings, const std::string& appId);

}  // namespace gh
