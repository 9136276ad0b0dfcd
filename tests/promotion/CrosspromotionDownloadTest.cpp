// The promotion data against a real HTTP server on 127.0.0.1: which copy is in force, what is fetched,
// what is cached, and every fall-back to the built-in copy.
#include <gtest/gtest.h>

#include "platform/net/ArchiveCache.h"
#include "platform/pictures/Pictures.h"
#include "promotion/PromotionTestSupport.h"

namespace gh::test {
namespace {

// The names appNames() has to return, in this order, while the built-in copy is in force. The
// fall-back tests compare against this list.
const std::vector<std::string> kBuiltIn = {"Pancake Peak", "Sushi Sprint", "Garden Pop",
                                           "Taco Tornado", "Donut Dash",   "Berry Bounce"};
// Asked for right after the connectivity check; it names the directory in which the version file
// and the archive are then looked up.
const std::string kPathFile = "/" + kDirectory + "AssetbundlesPath.xml";
// The version file in the directory named by the published path file. The default directory under
// kDirectory has a version file path of its own, so the request counts tell which of the two was
// used.
const std::string kVersionFile = "/promo/" + kPlatformDir + "Version.xml";

using CrosspromotionDownload = PromotionRun;

// The download and the take-over are two steps: the archive is fetched, cached and its version
// stored during the first scene, but the app list changes only when the next scene loads.
TEST_F(CrosspromotionDownload, AFirstRunFetchesTheArchiveAndTheServerCopyTakesOverAtTheNextSceneLoad) {
    publish(3, {"Server One", "Server Two"});
    start();
    EXPECT_EQ(appNames(), kBuiltIn) << "the built-in copy is in force at once";
    settle();
    // Comparing the whole list fixes the order of the four requests and also rules out repeated or
    // extra ones.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/ping", kPathFile, kVersionFile, archivePath()}));
    EXPECT_TRUE(Crosspromotion::hasInternet);
    EXPECT_EQ(prefs().GetInt("localVersionPromotion"), 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(cacheDir() / "v3.zip"));
    EXPECT_EQ(appNames(), kBuiltIn) << "no swap in the middle of a scene";
    EXPECT_TRUE(promotion().offlinePromoActive);

    nextScene();
    EXPECT_EQ(appNames(), (std::vector<std::string>{"Server One", "Server Two"}));
    EXPECT_FALSE(promotion().offlinePromoActive);
    EXPECT_TRUE(Crosspromotion::crossPromoLoaded);
    const auto& first = promotion().promotionData->apps().front();
    // Picture names from an archive carry its version, here v3, in front of the path inside the
    // archive.
    EXPECT_EQ(first.appIcon, "download/v3/pictures/app0_icon");
    EXPECT_TRUE(eng->pictures().has(first.appIcon)) << "the archive's pictures are drawable";

    nextScene();
    // Still the four requests of the first scene: a further scene load does not even repeat the
    // connectivity check.
    EXPECT_EQ(server.requests().size(), 4u) << "the server copy stays; nothing more is fetched";
    int instances = 0;
    // Each object that has the component and is not destroyed adds one, so a second instance made
    // by a scene load would give 2.
    eng->forEachObject([&](GameObject& o) { instances += o.GetComponent<Crosspromotion>() && !o.destroyed(); });
    EXPECT_EQ(instances, 1) << "one instance per run";
}

// The cached and the published archive share version 3 but name different apps, so the name in
// force shows where the data came from.
TEST_F(CrosspromotionDownload, TheSameVersionAgainComesFromTheCacheWithoutADownload) {
    std::string error;
    ASSERT_TRUE(ArchiveCache::store(cacheDir(), 3, zipOf(serverEntries({"Cached"})), error)) << error;
    // The stored version number has to go with the cached file: it is what the server's version is
    // compared with.
    prefs().SetInt("localVersionPromotion", 3);
    publish(3, {"Downloaded"});
    start();
    settle();
    EXPECT_EQ(server.count(archivePath()), 0);
    nextScene();
    EXPECT_EQ(appNames(), std::vector<std::string>{"Cached"});
    bool noted = false;
    for (const auto& e : webClient().log()) noted = noted || e.result == "cache v3";
    EXPECT_TRUE(noted) << "the request list shows the cache hit";
}

// Version 4 on the server is higher than the stored 3, so the archive is downloaded once, and both
// the stored number and the cached file move on to 4.
TEST_F(CrosspromotionDownload, AHigherVersionIsDownloadedAndReplacesTheCachedOne) {
    std::string error;
    ASSERT_TRUE(ArchiveCache::store(cacheDir(), 3, zipOf(serverEntries({"Old"})), error)) << error;
    prefs().SetInt("localVersionPromotion", 3);
    publish(4, {"New"});
    start();
    settle();
    EXPECT_EQ(server.count(archivePath()), 1);
    EXPECT_EQ(prefs().GetInt("localVersionPromotion"), 4);
    EXPECT_TRUE(std::filesystem::exists(cacheDir() / "v4.zip"));
    EXPECT_FALSE(std::filesystem::exists(cacheDir() / "v3.zip")) << "only the newest version is kept";
    nextScene();
    EXPECT_EQ(appNames(), std::vector<std::string>{"New"});
}

TEST_F(CrosspromotionDownload, OfflineWithNoStoredVersionTheBuiltInCopyStays) {
    publish(3, {"Server"});
    // The server keeps running and answers this path with 404, so being offline here means that
    // the check got an error, not that the connection failed. The published version 3 is then
    // never asked for.
    server.remove("/ping");
    start();
    settle();
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/ping"});
    EXPECT_FALSE(Crosspromotion::hasInternet);
    EXPECT_TRUE(promotion().offlinePromoActive);
    nextScene();
    settle();
    EXPECT_EQ(appNames(), kBuiltIn);
    EXPECT_TRUE(logged("the connectivity check failed (HTTP 404)"));
}

// The counterpart of the test above: a stored version 2 with its archive in the cache is enough to
// replace the built-in copy at the next scene load, even though the check failed.
TEST_F(CrosspromotionDownload, OfflineWithAStoredVersionTheCachedArchiveIsUsed) {
    std::string error;
    ASSERT_TRUE(ArchiveCache::store(cacheDir(), 2, zipOf(serverEntries({"Cached"})), error)) << error;
    prefs().SetInt("localVersionPromotion", 2);
    server.remove("/ping");
    start();
    settle();
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/ping"}) << "nothing but the check touched the network";
    // The path file was not read, so the server path is still the default directory.
    EXPECT_EQ(promotion().serverPath, server.base() + kDirectory + kPlatformDir);
    nextScene();
    EXPECT_EQ(appNames(), std::vector<std::string>{"Cached"});
}

TEST_F(CrosspromotionDownload, APathFileWhoseFirstChildIsNotPathLeavesTheDefaultDirectory) {
    publish(3, {"Server"});
    // Both children name promo/, so following either one would lead to kVersionFile. Only the
    // first child is looked at, and as it is not a path element, the default directory stays.
    server.set(kPathFile, "<root><other>" + server.base() + "promo/</other><path>" + server.base() + "promo/</path></root>");
    // The default directory gets a valid version of its own, so the run goes on and the archive
    // request below shows that directory in use as well.
    server.set("/" + kDirectory + kPlatformDir + "Version.xml", "<Version PromotionVersion=\"1\"/>");
    start();
    settle();
    EXPECT_EQ(server.count("/" + kDirectory + kPlatformDir + "Version.xml"), 1);
    EXPECT_EQ(server.count(kVersionFile), 0);
    EXPECT_EQ(server.count("/" + kDirectory + kPlatformDir + "crosspromotionsettings"), 1);
}

// One answer for the version file from which no whole version number can be read.
struct BadVersion {
    const char* name;
    const char* body;
};

// Joins the promotion fixture with a test parameter, so one test body runs once for each case
// listed below.
class CrosspromotionBadVersion : public PromotionRun, public ::testing::WithParamInterface<BadVersion> {};

// A version that cannot be read ends the run before the archive is requested. The built-in copy
// still counts as loaded, and no version is stored.
TEST_P(CrosspromotionBadVersion, EndsWithoutAServerCopy) {
    publish(3, {"Server"});
    server.set(kVersionFile, GetParam().body);
    start();
    settle();
    EXPECT_EQ(server.count(archivePath()), 0);
    EXPECT_TRUE(Crosspromotion::crossPromoLoaded);
    EXPECT_TRUE(promotion().offlinePromoActive);
    EXPECT_FALSE(prefs().HasKey("localVersionPromotion"));
    nextScene();
    EXPECT_EQ(appNames(), kBuiltIn);
}

// "Fraction" must not be cut down to 3, which would start a download. "NotXml" holds a usable
// number, but not as an attribute of an element. The last argument makes the names part of the
// test names, where googletest allows no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Values, CrosspromotionBadVersion,
                         ::testing::Values(BadVersion{"NoAttribute", "<Version/>"},
                                           BadVersion{"Word", "<Version PromotionVersion=\"three\"/>"},
                                           BadVersion{"Fraction", "<Version PromotionVersion=\"3.5\"/>"},
                                           BadVersion{"Empty", "<Version PromotionVersion=\"\"/>"},
                                           BadVersion{"NotXml", "PromotionVersion=3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way for the archive request to go wrong: serve replaces the good answer on the server, and
// reason is a piece of the log message expected for it.
struct BadArchive {
    const char* name;
    std::function<void(LocalHttpServer&, const std::string& path)> serve;
    const char* reason;
};

class CrosspromotionBadArchive : public PromotionRun, public ::testing::WithParamInterface<BadArchive> {};

// The archive is asked for once and not again after the refusal. With neither a stored version nor
// a cached file left behind, a later run cannot take the refused archive for a good one.
TEST_P(CrosspromotionBadArchive, FallsBackToTheBuiltInCopyWithAReason) {
    publish(3, {"Server"});
    // Has to come after publish(), whose good archive it replaces. The check, the path file and
    // the version file still answer normally, so only the archive can fail.
    GetParam().serve(server, archivePath());
    start();
    settle();
    EXPECT_EQ(server.count(archivePath()), 1);
    EXPECT_TRUE(logged(GetParam().reason)) << GetParam().reason;
    EXPECT_FALSE(prefs().HasKey("localVersionPromotion"));
    EXPECT_FALSE(std::filesystem::exists(cacheDir() / "v3.zip")) << "nothing refused is cached";
    nextScene();
    settle();
    EXPECT_EQ(appNames(), kBuiltIn);
}

// Copies the entries into the returned function, which runs long after this call has ended.
std::function<void(LocalHttpServer&, const std::string&)> serving(std::vector<ZipEntry> entries) {
    return [entries](LocalHttpServer& s, const std::string& path) { s.set(path, zipOf(entries)); };
}

// A complete, valid set of entries with one more added, so a refusal can only be due to that extra
// entry.
std::vector<ZipEntry> withEntry(ZipEntry extra) {
    auto entries = serverEntries({"Server"});
    entries.push_back(std::move(extra));
    return entries;
}

// The cases go from the transfer (cut short, too large, 404) over the zip format and its entry
// names to the contents: a record that is absent, or one that names pictures the archive does not
// hold.
INSTANTIATE_TEST_SUITE_P(
    Values, CrosspromotionBadArchive,
    ::testing::Values(
        BadArchive{"Truncated",
                   [](LocalHttpServer& s, const std::string& path) {
                       s.set(path, {200, zipOf(serverEntries({"Server"})), LocalHttpServer::Mode::Truncated, {}});
                   },
                   "the archive v3 failed"},
        BadArchive{"NotAZip", [](LocalHttpServer& s, const std::string& path) { s.set(path, "PK but not really"); },
                   "not a readable zip archive"},
        BadArchive{"Oversized",
                   [](LocalHttpServer& s, const std::string& path) {
                       // 2u << 20 is 2,097,152 bytes; the case depends on the size limit in force
                       // being lower than that.
                       s.set(path, std::string(2u << 20, 'x'));
                   },
                   "answer larger than"},
        BadArchive{"ParentEntry", serving(withEntry({"../escape.svg", svg("#000"), false})), "points outside the archive"},
        BadArchive{"AbsoluteEntry", serving(withEntry({"/etc/escape.svg", svg("#000"), false})),
                   "points outside the archive"},
        BadArchive{"LinkEntry", serving(withEntry({"pictures/link.svg", "/etc/passwd", true})), "is a link"},
        BadArchive{"NoRecord",
                   [](LocalHttpServer& s, const std::string& path) {
                       s.set(path, zipOf({{"readme.txt", "hello", false}}));
                   },
                   "it holds no readable CrosspromotionData.xml"},
        BadArchive{"PictureMissing",
                   [](LocalHttpServer& s, const std::string& path) {
                       s.set(path, zipOf({{"CrosspromotionData.xml", serverRecord({"Server"}), false}}));
                   },
                   "is not there"},
        BadArchive{"Missing", [](LocalHttpServer& s, const std::string& path) { s.remove(path); }, "HTTP 404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrosspromotionDownload, AServerThatNeverAnswersTimesOutAndTheBuiltInCopyStays) {
    // Set before start(), so that the run's requests already work under these limits.
    promotionOverrides().limits = WebLimits{300, 400, 1u << 20};
    publish(3, {"Server"});
    // The connectivity check still succeeds, so the run gets as far as the path file and hangs
    // there. After the time-out the version file is not requested.
    server.set(kPathFile, {200, "", LocalHttpServer::Mode::NeverAnswer, {}});
    start();
    settle();
    EXPECT_TRUE(logged("the path file failed (timed out)"));
    EXPECT_EQ(server.count(kVersionFile), 0);
    EXPECT_TRUE(promotion().offlinePromoActive);
    EXPECT_EQ(appNames(), kBuiltIn);
}

// The hanging request must not block the main loop: all 30 frames have to run while the check is
// still waiting, and only later does it end with a time-out.
TEST_F(CrosspromotionDownload, FramesGoOnWhileARequestHangs) {
    promotionOverrides().limits = WebLimits{300, 1500, 1u << 20};
    publish(3, {"Server"});
    server.set("/ping", {200, "", LocalHttpServer::Mode::NeverAnswer, {}});
    start();
    const auto frame = eng->frameCount();
    eng.frames(30);
    EXPECT_EQ(eng->frameCount(), frame + 30);
    EXPECT_TRUE(promotion().isSequenceRunning("ConnectivityCheck")) << "the check is still out, on its own thread";
    settle();
    EXPECT_TRUE(logged("the connectivity check failed (timed out)"));
}

TEST_F(CrosspromotionDownload, WithPromotionOffNothingTouchesTheNetwork) {
    // Replaces the four characters "On", quotes included, with "Off" in the built-in record. The
    // position comes from a second call with the same argument. If the text were not found,
    // replace() would throw, so the test cannot pass with the promotion still on.
    writeResource("Crosspromotion/CrosspromotionData.xml", serverRecord({"Anything"}).replace(
                                                              serverRecord({"Anything"}).find("\"On\""), 4, "\"Off\""));
    publish(3, {"Server"});
    start();
    for (int i = 0; i < 30; ++i) eng.frames(1);
    nextScene();
    eng.frames(10);
    EXPECT_TRUE(server.requests().empty());
    // The client's own counter also covers requests that never reached the server, which the
    // server's list would not show.
    EXPECT_EQ(webClient().requestCount(), 0);
    EXPECT_FALSE(Crosspromotion::promotionOn());
}

TEST_F(CrosspromotionDownload, WithNoServerSetTheBuiltInCopyIsInForceWithoutTraffic) {
    // Clears all overrides, the server address among them. With no server in use, traffic can only
    // be checked at the client.
    promotionOverrides() = {};
    start();
    eng.frames(5);
    EXPECT_EQ(webClient().requestCount(), 0);
    EXPECT_TRUE(Crosspromotion::crossPromoLoaded);
    EXPECT_EQ(appNames(), kBuiltIn);
}

TEST_F(CrosspromotionDownload, AMissingBuiltInCopySwitchesTheFeatureOffWithItsError) {
    // An empty resource takes the place of the missing built-in copy.
    writeResource("Crosspromotion/CrosspromotionData.xml", "");
    start();
    eng.frames(5);
    EXPECT_TRUE(logged("Crosspromotion error.  SO za offline promociju se ne nalazi na odgovarajucoj putanji "
                       "Resources/Crosspromotion/CrosspromotionData"));
    EXPECT_FALSE(Crosspromotion::crossPromoLoaded);
    EXPECT_TRUE(server.requests().empty());
    // Loading by hand reports the error again. This message has one space after "error." where the
    // one at the start has two, so neither check can be met by the other message.
    promotion().LoadPromotion();
    EXPECT_TRUE(logged("Crosspromotion error. SO za offline promociju se ne nalazi na odgovarajucoj putanji "
                       "Resources/Crosspromotion/CrosspromotionData"));
}

TEST_F(CrosspromotionDownload, UnloadPromotionDropsTheDataAndTheArchivesPictures) {
    publish(5, {"Server"});
    start();
    settle();
    nextScene();
    // Makes sure the picture is there first; otherwise its absence after the unload would prove
    // nothing.
    ASSERT_TRUE(eng->pictures().has("download/v5/pictures/app0_icon"));
    promotion().UnloadPromotion();
    EXPECT_FALSE(promotion().promotionData.has_value());
    EXPECT_FALSE(Crosspromotion::crossPromoLoaded);
    EXPECT_FALSE(eng->pictures().has("download/v5/pictures/app0_icon"));
}

}  // namespace
}  // namespace gh::test
