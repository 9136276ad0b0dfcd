/*
 * Turns the promotion XML into a typed record, with one name table per enum serving both
 * directions: text to value when reading, value to text in nameOf. The parser checks the document
 * and its root element, then lets a Reader fill the switches and after them the two app lists.
 * Small mistakes are logged and reading goes on, while a refused picture sets a flag that is
 * looked at only at the end and costs the whole record.
 */
#include "promotion/CrossPromotionSetup.h"

#include <array>

#include "platform/storage/XmlDocument.h"

namespace gh {

namespace {

// The position in the array is the enum value, so names must stand in enumerator order without
// gaps: Platforms::Android is 1 and reads names[1]. A table with too few names still compiles and
// ends in empty ones.
template <class E, std::size_t N>
struct Names {
    std::array<std::string_view, N> names;
    std::string_view of(E v) const {
        // A negative value becomes a huge index here, so the single bounds test covers both ends.
        const auto i = static_cast<std::size_t>(v);
        return i < N ? names[i] : std::string_view("Empty");
    }
    std::optional<E> parse(std::string_view text) const {
        // The match is exact and case counts: "android" finds nothing, "Android" gives 1.
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == text) return static_cast<E>(i);
        return std::nullopt;
    }
};

constexpr Names<promoActive, 2> kActive{{"Off", "On"}};
constexpr Names<Platforms, 3> kPlatforms{{"Empty", "Android", "iOS"}};
constexpr Names<naloziAndroid, 5> kAndroid{{"Empty", "Vesmarra", "Quiltor", "Ostrevane", "Drumlet"}};
constexpr Names<naloziIOS, 4> kIOS{{"Empty", "Harrowen", "Lintrel", "Corbelle"}};
constexpr Names<AppCategories, 10> kCategories{
    {"Empty", "Beauty", "Doctor", "Food", "Casual", "Story", "Arcade", "Adventure", "Puzzle", "Kids"}};

struct Reader {
    const std::string& file;
    const PictureResolver& picture;
    bool refused = false;

    template <class E, std::size_t N>
    void choice(const XmlNode& node, const char* attribute, const Names<E, N>& names, E& out) {
        auto text = node.attribute(attribute);
        // An absent attribute keeps the default without a log line; only an unknown value is
        // reported.
        if (!text) return;
        if (auto v = names.parse(*text)) out = *v;
        else logDataError(file, node.line(), std::string(attribute) + ": unknown value '" + std::string(*text) + "'");
    }

    std::optional<std::string> pictureOf(const XmlNode& app, const char* field) {
        std::string value(app.attribute(field).value_or(""));
        // An empty value is logged but does not refuse the record, and the resolver is not asked
        // about it.
        if (value.empty()) {
            logDataError(file, app.line(), std::string("AppPromotion: no ") + field);
            return value;
        }
        if (!picture) return value;
        auto resolved = picture(value);
        if (!resolved) {
            logDataError(file, app.line(), std::string("AppPromotion ") + field + ": picture '" + value + "' is not there");
            // Reading continues after a refusal, so one pass logs the other bad pictures too. The
            // caller stores an empty name meanwhile, which is never seen because the record is
            // dropped.
            refused = true;
        }
        return resolved;
    }

    void apps(const XmlNode& list, std::vector<AppPromotion>& out) {
        for (const XmlNode& app : list.children()) {
            if (app.name() != "AppPromotion") {
                logDataError(file, app.line(), "unknown element '" + std::string(app.name()) + "' (expected AppPromotion)");
                continue;
            }
            AppPromotion a;
            a.appName = app.attribute("appName").value_or("");
            a.appBundle = app.attribute("appBundle").value_or("");
            // Tested before the pictures, so an app that is left out cannot have the whole record
            // refused over its art.
            if (a.appName.empty() || a.appBundle.empty()) {
                logDataError(file, app.line(), "AppPromotion without appName or appBundle: left out");
                continue;
            }
            a.appIcon = pictureOf(app, "appIcon").value_or("");
            a.appInterstitialPortrait = pictureOf(app, "appInterstitialPortrait").value_or("");
            a.appInterstitialLandscape = pictureOf(app, "appInterstitialLandscape").value_or("");
            out.push_back(std::move(a));
        }
    }
};

}  // namespace

std::string_view nameOf(promoActive v) { return kActive.of(v); }
std::string_view nameOf(Platforms v) { return kPlatforms.of(v); }
std::string_view nameOf(naloziAndroid v) { return kAndroid.of(v); }
std::string_view nameOf(naloziIOS v) { return kIOS.of(v); }
std::string_view nameOf(AppCategories v) { return kCategories.of(v); }

std::optional<CrossPromotionSetup> parseCrossPromotionSetup(std::string_view text, const std::string& fileName,
                                                             const PictureResolver& picture) {
    XmlDocument doc;
    XmlParseError parseError;
    if (!doc.parse(text, parseError)) {
        logDataError(fileName, parseError.line, parseError.description);
        return std::nullopt;
    }
    const XmlNode root = doc.root();
    if (root.name() != "CrosspromotionData") {
        logDataError(fileName, root.line(), "root element '" + std::string(root.name()) + "' is not CrosspromotionData");
        return std::nullopt;
    }
    Reader r{fileName, picture};
    CrossPromotionSetup setup;
    r.choice(root, "promotionActive", kActive, setup.promotionActive);
    r.choice(root, "Platform", kPlatforms, setup.Platform);
    r.choice(root, "AccountGP", kAndroid, setup.AccountGP);
    r.choice(root, "AppCategoryGP", kCategories, setup.AppCategoryGP);
    r.choice(root, "AccountIOS", kIOS, setup.AccountIOS);
    r.choice(root, "AppCategoryIOS", kCategories, setup.AppCategoryIOS);
    r.apps(root.child("promotionGP"), setup.promotionGP);
    r.apps(root.child("promotionIOS"), setup.promotionIOS);
    if (r.refused) return std::nullopt;
    return setup;
}

}  // namespace gh
