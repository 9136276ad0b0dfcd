// The deployment settings of the ad networks: the shipped file, and a bad file or value logged with
// its file and line while the defaults stand.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/local/AdSettings.h"

namespace gh::test {
namespace {

// Joins the text of the error lines, each ended by a newline, so an empty result means no error
// was logged. It reads the log from index 0, which is why each test clears the log before it loads
// settings.
std::string errors() {
    std::string out;
    for (const auto& l : logger().linesSince(0))
        if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
}

TEST(AdSettings, TheShippedFileNamesEveryIdAndTheFourHouseApps) {
    logger().clear();
    const AdSettings s = AdSettings::read(GH_SOURCE_DIR "/data/settings/ads.xml");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(s.interstitialUnit, "local-interstitial-1");
    EXPECT_EQ(s.startInterstitialUnit, "local-start-interstitial-1");
    EXPECT_EQ(s.videoPlacementId, "local-rewarded-video");
    EXPECT_FALSE(s.privacyAddress.empty());
    std::vector<std::string> ids;
    for (const auto& a : s.houseAds) ids.push_back(a.id);
    // Comparing whole vectors checks the order and the count of the house apps as well as their
    // ids.
    EXPECT_EQ(ids, (std::vector<std::string>{"pancake_peak", "sushi_sprint", "garden_pop", "taco_tornado"}));
}

TEST(AdSettings, ABadValueIsLoggedWithFileAndLineAndItsDefaultStands) {
    struct Case {
        const char* xml;
        const char* logged;  // part of the one error line
        double primaryFill, videoLatency;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"<ads>\n<primary fill=\"lots\"/>\n</ads>", "ads.xml:2: primary.fill: not a number: 'lots'", 1.0, 2.0},
             {"<ads>\n\n<video latency=\"-1\"/>\n</ads>", "ads.xml:3: video.latency: -1 is outside", 1.0, 2.0},
             {"<ads><primary fill=\"1.5\"/><video latency=\"0.25\"/></ads>", "ads.xml:1: primary.fill: 1.5 is outside", 1.0, 0.25},
             {"<ads><houseAds><app id=\"../secret\"/></houseAds></ads>", "ads.xml:1: houseAds: <app> is not an <app> with a plain id", 1.0, 2.0},
             {"<ads><primary", "ads.xml:1: ads: ", 1.0, 2.0},
             {"<settings/>", "ads.xml:1: ads: the document element is <settings>", 1.0, 2.0},
         }) {
        SCOPED_TRACE(c.xml);
        logger().clear();
        const AdSettings s = AdSettings::parse(c.xml, "ads.xml");
        EXPECT_NE(errors().find(c.logged), std::string::npos) << errors();
        EXPECT_EQ(s.primary.fill, c.primaryFill);
        EXPECT_EQ(s.video.latency, c.videoLatency);
        // Holds even for the row whose only app is refused, and for the two whose document is
        // unusable.
        EXPECT_FALSE(s.houseAds.empty());
    }
}

TEST(AdSettings, AMissingFileIsLoggedAndTheNetworksRunWithDefaults) {
    logger().clear();
    const AdSettings s = AdSettings::read("/nonexistent/ads.xml");
    EXPECT_NE(errors().find("/nonexistent/ads.xml:0:"), std::string::npos);
    EXPECT_EQ(s.appId, "local-app-1");
}

}  // namespace
}  // namespace gh::test
