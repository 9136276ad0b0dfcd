#pragma once
// The local store-billing host's catalogue and its own record of owned products.
//
// Settings (data/settings/billing.xml, a deployment file):
//   <billing available="true">
//     <product id="small_pack_of_coins" title="500 coins" price="0,99 €" kind="consumable"/>
//     <product id="remove_ads" price="2,99 €" kind="once"/>
//   </billing>
// `available="false"` makes billing unavailable: the host then reports "0#3" (code 3, billing
// unavailable) and sends no price list. A missing or broken file is logged with its file and line and
// the host runs unavailable with an empty catalogue, so nothing can be bought on a bad deployment. A
// bad product entry is logged and left out; the others stay.
//
// Owned products (the host's file in the data folder): one product id a line; written whole to a
// temporary file that then replaces the old one, so a crash never leaves half a record. Only
// one-time products ("once") are ever recorded.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gh {

struct BillingProduct {
    std::string id;
    std::string title;     // what the purchase sheet calls it; the id when the settings give none
    std::string price;     // the display text of the price, e.g. "0,99 €"
    bool oneTime = false;  // "once": owned for good after one purchase; else bought any number of times
};

struct BillingSettings {
    bool available = false;
    std::vector<BillingProduct> products;

    const BillingProduct* find(const std::string& id) const;
};

// Reads the settings text; `file` names it in the log lines.
BillingSettings parseBillingSettings(const std::string& text, const std::string& file);
BillingSettings readBillingSettings(const std::filesystem::path& file);

// The "PriceForAllInApps" text of the catalogue: "id#price#owned" entries joined by "!".
std::string priceListText(const BillingSettings& settings, const std::set<std::string>& owned);

// The owned product ids in `file`; none when it is absent. Blank lines are skipped.
std::set<std::string> readOwnedProducts(const std::filesystem::path& file);
// Replaces `file` with `owned`; "" on success, else what failed.
std::string writeOwnedProducts(const std::filesystem::path& file, const std::set<std::string>& owned);

}  // namespace gh
