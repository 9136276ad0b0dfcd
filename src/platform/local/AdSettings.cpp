/*
 * Turns the ads settings text into an AdSettings that starts from its defaults and is overwritten
 * where the text supplies an accepted value. The read function loads the file and hands its text
 * to parse, which checks the document and its root and then passes the optional sections to a
 * Reader. An unreadable file, broken XML or a wrong root gives the defaults as a whole, while a
 * bad number costs just that one value.
 */
#include "platform/local/AdSettings.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/storage/XmlDocument.h"

namespace gh {

namespace {

struct Reader {
    // Held by reference, so the file name must outlive the Reader.
    const std::string& file;

    void bad(const XmlNode& n, std::string_view attr, const std::string& why) const {
        logger().error(file + ":" + std::to_string(n.line()) + ": " + std::string(n.name()) + "." + std::string(attr) +
                       ": " + why + "; the default is kept");
    }
    void text(const XmlNode& n, std::string_view attr, std::string& out) const {
        // An absent attribute leaves the default, but a present, empty one replaces it.
        if (auto v = n.attribute(attr)) out = std::string(*v);
    }
    void number(const XmlNode& n, std::string_view attr, double& out, double min, double max) const {
        auto v = n.attribute(attr);
        if (!v) return;
        const auto read = readDouble(*v);
        // Leaves with out untouched; callers pass the settings field itself, which still holds its
        // default.
        if (!read) return bad(n, attr, "not a number: '" + std::string(*v) + "'");
        const double d = *read;
        // Both limits are accepted: a fill of 0 or 1 passes, 1.2 is logged and dropped.
        if (d < min || d > max)
            return bad(n, attr, std::string(*v) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        out = d;
    }
    void behaviour(const XmlNode& n, AdNetworkBehaviour& b) const {
        number(n, "fill", b.fill, 0.0, 1.0);
        number(n, "latency", b.latency, 0.0, 3600.0);
    }
};

}  // namespace

AdSettings AdSettings::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        logger().error(file.string() + ":0: ads: the settings file cannot be read; the ad networks run with their defaults");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

AdSettings AdSettings::parse(const std::string& text, const std::string& fileName) {
    AdSettings s;
    XmlDocument doc;
    XmlParseError error;
    if (!doc.parse(text, error)) {
        logger().error(fileName + ":" + std::to_string(error.line) + ": ads: " + error.description +
                       "; the ad networks run with their defaults");
        return s;
    }
    if (doc.root().name() != "ads") {
        logger().error(fileName + ":" + std::to_string(doc.root().line()) + ": ads: the document element is <" +
                       std::string(doc.root().name()) + ">, not <ads>; the ad networks run with their defaults");
        return s;
    }
    const Reader r{fileName};
    // A missing section tests false and is skipped without a log line, as are the other sections
    // below.
    if (XmlNode p = doc.root().child("primary")) {
        r.text(p, "appId", s.appId);
        r.text(p, "interstitialUnit", s.interstitialUnit);
        r.text(p, "startInterstitialUnit", s.startInterstitialUnit);
        r.text(p, "videoUnit", s.videoUnit);
        r.text(p, "bannerUnit", s.bannerUnit);
        r.behaviour(p, s.primary);
    }
    if (XmlNode v = doc.root().child("video")) {
        r.text(v, "gameId", s.videoGameId);
        r.text(v, "placementId", s.videoPlacementId);
        r.behaviour(v, s.video);
    }
    if (XmlNode p = doc.root().child("privacy")) r.text(p, "address", s.privacyAddress);
    if (XmlNode t = doc.root().child("timing")) {
        r.number(t, "closeAfter", s.closeAfter, 0.0, 600.0);
        r.number(t, "videoLength", s.videoLength, 0.1, 600.0);
        r.number(t, "skipAfter", s.skipAfter, 0.0, 600.0);
    }
    if (XmlNode h = doc.root().child("houseAds")) {
        // Collected aside so that the default app is replaced when at least one entry passes; an
        // empty or wholly rejected list keeps it.
        std::vector<HouseAdApp> apps;
        for (const XmlNode& a : h.children()) {
            auto id = a.attribute("id");
            // The id becomes a folder in sprite names such as promo/pancake_peak/icon, so
            // separators and dots, which could lead to another folder, are refused.
            if (a.name() != "app" || !id || id->empty() || id->find_first_of("/\\.") != std::string_view::npos) {
                logger().error(fileName + ":" + std::to_string(a.line()) + ": houseAds: <" + std::string(a.name()) +
                               "> is not an <app> with a plain id; left out");
                continue;
            }
            auto name = a.attribute("name");
            // The id stands in for an absent name; an empty name attribute stays empty.
            apps.push_back({std::string(*id), name ? std::string(*name) : std::string(*id)});
        }
        if (!apps.empty()) s.houseAds = std::move(apps);
    }
    return s;
}

}  // namespace gh
