/*
 * Turns a short XML text into a host and a path, and joins these with an application id into a
 * page address. readStoreSettings loads a file and hands its text to parseStoreSettings, which
 * takes both values or neither: the first fault is logged and a default StoreSettings is returned.
 * storePageAddress does no checks on the settings it is given.
 */
#include "platform/local/StoreAddress.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/XmlDocument.h"

namespace gh {
namespace {

void fault(const std::string& file, int line, const std::string& what) {
    logger().error("Store settings: " + file + ":" + std::to_string(line) + ": " + what + "; using " +
                   StoreSettings::kDefaultHost + StoreSettings::kDefaultDetailsPath);
}

// The size test asks for at least one character after the scheme. A "?", "#" or space is refused
// because the path and "?id=" are appended straight after the host.
bool isWebHost(const std::string& host) {
    auto startsWith = [&](const char* p) { return host.rfind(p, 0) == 0 && host.size() > std::string(p).size(); };
    return (startsWith("https://") || startsWith("http://")) && host.find_first_of("?# ") == std::string::npos;
}

// The loop variable is unsigned so that a byte of 128 or more indexes kHex with 0 to 15 and not a
// negative number. "&" is 0x26 and becomes "%26".
std::string percentEncoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '~';
        if (plain) out += static_cast<char>(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

StoreSettings parseStoreSettings(const std::string& text, const std::string& file) {
    XmlDocument doc;
    XmlParseError error;
    if (!doc.parse(text, error)) {
        fault(file, error.line, "not XML (" + error.description + ")");
        return {};
    }
    XmlNode root = doc.root();
    if (root.name() != "store") {
        fault(file, root.line(), "the document element is not <store>");
        return {};
    }
    StoreSettings s;
    // Trailing slashes are dropped because the path brings its own leading one.
    std::string host(root.attribute("host").value_or(""));
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (!isWebHost(host)) {
        fault(file, root.line(), "host \"" + host + "\" is not an http(s) address");
        return {};
    }
    // Only an absent attribute takes the default path; one that is present but empty is refused
    // below.
    std::string path(root.attribute("detailsPath").value_or(StoreSettings::kDefaultDetailsPath));
    if (path.empty() || path.front() != '/' || path.find_first_of("?# ") != std::string::npos) {
        fault(file, root.line(), "detailsPath \"" + path + "\" is not a plain path");
        return {};
    }
    s.host = host;
    s.detailsPath = path;
    return s;
}

StoreSettings readStoreSettings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fault(file.string(), 0, "cannot be read");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseStoreSettings(text.str(), file.string());
}

std::string storePageAddress(const StoreSettings& settings, const std::string& appId) {
    return settings.host + settings.detailsPath + "?id=" + percentEncoded(appId);
}

}  // namespace gh
