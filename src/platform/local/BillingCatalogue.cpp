/*
 * Loads the store's product list, keeps the record of owned ids and builds the price message from
 * the two. Parsing drops bad products one at a time, but a fault in the file, its syntax or its
 * root element gives up the whole catalogue. The price message can join its fields without
 * escaping because parsing has already refused ids and prices that hold a separator. The
 * owned-file reader and writer share a format of one id a line and must change together.
 */
#include "platform/local/BillingCatalogue.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/XmlDocument.h"

namespace gh {
namespace {

void settingsFault(const std::string& file, int line, const std::string& what) {
    logger().error("Billing settings: " + file + ":" + std::to_string(line) + ": " + what +
                   "; the store runs without purchases");
}

void productFault(const std::string& file, int line, const std::string& what) {
    logger().error("Billing settings: " + file + ":" + std::to_string(line) + ": " + what + "; the product is left out");
}

// A product id, price or kind goes into the "#"/"!" message format: those two characters would
// split it.
bool fitsMessage(std::string_view text) { return text.find_first_of("#!") == std::string_view::npos; }

}  // namespace

// The result points into products, so it goes stale if that vector changes; an unknown id gives
// null.
const BillingProduct* BillingSettings::find(const std::string& id) const {
    for (const BillingProduct& p : products)
        if (p.id == id) return &p;
    return nullptr;
}

BillingSettings parseBillingSettings(const std::string& text, const std::string& file) {
    // Starts unavailable and is switched on in the last step, so every early return below yields
    // an unavailable, empty catalogue.
    BillingSettings settings;
    XmlDocument doc;
    XmlParseError error;
    if (!doc.parse(text, error)) {
        settingsFault(file, error.line, "not XML (" + error.description + ")");
        return settings;
    }
    XmlNode root = doc.root();
    if (root.name() != "billing") {
        settingsFault(file, root.line(), "the document element is <" + std::string(root.name()) + ">, not <billing>");
        return settings;
    }
    // A missing attribute counts as true. The match is exact, so "True" or "1" rejects the whole
    // file.
    const std::string available(root.attribute("available").value_or("true"));
    if (available != "true" && available != "false") {
        settingsFault(file, root.line(), "available=\"" + available + "\" is neither \"true\" nor \"false\"");
        return settings;
    }
    for (const XmlNode& node : root.children()) {
        if (node.name() != "product") continue;
        BillingProduct p;
        p.id = std::string(node.attribute("id").value_or(""));
        p.title = std::string(node.attribute("title").value_or(""));
        p.price = std::string(node.attribute("price").value_or(""));
        const std::string kind(node.attribute("kind").value_or("consumable"));
        // The title is not checked for separators because it does not enter the price message.
        if (p.id.empty() || !fitsMessage(p.id)) {
            productFault(file, node.line(), "product id \"" + p.id + "\" is empty or holds '#' or '!'");
            continue;
        }
        if (p.price.empty() || !fitsMessage(p.price)) {
            productFault(file, node.line(), "price of \"" + p.id + "\" is empty or holds '#' or '!'");
            continue;
        }
        if (kind != "consumable" && kind != "once") {
            productFault(file, node.line(), "kind \"" + kind + "\" of \"" + p.id + "\" is neither consumable nor once");
            continue;
        }
        // The first accepted entry wins. A rejected one was not added, so a later good entry with
        // the same id still gets in.
        if (settings.find(p.id)) {
            productFault(file, node.line(), "product \"" + p.id + "\" is listed twice");
            continue;
        }
        p.oneTime = kind == "once";
        if (p.title.empty()) p.title = p.id;
        settings.products.push_back(std::move(p));
    }
    settings.available = available == "true";
    return settings;
}

BillingSettings readBillingSettings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        settingsFault(file.string(), 0, "cannot be read");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseBillingSettings(text.str(), file.string());
}

std::string priceListText(const BillingSettings& settings, const std::set<std::string>& owned) {
    std::string out;
    for (const BillingProduct& p : settings.products) {
        // Goes before every entry but the first: two products give "a#1#true!b#2#false", and an
        // empty catalogue gives "".
        if (!out.empty()) out += '!';
        out += p.id + "#" + p.price + "#" + (owned.count(p.id) ? "true" : "false");
    }
    return out;
}

std::set<std::string> readOwnedProducts(const std::filesystem::path& file) {
    std::set<std::string> owned;
    std::ifstream in(file);
    std::string line;
    // A file that did not open fails the first getline, so the set stays empty.
    while (std::getline(in, line)) {
        // Drops the carriage return of Windows line ends, which would otherwise make the id match
        // no product.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) owned.insert(line);
    }
    return owned;
}

std::string writeOwnedProducts(const std::filesystem::path& file, const std::set<std::string>& owned) {
    std::error_code ec;
    // The error code is not looked at here: without the folder, opening the temporary file fails
    // and the stream check below reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // The suffix goes after the full name, in the same folder, so the rename stays within one file
    // system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& id : owned) out << id << '\n';
        // Pushes buffered data out so that a failed write shows in the stream state before the old
        // file is replaced. The enclosing block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return "cannot write '" + temp.string() + "'";
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot replace '" + file.string() + "': " + ec.message();
    }
    return "";
}

}  // namespace gh
