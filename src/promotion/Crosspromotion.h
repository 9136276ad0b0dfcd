#pragma once
// Crosspromotion: the long-lived component that decides which promotion data is in force — the
// built-in copy (resource "Crosspromotion/CrosspromotionData") or the server's copy — fetches and
// caches the server's archive by version, and swaps the server's copy in at the first scene load after
// it arrived, so a scene never changes its promotion data while it runs.
//
// Server files, below the promotion directory: "AssetbundlesPath.xml" (may move the directory),
// "<platform>/<account>/<category>/<engine version>/Version.xml" (attribute "PromotionVersion") and the
// archive "crosspromotionsettings" beside it: a zip holding "CrosspromotionData.xml" and the SVG
// pictures it names (their names inside the archive). The archive's pictures join the picture library
// as "download/v<version>/<entry name without .svg>".
//
// Every network failure leaves the built-in copy in force; nothing reaches the player. The network is
// touched only when the deployment settings name a server (PromotionDeployment.h). Requests run off
// the main thread and the sequences here look at them once per frame.
//
// One per run: a second copy destroys its own object when it is enabled.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/net/ArchiveCache.h"
#include "platform/scene/Component.h"
#include "promotion/CrosspromotionSettings.h"
#include "promotion/PromotionDeployment.h"

namespace gh {

template <class T>
class Binder;

class Crosspromotion final : public Component {
public:
    static void describe(Binder<Crosspromotion>& b);

    // Null once the app is quitting; else the cached instance or the first one in the loaded scenes
    // (logged as an error when there is none).
    static Crosspromotion* Instance();

    std::optional<CrossPromotionSetup> promotionData;

    static std::string offlinePromotionPath;
    static std::string appID;
    static bool hasInternet;
    static bool hasConnectionWithServer;
    static bool crossPromoLoaded;
    static bool applicationIsQuitting;

    bool offlinePromoActive = false;
    bool downloadingPromotionActive = false;
    std::string assetsPathXML;
    std::string serverPath;
    int localVersion = 0;
    int serverVersion = 0;
    std::shared_ptr<const Archive> promotionBundle;
    bool testOfflineMode = false;

    // True when the promotion data in force says promotion is on.
    static bool promotionOn();

    void LoadPromotion();
    void UnloadPromotion();
    void LoadOfflinePromotion();

    // The directory of this platform, account, category and engine version, ending in "/".
    std::string platformDirectory() const;
    const PromotionDeployment& deployment() const { return deployment_; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    bool readBuiltInCopy();
    Sequence ConnectivityCheck(std::string address);
    Sequence PathFileSequence();
    Sequence VersionSequence();
    Sequence ArchiveSequence(std::string address, int version);
    void startPathFile();
    void startArchive(const std::string& address, int version);
    void retryAsInLoadPromotion();
    void onSceneLoaded();
    // The archive's record with its pictures registered; nothing (logged) when it has none.
    std::optional<CrossPromotionSetup> recordOfBundle();
    bool bundleRecordReadable() const;
    void forgetBundlePictures();

    static Ref<Crosspromotion> instance_;
    int sceneHandler_ = 0;
    int bundleVersion_ = 0;
    bool bundlePicturesAdded_ = false;
    PromotionDeployment deployment_;
    std::unique_ptr<ArchiveCache> cache_;
};

}  // namespace gh
