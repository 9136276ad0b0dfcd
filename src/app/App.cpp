#include "app/App.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>

#include "ads/AdsManager.h"
#include "app/Driver.h"
#include "gameplay/LevelGenerator.h"
#include "platform/local/AdLocalNetworks.h"
#include "platform/local/AdOverlay.h"
#include "app/DriverPromotionCommands.h"
#include "app/InstallPaths.h"
#include "app/SaveFolder.h"
#include "app/Registration.h"
#include "platform/core/Clock.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/core/Log.h"
#include "platform/audio/Synth.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/ui/UiDraw.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/local/BillingHost.h"
#include "menus/ComfortSettings.h"
#include "platform/device/Device.h"
#include "platform/sdl/DesktopDevice.h"
#include "platform/sdl/SdlBackend.h"

namespace gh {

namespace {

// --- back ends --------------------------------------------------------------------------------------------

// The headless session: the driver reads commands from the script, then (with --drive, or when no script
// was given) from stdin, until a quit or the end of the input.
int runHeadless(App& app) {
    const AppOptions& o = app.options();
    // Nothing is heard: no sound is rendered in the background, and a sound played runs for the length
    // its recipe gives (its clip's, frame for frame) without being rendered.
    setSoundLibraryWorkers(0);
    setSoundsHeard(false);
    logger().setEcho(o.logStderr);
    // Answers go to the real stdout; anything else that writes to stdout (a library, a stray print)
    // lands on stderr instead, so the answer stream stays one JSON object a line.
    int answerFd = ::dup(STDOUT_FILENO);
    std::FILE* answers = answerFd >= 0 ? ::fdopen(answerFd, "w") : nullptr;
    // Emscripten's file system under node cannot dup() the standard streams: the process's stdout is
    // opened by name instead (stray prints then share it).
    if (answerFd < 0) answers = std::fopen("/dev/stdout", "w");
    if (!answers) {
        std::fprintf(stderr, "griddlehouse: cannot open the answer stream\n");
        return 1;
    }
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    std::string error;
    if (!app.start(1920, 1080, error)) {
        std::fprintf(stderr, "griddlehouse: %s\n", error.c_str());
        std::fclose(answers);
        return 1;
    }
    HeadlessBackend backend(app.engine());
    Driver driver(app.engine(), backend);
    driver.setFocus(app.focus());
    if (!o.script.empty()) {
        std::ifstream script(o.script);
        if (!script) {
            std::fprintf(stderr, "griddlehouse: cannot read the script %s\n", o.script.c_str());
            std::fclose(answers);
            return 1;
        }
        driver.run(script, answers);
    }
    if (!driver.quitRequested() && (o.drive || o.script.empty())) driver.run(std::cin, answers);
    app.shutdown();
    std::fclose(answers);
    return 0;
}

// The desktop game: a window first (so a machine without a display is told at once), then the engine
// at the window's size.
int runDesktop(App& app) {
    const AppOptions& o = app.options();
    SdlOptions window;
    if (o.windowWidth > 0) {
        window.width = o.windowWidth;
        window.height = o.windowHeight;
    }
    window.fullscreen = o.fullscreen;
    window.iconFile = (dataDirForThisRun() / "art" / "app" / "icon.svg").string();
    auto noDisplay = [](const std::string& why) {
        std::fprintf(stderr,
                     "griddlehouse: no display to open a window on (%s); use --headless to run without one, or start "
                     "the game under xvfb-run\n",
                     why.c_str());
        return 1;
    };
    auto envSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Asking SDL first would have its display libraries print their own complaints before our line.
    // A console (kmsdrm) user names the driver with SDL_VIDEODRIVER.
    bool askedDriver = envSet("SDL_VIDEODRIVER");
    if (!askedDriver && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"))
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // Only the display systems that were announced are tried, so a dead one fails in one clear line.
    if (!askedDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, envSet("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    SdlBackend backend;
    std::string error;
    // Start-up lines are kept but not echoed until there is a window, so a failure reads as one line.
    logger().setEcho(false);
    if (!backend.open(window, error)) return noDisplay(error);
    // With a dead display SDL falls back to its invisible drivers: the game would run where nobody can
    // see it. Only someone who asked for such a driver by name gets one.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!askedDriver && (driver == "offscreen" || driver == "dummy"))
        return noDisplay("only SDL's " + driver + " video driver is available");
    logger().setEcho(true);
    // Debug lines are for whoever works on the game; a player's terminal shows info and above.
    logger().setEchoMinimum(o.logDebug ? LogLevel::Debug : LogLevel::Info);
    logger().setTerminalColours(::isatty(STDERR_FILENO) == 1);
    if (!app.start(window.width, window.height, error, std::make_unique<DesktopDevice>())) {
        std::fprintf(stderr, "griddlehouse: %s\n", error.c_str());
        return 1;
    }
    int code = backend.run(app.engine(), SdlBackend::DrawListFill([&app](const Engine& e, DrawList& list) {
        buildDrawList(e, list);
        if (const FocusNavigator* focus = app.focus()) focus->appendRing(list);
    }));
    // Closing the window already sent the quit notification.
    app.shutdown(false);
    return code;
}

// A back end is a table entry chosen by name; the headless one is never picked unless asked for.
struct BackendEntry {
    std::string_view name;
    int (*run)(App& app);
    bool onlyByName;
};

constexpr BackendEntry kBackends[] = {
    {"sdl", &runDesktop, false},
    {"headless", &runHeadless, true},
};

const BackendEntry* chooseBackend(const AppOptions& o) {
    for (const auto& b : kBackends)
        if (o.headless ? b.name == "headless" : !b.onlyByName) return &b;
    return nullptr;
}

}  // namespace

// --- the app ------------------------------------------------------------------------------------------------

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() { shutdown(); }

bool App::start(int width, int height, std::string& error, std::unique_ptr<Device> device) {
    EngineConfig config = EngineConfig::defaults();
    config.dataDir = dataDirForThisRun();
    if (!options_.dataDir.empty()) config.userDir = options_.dataDir;
    config.cacheDir = cacheDirForThisRun(options_.dataDir, config.userDir);
    config.packDir = packDirForThisRun(config.dataDir);
    config.resourcesOverlay = options_.resources;
    config.screenWidth = width;
    config.screenHeight = height;

    std::error_code ec;
    std::filesystem::create_directories(config.userDir, ec);
    if (ec || !std::filesystem::is_directory(config.userDir)) {
        error = "cannot use the data folder " + config.userDir.string() + ": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(config.dataDir / "scenes")) {
        error = "no game data in " + config.dataDir.string() + " (set GH_DATA_DIR to the data folder)";
        return false;
    }

    // The sound library reads its file from the same data folder as everything else.
    setSoundLibraryFile((config.dataDir / "sounds" / "sounds.xml").string());
    // Caches once kept beside the saved progress are not read any more; the space goes back.
    if (config.cacheDir != config.userDir / "cache") forgetOldPictureCache(config.userDir);

    engine_ = std::make_unique<Engine>(config);
    if (device) engine_->setDevice(std::move(device));
    // A broken preferences file is set aside and reported by the store; the game starts fresh.
    prefs().open(config.userDir / "prefs.json");
    pruneBrokenCopies(config.userDir, kBrokenCopiesKept);
    ComfortSettings::applyStoredSettings();
    if (options_.seed) gh::random().seed(*options_.seed);
    if (options_.clock) gh::clock().set(*options_.clock);
    registerAllComponents();
    applyPromotionFlags(options_);
    // Pointer events first, then the keyboard focus, which hit-tests the frame the pointer left.
    auto events = std::make_shared<EventSystem>(*engine_);
    focus_ = std::make_shared<FocusNavigator>(*engine_);
    engine_->setPointerHandler([events, focus = focus_] {
        events->processPointerEvents();
        focus->update();
    });
    startAds();
    // This machine has no store: the local billing host stands in for the phone's.
    auto billing = std::make_unique<LocalBillingHost>(*engine_, readBillingSettings(config.dataDir / "settings/billing.xml"),
                                                      config.userDir / LocalBillingHost::kOwnedFile);
    billing->install();
    billing_ = std::move(billing);

    std::string scene = options_.scene.empty() ? kFirstScene : options_.scene;
    std::int64_t cursor = logger().nextIndex();
    if (!engine_->loadSceneNow(scene)) {
        error = "cannot load the scene '" + scene + "'";
        for (const auto& line : logger().linesSince(cursor))
            if (line.level == LogLevel::Error) error = line.text;
        return false;
    }
    if (ads_) AdOverlay::create();
    started_ = true;
    return true;
}

// The local ad networks, from the deployment settings and the --ads flag. No full-screen ad opens
// while a level's clock runs.
void App::startAds() {
    AdsManager::fullScreenBlocked = [] { return LevelGenerator::gameActive; };
    if (options_.adsOff) return;
    AdSettings settings = AdSettings::read(engine_->dataPath("settings/ads.xml"));
    if (options_.adFill) settings.primary.fill = settings.video.fill = *options_.adFill;
    ads_ = std::make_unique<LocalAdService>(std::move(settings));
}

void App::shutdown(bool notifyQuit) {
    if (shutDown_ || !started_) return;
    shutDown_ = true;
    if (notifyQuit) engine_->applicationQuit();
    prefs().Save();
}

int runApp(int argc, const char* const* argv, int (*page)(App& app)) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (parsed.outcome == ParseOutcome::Error) {
        std::fprintf(stderr, "griddlehouse: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.outcome == ParseOutcome::Help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParseOutcome::Version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    // A page's frames go on after main() has returned: its app lives as long as the page.
    if (page && !parsed.options.headless) return page(*new App(std::move(parsed.options)));
    const BackendEntry* backend = chooseBackend(parsed.options);
    if (!backend) {
        std::fprintf(stderr, "griddlehouse: no back end for this run\n");
        return 1;
    }
    App app(std::move(parsed.options));
    return backend->run(app);
}

}  // namespace gh
