#pragma once
// WebBackend: the game in a browser page. The desktop's SDL back end draws on the page's canvas and
// takes its input (Emscripten's SDL: the mouse and the first finger are one pointer, Escape and
// Backspace the Back key); this class adds what a page needs around it:
//
//  - Frames come from the browser (emscripten_set_main_loop_arg on requestAnimationFrame): run()
//    returns at once and main() returns after it, so the back end, the engine and whatever the frames
//    use must live as long as the page. Nothing sleeps; the browser paces the frames.
//  - The canvas fills the page: on every resize it takes the page's size in CSS pixels times the
//    device-pixel ratio, which is the game's screen size (Device::setScreenSize, through SDL).
//  - A hidden tab is the app in the background (as a minimised window): applicationPause(true) at
//    once, the save written and the whole save folder copied to IndexedDB; showing it again resumes.
//  - The browser's back button is one Back key press (WebPage).
//  - After every frame in which the preference store was saved, the save folder goes to IndexedDB.
//  - Before the game starts, frames wait for the save folder's copy from IndexedDB; then `start`
//    makes the engine at the canvas's pixel size and the game's frames begin.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/sdl/SdlBackend.h"

namespace gh {

class Engine;
class WebSaveFolder;

class WebBackend {
public:
    // Makes the engine for a screen of width x height pixels; null (after logging why) when the game
    // cannot start.
    using StartGame = std::function<Engine*(int width, int height)>;

    WebBackend() = default;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Opens SDL on the page's canvas at the page's size. False, with one line in `error`, otherwise.
    bool open(SdlOptions options, std::string& error);

    // Starts the page's frames and returns. `saves` must be mounted and loading; it outlives the page.
    void run(WebSaveFolder& saves, StartGame start, SdlBackend::DrawListSource source);

    SdlBackend& sdl() { return sdl_; }
    Engine* engine() const { return engine_; }
    // Milliseconds from the page's opening to the game's first frame (0 before it).
    double firstFrameMs() const { return firstFrameMs_; }

private:
    static void tick(void* self);
    void frame();
    void startGame();
    void fitCanvas();
    void pageHidden(bool hidden);
    void flushSaves();
    static int onVisibility(int, const void* event, void* self);
    static int onResize(int, const void*, void* self);

    SdlBackend sdl_;
    SdlOptions options_;
    WebSaveFolder* saves_ = nullptr;
    StartGame start_;
    SdlBackend::DrawListSource source_;
    Engine* engine_ = nullptr;
    bool failed_ = false;
    bool hidden_ = false;
    bool resized_ = false;
    std::uint64_t writesSeen_ = 0;
    double firstFrameMs_ = 0;
};

}  // namespace gh
