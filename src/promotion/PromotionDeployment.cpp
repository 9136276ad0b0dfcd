/*
 * Builds the promotion settings in layers: the struct's defaults, then the XML file, then the
 * overrides of this run. A problem with the file is logged and loading goes on, so the caller gets
 * a usable result in each case. The server base is checked last, and an empty one means offline.
 */
#include "promotion/PromotionDeployment.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/XmlDocument.h"

namespace gh {

namespace {

constexpr const char* kFile = "settings/promotion.xml";

// An absent attribute keeps the current value silently; a value that is not a whole number above
// zero is logged and also keeps it.
void readLimit(const XmlNode& node, const char* name, long& out) {
    auto text = node.attribute(name);
    if (!text) return;
    int v = 0;
    if (parseWholeNumber(*text, v) && v > 0) out = v;
    else logDataError(kFile, node.line(), std::string(name) + ": not a positive whole number");
}

// The server base must be an http(s) address ending in "/": every server file is named below it.
std::string checkedBase(std::string base, int line) {
    // No base is a valid choice of offline mode, so it is not logged.
    if (base.empty()) return base;
    if (!isHttpAddress(base) || base.back() != '/') {
        logDataError(kFile, line, "server base '" + base + "' is not an http(s) address ending in '/': promotion stays offline");
        return {};
    }
    return base;
}

}  // namespace

PromotionOverrides& promotionOverrides() {
    // One object shared by all callers; they get a reference, so changes affect later loads.
    static PromotionOverrides overrides;
    return overrides;
}

PromotionDeployment loadPromotionDeployment() {
    PromotionDeployment d;
    int serverLine = 0;
    std::ifstream in(engine().dataPath(kFile));
    if (!in) {
        logDataError(kFile, 0, "missing: promotion runs offline");
    } else {
        std::stringstream text;
        text << in.rdbuf();
        XmlDocument doc;
        XmlParseError error;
        if (!doc.parse(text.str(), error)) {
            logDataError(kFile, error.line, error.description);
        } else if (doc.root().name() != "promotion") {
            logDataError(kFile, doc.root().line(), "root element is not 'promotion'");
        } else {
            const XmlNode server = doc.root().child("server");
            serverLine = server.line();
            d.serverBase = std::string(server.attribute("base").value_or(""));
            d.connectivityCheck = std::string(server.attribute("connectivityCheck").value_or(""));
            // An absent address keeps the default without a message, while one that is not http(s)
            // is logged.
            if (auto store = doc.root().child("store").attribute("address"); store && isHttpAddress(std::string(*store)))
                d.storeAddress = std::string(*store);
            else if (store)
                logDataError(kFile, doc.root().child("store").line(), "store address is not http(s): default kept");
            const XmlNode limits = doc.root().child("limits");
            readLimit(limits, "connectTimeoutMs", d.limits.connectTimeoutMs);
            readLimit(limits, "totalTimeoutMs", d.limits.totalTimeoutMs);
            // readLimit writes to a long, so the size passes through one; without a valid
            // attribute it comes back unchanged.
            long bytes = static_cast<long>(d.limits.maxBodyBytes);
            readLimit(limits, "maxAnswerBytes", bytes);
            d.limits.maxBodyBytes = static_cast<std::size_t>(bytes);
        }
    }
    // Applied outside the file branches, so overrides count even when the file is missing or
    // broken. Limits are replaced as a whole, not value by value.
    if (promotionOverrides().serverBase) d.serverBase = *promotionOverrides().serverBase;
    if (promotionOverrides().connectivityCheck) d.connectivityCheck = *promotionOverrides().connectivityCheck;
    if (promotionOverrides().limits) d.limits = *promotionOverrides().limits;
    // Must come after the overrides, so that an overridden base meets the same rule as one from
    // the file.
    d.serverBase = checkedBase(d.serverBase, serverLine);
    return d;
}

}  // namespace gh
