#include "platform/web/WebBackend.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/Input.h"
#include "platform/scene/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebSaveFolder.h"

namespace gh {

namespace {
constexpr const char* kCanvas = "#canvas";
}

bool WebBackend::open(SdlOptions options, std::string& error) {
    options.ownLoop = false;
    options.fullscreen = false;
    options.iconFile.clear();  // the page's icon is the page's business
    webpage::viewportSize(options.width, options.height);
    options_ = options;
    webpage::install();
    if (!sdl_.open(options, error)) return false;
    // The page is whatever size the browser gives it (a phone's is narrower than the desktop's
    // smallest window): the canvas follows it all the way down.
    SDL_SetWindowMinimumSize(sdl_.window(), 1, 1);
    // SDL would announce a hidden tab as a window event, read only at the next frame; a hidden tab
    // has no next frame until it is shown again. The page's visibility is handled here, at once.
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(this, EM_FALSE,
                                             [](int type, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
                                                 return onVisibility(type, e, self);
                                             });
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                   [](int type, const EmscriptenUiEvent* e, void* self) -> EM_BOOL {
                                       return onResize(type, e, self);
                                   });
    fitCanvas();
    return true;
}

int WebBackend::onVisibility(int, const void* event, void* self) {
    const auto* e = static_cast<const EmscriptenVisibilityChangeEvent*>(event);
    static_cast<WebBackend*>(self)->pageHidden(e->hidden != 0);
    return EM_FALSE;
}

int WebBackend::onResize(int, const void*, void* self) {
    static_cast<WebBackend*>(self)->fitCanvas();
    return EM_FALSE;
}

// The canvas is the page's size in CSS pixels; SDL makes its drawing buffer that times the device-pixel
// ratio, and the SDL back end hands the buffer's size to the game at the next frame.
void WebBackend::fitCanvas() {
    SDL_Window* window = sdl_.window();
    if (!window) return;
    int w = 1, h = 1;
    webpage::viewportSize(w, h);
    SDL_SetWindowSize(window, w, h);
    int pw = 0, ph = 0;
    emscripten_get_canvas_element_size(kCanvas, &pw, &ph);
    logger().debug("Web: canvas " + std::to_string(w) + "x" + std::to_string(h) + " CSS pixels, " + std::to_string(pw) +
                   "x" + std::to_string(ph) + " pixels");
}

void WebBackend::run(WebSaveFolder& saves, StartGame start, SdlBackend::DrawListSource source) {
    saves_ = &saves;
    start_ = std::move(start);
    source_ = std::move(source);
    // Frames on the browser's animation frames (fps 0); main() goes on and returns.
    emscripten_set_main_loop_arg(&WebBackend::tick, this, 0, EM_FALSE);
}

void WebBackend::tick(void* self) { static_cast<WebBackend*>(self)->frame(); }

void WebBackend::frame() {
    saves_->poll();
    if (failed_) return;
    if (!engine_) {
        if (saves_->ready()) startGame();
        return;
    }
    for (int n = webpage::takeBackPresses(); n > 0; --n) {
        engine_->input().queueKeyDown(Key::Back);
        engine_->input().queueKeyUp(Key::Back);
    }
    const bool running = sdl_.frame();
    if (firstFrameMs_ == 0 && engine_->frameCount() > 0) {
        firstFrameMs_ = webpage::firstFrameShown();
        logger().info("Web: first frame " + std::to_string(static_cast<long>(std::lround(firstFrameMs_))) +
                      " ms after the page opened");
    }
    flushSaves();
    if (!running) {
        // Nothing closes a page's game but the page; should the game quit, its frames stop.
        sdl_.end();
        emscripten_cancel_main_loop();
    }
}

void WebBackend::startGame() {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    engine_ = start_(w > 0 ? w : options_.width, h > 0 ? h : options_.height);
    if (!engine_) {
        failed_ = true;
        emscripten_cancel_main_loop();
        return;
    }
    writesSeen_ = prefs().writeCount();
    sdl_.begin(*engine_, source_);
    if (hidden_) pageHidden(true);
}

void WebBackend::pageHidden(bool hidden) {
    hidden_ = hidden;
    if (!engine_ || failed_ || sdl_.inBackground() == hidden) return;
    sdl_.setInBackground(hidden);
    if (!hidden) return;
    // The page may be closed while hidden, with no frame to come: the save goes now, and the whole
    // folder with it (the local store's owned products are written beside the preferences).
    prefs().Save();
    writesSeen_ = prefs().writeCount();
    saves_->flush();
}

void WebBackend::flushSaves() {
    const std::uint64_t writes = prefs().writeCount();
    if (writes == writesSeen_) return;
    writesSeen_ = writes;
    saves_->flush();
}

}  // namespace gh
