/*
 * Puts the built-in promotion data in force first and swaps in the server's copy later, at a scene
 * load. Start runs a chain of sequences: connectivity check, path file, version file, archive;
 * each one starts the next and falls back to the built-in copy when it fails. They share
 * serverPath, which grows from a directory to the archive's address along the way. A finished
 * download is only kept in promotionBundle; onSceneLoaded turns it into promotionData when
 * crossPromoLoaded and offlinePromoActive are both set.
 */
#include "promotion/Crosspromotion.h"

#include "platform/core/EngineVersion.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/pictures/Pictures.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/XmlDocument.h"

namespace gh {

std::string Crosspromotion::offlinePromotionPath = "Crosspromotion/CrosspromotionData";
std::string Crosspromotion::appID;
bool Crosspromotion::hasInternet = false;
bool Crosspromotion::hasConnectionWithServer = true;
bool Crosspromotion::crossPromoLoaded = false;
bool Crosspromotion::applicationIsQuitting = false;
Ref<Crosspromotion> Crosspromotion::instance_;

namespace {

// Must end in "/", because file names are appended to it directly.
constexpr const char* kDirectory = "content/CrossPromotionKestrel/New/";
constexpr const char* kPathFile = "AssetbundlesPath.xml";
constexpr const char* kVersionFile = "Version.xml";
constexpr const char* kArchiveFile = "crosspromotionsettings";
constexpr const char* kRecordEntry = "CrosspromotionData.xml";
// Preference key for the version of the last archive that proved readable, so a later run without
// a connection knows which one to ask the cache for.
constexpr const char* kVersionKey = "localVersionPromotion";
// Both texts end in "Resources/" because offlinePromotionPath is appended to them when they are
// logged.
constexpr const char* kMissingAtStart =
    "Crosspromotion error.  SO za offline promociju se ne nalazi na odgovarajucoj putanji Resources/";
constexpr const char* kMissingOffline =
    "Crosspromotion error. SO za offline promociju se ne nalazi na odgovarajucoj putanji Resources/";

// Passes no picture resolver, so picture names stay as written and a wrong one is not noticed
// here. A missing resource and an unreadable record both give nothing, and callers treat them
// alike.
std::optional<CrossPromotionSetup> loadBuiltIn() {
    auto source = loadResourceSource(Crosspromotion::offlinePromotionPath);
    if (!source) return std::nullopt;
    return parseCrossPromotionSetup(source->text, source->fileName);
}

// Only writes the log line. The caller still has to call LoadOfflinePromotion to put the built-in
// copy in force.
void fallBack(const std::string& step, const std::string& reason) {
    logger().warning("Crosspromotion: " + step + " failed (" + reason + "); the built-in copy stays in force");
}

// The closing "/" keeps versions apart: without it, "download/v1" would also be the start of
// "download/v12".
std::string picturePrefix(int version) { return "download/v" + std::to_string(version) + "/"; }

bool isSvgEntry(const std::string& name) {
    // The length test comes before the subtraction and demands at least one character before the
    // extension: "a.svg" passes, ".svg" does not. The comparison is case-sensitive.
    return isSafeEntryName(name) && name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
}

// Reads an XML answer; nothing (logged as the step's failure) when it is not XML.
std::optional<XmlDocument> parseAnswer(const WebRequest& request, const std::string& step) {
    XmlDocument doc;
    XmlParseError error;
    if (!doc.parse(request.text(), error)) {
        fallBack(step, "malformed answer at line " + std::to_string(error.line) + ": " + error.description);
        return std::nullopt;
    }
    return doc;
}

}  // namespace

// promotionData and promotionBundle are not bound here, so a binder sees the switches, paths and
// versions but not the data itself.
void Crosspromotion::describe(Binder<Crosspromotion>& b) {
    b.classField("offlinePromotionPath", &Crosspromotion::offlinePromotionPath);
    b.classField("appID", &Crosspromotion::appID);
    b.classField("hasInternet", &Crosspromotion::hasInternet);
    b.classField("hasConnectionWithServer", &Crosspromotion::hasConnectionWithServer);
    b.classField("crossPromoLoaded", &Crosspromotion::crossPromoLoaded);
    b.classField("applicationIsQuitting", &Crosspromotion::applicationIsQuitting);
    b.classField("instance", &Crosspromotion::instance_);
    b.field("offlinePromoActive", &Crosspromotion::offlinePromoActive);
    b.field("downloadingPromotionActive", &Crosspromotion::downloadingPromotionActive);
    b.field("assetsPathXML", &Crosspromotion::assetsPathXML);
    b.field("serverPath", &Crosspromotion::serverPath);
    b.field("localVersion", &Crosspromotion::localVersion);
    b.field("serverVersion", &Crosspromotion::serverVersion);
    b.field("testOfflineMode", &Crosspromotion::testOfflineMode);
    b.op("LoadPromotion", &Crosspromotion::LoadPromotion);
    b.op("UnloadPromotion", &Crosspromotion::UnloadPromotion);
}

Crosspromotion* Crosspromotion::Instance() {
    // Tested before the search, so nothing is looked up or logged as missing during shutdown.
    if (applicationIsQuitting) return nullptr;
    if (!instance_) instance_.reset(engine().FindObjectOfType<Crosspromotion>());
    if (!instance_) logger().error("Crosspromotion error. Ne postoji instanca ovog tipa");
    return instance_.get();
}

bool Crosspromotion::promotionOn() {
    // Reads instance_ directly instead of calling Instance(), so asking neither searches the
    // scenes nor logs an error. The answer is false until an instance has been cached.
    if (applicationIsQuitting || !instance_) return false;
    const auto& data = instance_->promotionData;
    return data && data->promotionActive == promoActive::On;
}

// --- lifecycle ---------------------------------------------------------------------------------------

void Crosspromotion::Awake() {
    gameObject().setName("Crosspromotion");
    engine().DontDestroyOnLoad(gameObject());
    deployment_ = loadPromotionDeployment();
    // Both addresses come from serverBase, so the deployment settings have to be loaded first.
    assetsPathXML = deployment_.serverBase + kDirectory + kPathFile;
    serverPath = deployment_.serverBase + kDirectory;
    // ArchiveSequence uses cache_ without a null check and relies on its being created here.
    cache_ = std::make_unique<ArchiveCache>(engine().config().userDir / "cache" / "promotion");
    // The built-in copy is read at creation: this object moves to the survivors, whose start comes
    // after that of the scene's own objects, and the menu controller and the views starting beside
    // it read the data. A second copy (which goes when it is enabled) leaves the data alone.
    if (!instance_ || instance_.get() == this) readBuiltInCopy();
}

bool Crosspromotion::readBuiltInCopy() {
    appID = engine().device().appIdentifier();
    promotionData = loadBuiltIn();
    if (!promotionData) {
        offlinePromoActive = false;
        crossPromoLoaded = false;
        logger().error(kMissingAtStart + offlinePromotionPath);
        return false;
    }
    // With no stored version localVersion keeps its value, 0 by default, which ConnectivityCheck
    // takes to mean that no archive was ever kept.
    if (prefs().HasKey(kVersionKey)) localVersion = prefs().GetInt(kVersionKey);
    return true;
}

void Crosspromotion::OnEnable() {
    // The handler captures this, so it has to be removed in OnDisable before the object goes away.
    sceneHandler_ = engine().addSceneLoadedHandler([this](const std::string&) { onSceneLoaded(); });
    if (Instance() != this) engine().Destroy(&gameObject());
}

void Crosspromotion::OnDisable() {
    // An id of 0 means no handler is registered; resetting it below makes a repeated call
    // harmless.
    if (sceneHandler_) engine().removeSceneLoadedHandler(sceneHandler_);
    sceneHandler_ = 0;
}

// The flag makes Instance() return null from now on. With instance_ cleared as well, a later
// OnDestroy no longer matches and skips its picture clean-up.
void Crosspromotion::OnApplicationQuit() {
    applicationIsQuitting = true;
    instance_.reset();
}

void Crosspromotion::OnDestroy() {
    // A second copy being destroyed must not clear the instance or remove the pictures of the one
    // that stays.
    if (instance_.get() == this) {
        forgetBundlePictures();
        instance_.reset();
    }
}

void Crosspromotion::Start() {
    if (!promotionData) return;  // the built-in copy is missing (logged at creation)
    // The built-in copy's own switch decides: when it is off, Start sends no request.
    if (promotionData->promotionActive != promoActive::On) return;
    if (testOfflineMode) {
        LoadOfflinePromotion();
        return;
    }
    if (!deployment_.online()) {
        logger().info("Crosspromotion: no promotion server is set; the built-in copy is in force");
        LoadOfflinePromotion();
        return;
    }
    // Set before the first sequence starts, so the connectivity check already runs under these
    // limits.
    webClient().setLimits(deployment_.limits);
    // Without a separate check address the path file itself is probed, which is the next file
    // needed anyway.
    const std::string check = deployment_.connectivityCheck.empty() ? assetsPathXML : deployment_.connectivityCheck;
    StartSequence("ConnectivityCheck", ConnectivityCheck(check));
}

// --- data in force -------------------------------------------------------------------------------------

void Crosspromotion::LoadOfflinePromotion() {
    // The flag, not the presence of data, decides. The read at creation leaves it false, so the
    // first call here loads the resource again and sets both flags.
    if (offlinePromoActive) return;
    promotionData = loadBuiltIn();
    if (!promotionData) {
        offlinePromoActive = false;
        crossPromoLoaded = false;
        logger().error(kMissingOffline + offlinePromotionPath);
        return;
    }
    offlinePromoActive = true;
    crossPromoLoaded = true;
}

void Crosspromotion::LoadPromotion() {
    if (crossPromoLoaded) return;
    // The built-in copy goes in first so that data is there at once; the retry below may bring the
    // server's copy for a later scene.
    LoadOfflinePromotion();
    retryAsInLoadPromotion();
}

void Crosspromotion::retryAsInLoadPromotion() {
    if (testOfflineMode || !deployment_.online()) return;
    // After a failed connection the chain restarts at the path file. Otherwise the known address
    // and version are used; while serverVersion is still 0, startArchive just falls back.
    if (!hasConnectionWithServer) startPathFile();
    else startArchive(serverPath, serverVersion);
}

void Crosspromotion::UnloadPromotion() {
    crossPromoLoaded = false;
    offlinePromoActive = false;
    // Pictures go while bundleVersion_ still names the archive they came from. With both flags
    // cleared, scene loads do nothing until something is loaded again.
    forgetBundlePictures();
    promotionBundle.reset();
    promotionData.reset();
}

void Crosspromotion::onSceneLoaded() {
    // offlinePromoActive is false once the server's copy is in force, so the swap is not repeated
    // at each later scene load.
    if (testOfflineMode || !crossPromoLoaded || !offlinePromoActive) return;
    if (!promotionBundle) {
        retryAsInLoadPromotion();
        return;
    }
    if (auto record = recordOfBundle()) {
        promotionData = std::move(record);
        offlinePromoActive = false;
        crossPromoLoaded = true;
        logger().info("Crosspromotion: the server's copy v" + std::to_string(bundleVersion_) + " is in force");
    } else {
        // offlinePromoActive is still true here, so this returns at once and the built-in data
        // stays as it is.
        LoadOfflinePromotion();
    }
}

std::optional<CrossPromotionSetup> Crosspromotion::recordOfBundle() {
    if (!promotionBundle) return std::nullopt;
    const std::string* text = promotionBundle->entry(kRecordEntry);
    if (!text) return std::nullopt;
    const std::string file = std::string(kArchiveFile) + " v" + std::to_string(bundleVersion_) + "/" + kRecordEntry;
    const std::string prefix = picturePrefix(bundleVersion_);
    // Holds the archive alive while the list below keeps pointers to its entries.
    auto archive = promotionBundle;
    std::vector<std::pair<std::string, const std::string*>> pictures;
    // Checks that each picture is an SVG entry present in the archive and gives it its library
    // name: "icon.svg" in version 4 becomes "download/v4/icon". Returning nothing refuses the
    // whole record.
    auto record = parseCrossPromotionSetup(*text, file, [&](const std::string& value) -> std::optional<std::string> {
        const std::string* svg = isSvgEntry(value) ? archive->entry(value) : nullptr;
        if (!svg) return std::nullopt;
        std::string name = prefix + value.substr(0, value.size() - 4);
        pictures.emplace_back(name, svg);
        return name;
    });
    if (!record) return std::nullopt;
    // Pictures are added only after the whole record has been accepted, so a refused record leaves
    // none behind.
    for (const auto& [name, svg] : pictures) {
        if (!engine().pictures().addPicture(name, *svg, file)) {
            logDataError(file, 0, "picture '" + name + "' cannot be drawn: the archive is refused");
            // Takes back the pictures added before the one that failed, so the archive counts
            // wholly or not at all.
            engine().pictures().removePictures(prefix);
            return std::nullopt;
        }
    }
    bundlePicturesAdded_ = true;
    return record;
}

// Applies the same checks as recordOfBundle but adds no pictures, so it can run in the middle of a
// scene. A picture that cannot be drawn shows up only at the swap.
bool Crosspromotion::bundleRecordReadable() const {
    const std::string* text = promotionBundle ? promotionBundle->entry(kRecordEntry) : nullptr;
    if (!text) return false;
    auto archive = promotionBundle;
    const std::string file = std::string(kArchiveFile) + " v" + std::to_string(bundleVersion_) + "/" + kRecordEntry;
    return parseCrossPromotionSetup(*text, file, [&](const std::string& value) -> std::optional<std::string> {
               if (!isSvgEntry(value) || !archive->entry(value)) return std::nullopt;
               return value;
           }).has_value();
}

void Crosspromotion::forgetBundlePictures() {
    // Removal goes by bundleVersion_, so this has to run before that number changes.
    if (!bundlePicturesAdded_) return;
    engine().pictures().removePictures(picturePrefix(bundleVersion_));
    bundlePicturesAdded_ = false;
}

std::string Crosspromotion::platformDirectory() const {
    // An empty result leaves serverPath unchanged when appended. Otherwise the parts are joined as
    // in "Android/Vesmarra/Food/" followed by the engine version and "/".
    if (!promotionData || promotionData->Platform == Platforms::Empty) return {};
    const CrossPromotionSetup& d = *promotionData;
    const bool android = d.Platform == Platforms::Android;
    const std::string_view account = android ? nameOf(d.AccountGP) : nameOf(d.AccountIOS);
    const std::string_view category = android ? nameOf(d.AppCategoryGP) : nameOf(d.AppCategoryIOS);
    return std::string(nameOf(d.Platform)) + "/" + std::string(account) + "/" + std::string(category) + "/" +
           std::string(kEngineVersion) + "/";
}

// --- sequences -------------------------------------------------------------------------------------------

Sequence Crosspromotion::ConnectivityCheck(std::string address) {
    // The address is a by-value parameter, so the sequence owns its copy; the string in Start is
    // gone before the request is done.
    auto request = webClient().Get(address);
    while (!request->isDone()) co_await nextFrame();
    if (request->error().empty()) {
        hasInternet = true;
        startPathFile();
    } else if (localVersion < 1) {
        fallBack("the connectivity check", request->error());
        LoadOfflinePromotion();
    } else {
        logger().info("Crosspromotion: offline; looking for the cached archive v" + std::to_string(localVersion));
        serverPath += platformDirectory();
        // Offline, the stored version is requested instead of the server's, giving the cache a
        // chance to supply it.
        startArchive(serverPath, localVersion);
    }
}

void Crosspromotion::startPathFile() {
    // Both sequences change serverPath, so a second run must not begin while either is under way.
    if (isSequenceRunning("PathFileSequence") || isSequenceRunning("VersionSequence")) return;
    StartSequence("PathFileSequence", PathFileSequence());
}

Sequence Crosspromotion::PathFileSequence() {
    auto request = webClient().Get(assetsPathXML);
    while (!request->isDone()) co_await nextFrame();
    if (!request->error().empty()) {
        hasConnectionWithServer = false;
        fallBack("the path file", request->error());
        LoadOfflinePromotion();
        co_return;
    }
    auto doc = parseAnswer(*request, "the path file");
    if (!doc) {
        // An unreadable answer counts as no connection, so the next retry fetches the path file
        // again.
        hasConnectionWithServer = false;
        LoadOfflinePromotion();
        co_return;
    }
    const auto children = doc->root().children();
    if (!children.empty() && children.front().name() == "path") {
        std::string path = children.front().text();
        // The final "/" is required because the platform directory is appended without a
        // separator. Another value is ignored and serverPath stays as it was.
        if (isHttpAddress(path) && path.back() == '/') serverPath = path;
        else logger().warning("Crosspromotion: the path file names '" + path + "', not an http(s) directory; ignored");
    }
    serverPath += platformDirectory();
    StartSequence("VersionSequence", VersionSequence());
}

Sequence Crosspromotion::VersionSequence() {
    auto request = webClient().Get(serverPath + kVersionFile);
    while (!request->isDone()) co_await nextFrame();
    if (!request->error().empty()) {
        hasConnectionWithServer = false;
        fallBack("the version file", request->error());
        LoadOfflinePromotion();
        co_return;
    }
    auto doc = parseAnswer(*request, "the version file");
    int version = 0;
    const auto attribute = doc ? doc->root().attribute("PromotionVersion") : std::nullopt;
    if (!doc || !attribute || !parseWholeNumber(*attribute, version)) {
        // A malformed answer was already logged by parseAnswer, so only a missing or non-numeric
        // version is reported here.
        if (doc) fallBack("the version file", attribute ? "PromotionVersion is not a whole number" : "no PromotionVersion");
        LoadOfflinePromotion();
        co_return;
    }
    serverVersion = version;
    // From here on serverPath is the archive's full address, and a retry passes it on as it
    // stands.
    serverPath += kArchiveFile;
    hasConnectionWithServer = true;
    startArchive(serverPath, serverVersion);
}

void Crosspromotion::startArchive(const std::string& address, int version) {
    // One download at a time; a request made during a running one is dropped, not queued.
    if (downloadingPromotionActive) return;
    if (version < 1) {
        LoadOfflinePromotion();  // no version announced yet: nothing to fetch
        return;
    }
    StartSequence("ArchiveSequence", ArchiveSequence(address, version));
}

Sequence Crosspromotion::ArchiveSequence(std::string address, int version) {
    // Each way out below clears this flag. An exit that left it set would block every later
    // download.
    downloadingPromotionActive = true;
    if (!cache_->ready()) {
        fallBack("the archive", "the cache folder " + cache_->dir().string() + " cannot be used");
        LoadOfflinePromotion();
        downloadingPromotionActive = false;
        co_return;
    }
    if (promotionBundle) {
        // The old pictures must go before bundleVersion_ takes the new number, or they could no
        // longer be found by their prefix.
        forgetBundlePictures();
        promotionBundle.reset();
    }
    auto request = cache_->Request(address, version);
    while (!request->isDone()) co_await nextFrame();
    if (!request->error().empty()) {
        fallBack("the archive v" + std::to_string(version), request->error());
        LoadOfflinePromotion();
        downloadingPromotionActive = false;
        co_return;
    }
    promotionBundle = request->archive();
    // Set together with the bundle, since picture names and log texts are built from this number.
    bundleVersion_ = version;
    if (bundleRecordReadable()) {
        // This flag and the one LoadOfflinePromotion sets are what onSceneLoaded waits for. The
        // running scene keeps the built-in data until then.
        crossPromoLoaded = true;
        LoadOfflinePromotion();
        // Stored only after the record proved readable, so an offline start never asks for a
        // version that was rejected.
        localVersion = version;
        prefs().SetInt(kVersionKey, version);
        prefs().Save();
    } else {
        fallBack("the archive v" + std::to_string(version), std::string("it holds no readable ") + kRecordEntry);
        // The rejected archive leaves the cache and the bundle is cleared, so the next scene load
        // retries instead of trying to read it.
        cache_->drop(version);
        promotionBundle.reset();
        LoadOfflinePromotion();
    }
    downloadingPromotionActive = false;
}

}  // namespace gh
