// Built only for the browser (Emscripten); elsewhere this file is empty.
#if defined(__EMSCRIPTEN__)
#include "app/BrowserRun.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "app/Driver.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiDraw.h"
#include "platform/net/WebRequests.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebDevice.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebSaveFolder.h"

namespace {

// Null until the start callback in runBrowser succeeds; while it is null, gh_web_query answers
// just {"exists": false}.
gh::Engine* g_engine = nullptr;
// The page writes the path here through the pointer from gh_web_query_path(). The 1024 in
// gh_install_test_hook must stay equal to this size, or the copy could run past the end.
char g_queryPath[1024];
// Keeps the last answer alive after gh_web_query returns its c_str(); the next query overwrites
// it.
std::string g_queryAnswer;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* gh_web_query_path() { return g_queryPath; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* gh_web_query() {
    using nlohmann::json;
    json answer = {{"exists", false}};
    if (g_engine) {
        // The path is read as a C string below, so the last byte is forced to zero whatever the
        // page wrote.
        g_queryPath[sizeof g_queryPath - 1] = '\0';
        answer["screen"] = {g_engine->device().screenWidth(), g_engine->device().screenHeight()};
        answer["frame"] = g_engine->frameCount();
        answer["paused"] = g_engine->paused();
        if (gh::GameObject* o = gh::Driver::resolve(*g_engine, g_queryPath)) {
            const gh::PixelRect r = gh::pixelBounds(*o);
            answer["exists"] = true;
            answer["path"] = o->path();
            answer["activeInHierarchy"] = o->activeInHierarchy();
            answer["rect"] = {r.x0, r.y0, r.x1, r.y1};
        }
    }
    g_queryAnswer = answer.dump();
    return g_queryAnswer.c_str();
}

// clang-format off
EM_JS(void, gh_install_test_hook, (), {
    var griddle = Module["griddle"] = Module["griddle"] || {};
    griddle.query = function(path) {
        // The limit counts the closing zero, so at most 1023 bytes of the path arrive. JSON.parse
        // builds a separate object at once, before another query can replace the shared answer
        // text.
        stringToUTF8(String(path), Module["_gh_web_query_path"](), 1024);
        return JSON.parse(UTF8ToString(Module["_gh_web_query"]()));
    };
});
// clang-format on

namespace gh {

int runBrowser(App& app) {
    const AppOptions& o = app.options();
    // The log goes to the page's console; debug lines only when asked for (?log-debug).
    logger().setEcho(true);
    logger().setEchoMinimum(o.logDebug ? LogLevel::Debug : LogLevel::Info);
    logger().setTerminalColours(false);

    // Lives as long as the page: its frames run after main() has returned.
    auto* backend = new WebBackend();
    std::string error;
    if (!backend->open(SdlOptions{}, error)) {
        std::fprintf(stderr, "griddlehouse: %s\n", error.c_str());
        webpage::showFailure("The game cannot draw in this browser: " + error);
        return 1;
    }
    setWebClient(makePlatformWebClient());
    logger().info("Web: promotion requests go through the browser's fetch()");

    // Not deleted here: run() is given a reference to it, and the page's frames go on after this
    // function has returned.
    auto* saves = new WebSaveFolder();
    saves->mount(o.dataDir.empty() ? EngineConfig::defaults().userDir : o.dataDir);
    saves->load();
    gh_install_test_hook();

    // This callback and draw hold app by reference, so app must outlive this function. A null
    // result stands for a failed start, whose reason has been logged and shown by then.
    auto start = [&app](int width, int height) -> Engine* {
        std::string why;
        if (!app.start(width, height, why, std::make_unique<WebDevice>())) {
            logger().error("Web: the game cannot start: " + why);
            webpage::showFailure("The game cannot start: " + why);
            return nullptr;
        }
        // Set only after a successful start, so the test hook does not look into a half-made
        // engine.
        g_engine = &app.engine();
        return g_engine;
    };
    auto draw = [&app](const Engine& e) {
        DrawList list = buildDrawList(e);
        if (const FocusNavigator* focus = app.focus()) focus->appendRing(list);
        return list;
    };
    backend->run(*saves, start, draw);
    return 0;
}

}  // namespace gh
#endif
