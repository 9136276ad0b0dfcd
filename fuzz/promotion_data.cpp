// The promotion record reader (parseCrossPromotionSetup) on any text. Properties: the same text reads
// the same way twice; every app kept has a name and a package id; with a resolver every picture value
// goes through it (a renaming one renames each non-empty picture and nothing else, a refusing one
// refuses the record exactly when a kept app has a picture it refuses); a record read, written back
// as XML, reads back as the same record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "promotion/CrossPromotionSetup.h"

using namespace gh;

namespace {

// All five texts must match, so one differing picture makes two apps differ.
bool sameApp(const AppPromotion& a, const AppPromotion& b) {
    return a.appName == b.appName && a.appBundle == b.appBundle && a.appIcon == b.appIcon &&
           a.appInterstitialPortrait == b.appInterstitialPortrait && a.appInterstitialLandscape == b.appInterstitialLandscape;
}

// Order counts: the same two apps swapped are a difference. The size check comes first so that
// b[i] stays in range.
bool sameApps(const std::vector<AppPromotion>& a, const std::vector<AppPromotion>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameApp(a[i], b[i])) return false;
    return true;
}

bool same(const CrossPromotionSetup& a, const CrossPromotionSetup& b) {
    return a.promotionActive == b.promotionActive && a.Platform == b.Platform && a.AccountGP == b.AccountGP &&
           a.AppCategoryGP == b.AppCategoryGP && a.AccountIOS == b.AccountIOS && a.AppCategoryIOS == b.AppCategoryIOS &&
           sameApps(a.promotionGP, b.promotionGP) && sameApps(a.promotionIOS, b.promotionIOS);
}

// Control characters other than tab, line feed and return have no XML form; the round trip is
// checked only for records without them.
bool writable(const std::string& s) {
    // The bytes are read as unsigned because plain char may be signed: a UTF-8 byte such as 0xC3
    // would then be negative, fall below 0x20 and pass for a control character.
    for (unsigned char c : s)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Prepares a text for a double-quoted attribute. Each input character is handled once, so the
// ampersand of an added entity is not escaped again. Tab, line feed and return become character
// references because an XML parser may turn the plain characters into spaces.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string appsXml(const char* list, const std::vector<AppPromotion>& apps) {
    std::string out = std::string("<") + list + ">";
    for (const AppPromotion& a : apps)
        out += "<AppPromotion appName=\"" + escaped(a.appName) + "\" appBundle=\"" + escaped(a.appBundle) + "\" appIcon=\"" +
               escaped(a.appIcon) + "\" appInterstitialPortrait=\"" + escaped(a.appInterstitialPortrait) +
               "\" appInterstitialLandscape=\"" + escaped(a.appInterstitialLandscape) + "\"/>";
    return out + "</" + list + ">";
}

// The attribute values are nameOf's texts, put in without escaping, so they must hold no quote,
// ampersand or less-than sign. The apps' free texts go through escaped instead.
std::string xmlOf(const CrossPromotionSetup& s) {
    auto attr = [](const char* name, std::string_view value) { return std::string(" ") + name + "=\"" + std::string(value) + "\""; };
    return "<CrosspromotionData" + attr("promotionActive", nameOf(s.promotionActive)) + attr("Platform", nameOf(s.Platform)) +
           attr("AccountGP", nameOf(s.AccountGP)) + attr("AppCategoryGP", nameOf(s.AppCategoryGP)) +
           attr("AccountIOS", nameOf(s.AccountIOS)) + attr("AppCategoryIOS", nameOf(s.AppCategoryIOS)) + ">" +
           appsXml("promotionGP", s.promotionGP) + appsXml("promotionIOS", s.promotionIOS) + "</CrosspromotionData>";
}

bool allWritable(const CrossPromotionSetup& s) {
    for (const auto* list : {&s.promotionGP, &s.promotionIOS})
        for (const AppPromotion& a : *list)
            for (const std::string* f : {&a.appName, &a.appBundle, &a.appIcon, &a.appInterstitialPortrait, &a.appInterstitialLandscape})
                if (!writable(*f)) return false;
    return true;
}

// Used both to predict a refusal and as the refusing resolver's test, so the two cannot disagree.
// Two dots anywhere are enough: ../a.png and a..png are refused, an empty text is not.
bool refusedPicture(const std::string& v) { return v.find("..") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gh::fuzz::quietLog();
    gh::logger().clear();
    // The input is not null-terminated, so the view carries its size; it is valid only during this
    // call.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto plain = parseCrossPromotionSetup(text, "fuzz.xml");
    const auto again = parseCrossPromotionSetup(text, "fuzz.xml");
    FUZZ_CHECK(plain.has_value() == again.has_value(), "the same text read two ways");
    // Refusal is an allowed outcome once both reads agree on it. Everything below dereferences
    // plain and needs a record.
    if (!plain) return 0;
    FUZZ_CHECK(same(*plain, *again), "the same text read as two records");

    bool anyRefused = false;
    for (const auto* list : {&plain->promotionGP, &plain->promotionIOS})
        for (const AppPromotion& a : *list) {
            FUZZ_CHECK(!a.appName.empty() && !a.appBundle.empty(), "an app without a name or package id was kept");
            for (const std::string* p : {&a.appIcon, &a.appInterstitialPortrait, &a.appInterstitialLandscape})
                anyRefused |= refusedPicture(*p);
        }

    // A picture icon.png should come back as x/icon.png. For an empty one this resolver would give
    // x/, so the comparison also shows that empty values are left alone.
    const auto renamed = parseCrossPromotionSetup(text, "fuzz.xml", [](const std::string& v) { return std::optional<std::string>("x/" + v); });
    FUZZ_CHECK(renamed.has_value(), "a renaming resolver refused the record");
    // Only the copy's pictures are changed, so comparing whole records also catches a name,
    // package id or setting altered by the resolver.
    CrossPromotionSetup expected = *plain;
    for (auto* list : {&expected.promotionGP, &expected.promotionIOS})
        for (AppPromotion& a : *list)
            for (std::string* p : {&a.appIcon, &a.appInterstitialPortrait, &a.appInterstitialLandscape})
                if (!p->empty()) *p = "x/" + *p;
    FUZZ_CHECK(same(*renamed, expected), "a picture did not go through the resolver, or something else did");

    // Accepted values come back unchanged. anyRefused was gathered from plain, which holds kept
    // apps only, so a refused picture in a dropped app must not refuse the record.
    const auto checked = parseCrossPromotionSetup(text, "fuzz.xml", [](const std::string& v) {
        return refusedPicture(v) ? std::nullopt : std::optional<std::string>(v);
    });
    FUZZ_CHECK(checked.has_value() == !anyRefused, "a refused picture did not refuse the record, or another did");

    if (allWritable(*plain)) {
        const std::string written = xmlOf(*plain);
        // Read without a resolver, as plain was, so the pictures can be compared as they stand.
        const auto back = parseCrossPromotionSetup(written, "written.xml");
        FUZZ_CHECK(back.has_value(), "a record written back is refused");
        FUZZ_CHECK(same(*back, *plain), "a record written back reads differently");
    }
    return 0;
}
