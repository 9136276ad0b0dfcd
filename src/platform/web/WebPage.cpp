/*
 * Bridges C++ to the page's JavaScript: each gh_page function runs in the browser, and the webpage
 * functions below convert strings and results for it. Back presses are counted by a page event and
 * drained by the game's frames, so the count lives on Module between the two.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>


// clang-format off
EM_JS(void, gh_page_install, (), {
    var page = Module["griddlePage"] = Module["griddlePage"] || { backPresses: 0 };
    if (page.installed) return;
    page.installed = true;
    var state = { griddlehouse: true };
    history.pushState(state, "");
    window.addEventListener("popstate", function() {
        // The popped entry is replaced at once, so the next back press again has an entry to leave
        // and the page stays open.
        page.backPresses++;
        history.pushState(state, "");
    });
    var resume = function() {
        // SDL's context is looked up at every gesture, because it may not exist yet when the
        // listeners are installed.
        var sdl = Module["SDL2"];
        var ctx = sdl && sdl.audioContext;
        if (ctx && ctx.state === "suspended" && typeof ctx.resume === "function") ctx.resume();
    };
    ["pointerup", "touchend", "click", "keydown"].forEach(function(type) {
        // Listening in the capture phase lets the gesture through even if a handler on the element
        // stops its propagation.
        document.addEventListener(type, resume, true);
    });
});

EM_JS(int, gh_page_take_back_presses, (), {
    var page = Module["griddlePage"];
    if (!page) return 0;
    var n = page.backPresses;
    page.backPresses = 0;
    return n;
});

EM_JS(double, gh_page_first_frame, (), {
    var ms = performance.now();
    Module["griddleFirstFrameMs"] = ms;
    var overlay = document.getElementById("loading");
    if (overlay) overlay.style.display = "none";
    return ms;
});

// The floor of 1 keeps an empty viewport from giving a window size of zero.
EM_JS(int, gh_page_width, (), { return Math.max(1, Math.round(window.innerWidth || 1)); });
EM_JS(int, gh_page_height, (), { return Math.max(1, Math.round(window.innerHeight || 1)); });
EM_JS(int, gh_page_fine_pointer, (), {
    return (window.matchMedia && window.matchMedia("(any-pointer: fine)").matches) ? 1 : 0;
});

// Clearing the inline display value brings back an overlay that the first frame had hidden.
EM_JS(void, gh_page_show_failure, (const char* message), {
    var text = UTF8ToString(message);
    var overlay = document.getElementById("loading");
    var status = document.getElementById("loading-status");
    if (overlay) overlay.style.display = "";
    if (status) status.textContent = text;
    var bar = document.getElementById("loading-bar");
    if (bar) bar.style.display = "none";
});

EM_JS(void, gh_page_open, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on

namespace gh::webpage {

void install() { gh_page_install(); }

// Reading resets the count: two presses between frames return 2, and the next call returns 0.
int takeBackPresses() { return gh_page_take_back_presses(); }

double firstFrameShown() { return gh_page_first_frame(); }

void viewportSize(int& width, int& height) {
    width = gh_page_width();
    height = gh_page_height();
}

bool hasFinePointer() { return gh_page_fine_pointer() != 0; }

void showFailure(const std::string& message) { gh_page_show_failure(message.c_str()); }

void openAddress(const std::string& url) { gh_page_open(url.c_str()); }

}  // namespace gh::webpage
