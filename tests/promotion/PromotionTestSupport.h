/*
 * Runs the promotion component in a test engine whose promotion addresses point at an HTTP server
 * owned by the same fixture. The path through a test is publish(), start(), settle() until no
 * request sequence is left, then nextScene() to bring the fetched data in, and appNames() or
 * promotion() to look at it. The free functions build what publish() serves: the record, its
 * pictures and the zip around them. Preferences, web client and overrides are reached through
 * global accessors, so the constructor sets them up before a scene is loaded.
 */
#pragma once
// Shared pieces of the promotion tests: a run of the promotion data component against a local server,
// the server's files, and archives made in memory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/GameComponents.h"
#include "platform/core/EngineVersion.h"
#include "platform/net/ArchiveWriter.h"
#include "platform/net/WebRequests.h"
#include "platform/storage/PreferenceStore.h"
#include "promotion/Crosspromotion.h"
#include "promotion/LocalHttpServer.h"
#include "support/TestEngine.h"

namespace gh::test {

// Both paths lack a leading slash and end in one, because publish() and archivePath() join them by
// plain concatenation.
inline const std::string kDirectory = "content/CrossPromotionKestrel/New/";
// The account and category segments repeat AccountGP and AppCategoryGP of serverRecord(); change
// them together.
inline const std::string kPlatformDir = "Android/Vesmarra/Food/" + std::string(kEngineVersion) + "/";

inline std::string svg(const char* colour) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\"><rect width=\"64\" height=\"64\" fill=\"") +
           colour + "\"/></svg>";
}

// The server's record: `names` as apps whose pictures are entries of the archive.
inline std::string serverRecord(const std::vector<std::string>& names) {
    std::string apps;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // These paths must match the entry names in serverEntries(): app 0 has its icon at
        // pictures/app0_icon.svg in both. Names go into the attributes unescaped, so they have to
        // be plain text.
        const std::string p = "pictures/app" + std::to_string(i);
        apps += "<AppPromotion appName=\"" + names[i] + "\" appBundle=\"com.quillmere.server" + std::to_string(i) +
                ".play\" appIcon=\"" + p + "_icon.svg\" appInterstitialPortrait=\"" + p +
                "_portrait.svg\" appInterstitialLandscape=\"" + p + "_landscape.svg\"/>";
    }
    return "<CrosspromotionData promotionActive=\"On\" Platform=\"Android\" AccountGP=\"Vesmarra\" "
           "AppCategoryGP=\"Food\"><promotionGP>" +
           apps + "</promotionGP></CrosspromotionData>";
}

inline std::vector<ZipEntry> serverEntries(const std::vector<std::string>& names) {
    // The record comes first, then three pictures per app, so two names give seven entries.
    std::vector<ZipEntry> entries{{"CrosspromotionData.xml", serverRecord(names), false}};
    for (std::size_t i = 0; i < names.size(); ++i)
        for (const char* kind : {"_icon", "_portrait", "_landscape"})
            entries.push_back({"pictures/app" + std::to_string(i) + kind + ".svg", svg("#ec5a4a"), false});
    return entries;
}

inline std::string zipOf(const std::vector<ZipEntry>& entries) {
    std::string error;
    auto bytes = writeZip(entries, error);
    // A failed write marks the test as failed but doesn't stop it; the caller then gets an empty
    // string.
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
}

// One run of the promotion component against a local server.
class PromotionRun : public ::testing::Test {
protected:
    PromotionRun() : eng(GH_SOURCE_DIR "/data", overlay()) {
        registerGameComponents();
        prefs().open(eng.userDir() / "prefs.json");
        prefs().DeleteAll();
        setWebClient(makeCurlWebClient());
        promotionOverrides().serverBase = server.base();
        promotionOverrides().connectivityCheck = server.base() + "ping";
        // The third limit is the largest answer accepted, here 1,048,576 bytes.
        promotionOverrides().limits = WebLimits{1000, 3000, 1u << 20};
        server.set("/ping", "ok");
    }
    ~PromotionRun() override {
        // This body runs before the members are destroyed, so the engine and the server still
        // exist while the global preferences and client are let go. The error_code form keeps a
        // failed removal from throwing out of a destructor.
        prefs().reset();
        setWebClient(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(overlayDir_, ec);
    }

    // The overlay laid over data/Resources: empty unless a test writes into it before loading.
    std::filesystem::path overlay() {
        overlayDir_ = makeTempDir("promo-overlay");
        return overlayDir_;
    }
    void writeResource(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((overlayDir_ / relative).parent_path());
        std::ofstream(overlayDir_ / relative) << text;
    }

    // The three server files for `version`, the archive listing `names`.
    void publish(int version, const std::vector<std::string>& names) {
        // The files form a chain: the first names the promo/ base, under which the version file
        // and the archive lie.
        server.set("/" + kDirectory + "AssetbundlesPath.xml",
                   "<root><path>" + server.base() + "promo/</path></root>");
        server.set("/promo/" + kPlatformDir + "Version.xml",
                   "<Version PromotionVersion=\"" + std::to_string(version) + "\"/>");
        server.set(archivePath(), zipOf(serverEntries(names)));
    }
    static std::string archivePath() { return "/promo/" + kPlatformDir + "crosspromotionsettings"; }
    std::filesystem::path cacheDir() const { return eng.userDir() / "cache" / "promotion"; }

    void start() {
        eng.load("<scene name=\"MainScene\"><object name=\"Crosspromotion\"><Crosspromotion/></object></scene>");
        eng.frames(1);
    }
    // A scene change: the survivor swaps in what it fetched.
    void nextScene() {
        eng.load("<scene name=\"MainScene\"><object name=\"Crosspromotion\"><Crosspromotion/></object></scene>");
        eng.frames(1);
    }
    Crosspromotion& promotion() {
        Crosspromotion* p = Crosspromotion::Instance();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Frames (with real time for the worker threads) until nothing is being fetched any more.
    void settle(double seconds = 5.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // A frame runs before the count is looked at, so even a call with nothing pending
            // advances the engine once. A missing instance counts as not settled and ends in the
            // failure below.
            eng.frames(1);
            Crosspromotion* p = Crosspromotion::Instance();
            if (p && p->runningSequenceCount() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "the promotion requests did not end";
    }
    std::vector<std::string> appNames() {
        std::vector<std::string> names;
        // Missing data and a record without apps both give an empty list.
        if (promotion().promotionData)
            for (const auto& a : promotion().promotionData->apps()) names.push_back(a.appName);
        return names;
    }
    static bool logged(const std::string& part) { return logger().contains(part); }

    // The order of these three matters: eng is built from overlay(), which assigns overlayDir_, so
    // overlayDir_ must be declared, and thus constructed, before eng.
    LocalHttpServer server;
    std::filesystem::path overlayDir_;
    TestEngine eng;
};

}  // namespace gh::test
