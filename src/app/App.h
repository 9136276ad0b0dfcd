#pragma once
// App: one run of the game from the command line to the exit code. It reads the flags, picks the back
// end by name (the desktop one unless the headless one is asked for), starts the engine and the
// platform services, loads the first scene, hands over to the back end, and on the way out sends the
// quit notification and saves the preference store.
//
// Exit codes: 0 done, 1 could not start (no display, unusable data folder, broken first scene),
// 2 bad command line.
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace gh {

class Device;
class Engine;
class LocalAdService;
class StoreBilling;
class FocusNavigator;

class App {
public:
    static constexpr const char* kFirstScene = "Intro";

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const AppOptions& options() const { return options_; }

    // Makes the engine for a screen of width x height pixels and everything the game needs before its
    // first frame, ending with the first scene loaded. `device`, when given, replaces the engine's
    // recording device before anything runs (the desktop's opens addresses). False (with one line in
    // `error`) when the game cannot start.
    bool start(int width, int height, std::string& error, std::unique_ptr<Device> device = nullptr);
    Engine& engine() const { return *engine_; }
    // The keyboard focus over the buttons (null before start()).
    const FocusNavigator* focus() const { return focus_.get(); }
    // The quit notification (unless the back end already sent it), then the preference store is saved.
    // Only the first call after a successful start() does anything.
    void shutdown(bool notifyQuit = true);

private:
    void startAds();

    AppOptions options_;
    std::unique_ptr<LocalAdService> ads_;  // outlives the engine: the scene's ad objects refer to it
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<StoreBilling> billing_;  // the store-billing host; goes before the engine
    std::shared_ptr<FocusNavigator> focus_;
    bool started_ = false;
    bool shutDown_ = false;
};

// main(): parses the flags, runs the chosen back end, returns the exit code. A browser page's program
// hands in its page back end (BrowserRun.h), taken unless --headless is given; the app it gets is never
// freed, since the page's frames use it after main() has returned.
int runApp(int argc, const char* const* argv, int (*page)(App& app) = nullptr);

}  // namespace gh
