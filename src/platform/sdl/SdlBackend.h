#pragma once
// SdlBackend: the desktop game's window, renderer, input, audio device and frame loop.
//
// The window is resizable and high-DPI aware: the engine's screen size is the drawable size in pixels
// (Device::setScreenSize), and mouse positions are scaled to match. Input arrives as a phone delivers
// it: the left mouse button and the first finger are one pointer (press, move, release, in pixels with
// the origin bottom-left), the wheel scrolls, Escape and Backspace are the Back key. Minimising the
// window sends the app to the background (applicationPause(true), audio paused, no frames run) and
// restoring it brings it back; losing the keyboard focus on screen is applicationFocus(false) (the game
// pauses a running level; getting it back resumes nothing); closing it is applicationQuit() and the end
// of run(). F11 toggles fullscreen.
//
// Frames: vsync when the renderer has it, else (and as a backstop) a cap near 60 fps; the engine step
// comes from the performance counter, a stall counting as 0.1 s at most (FramePacer). A frame whose
// draw list equals the last presented one is neither drawn nor presented: the list is built into the
// storage of the frame before last (so a steady frame allocates nothing) and compared with the one on
// screen by hash, field by field only when the hashes agree.
//
// Lifetime: open() once; then run() (or begin(), frame() until it returns false, end()) with an engine
// that outlives that call. The backend owns the window, the renderer and the audio device; the audio
// device is closed in end(), before the engine's mixer can go away. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/DrawList.h"
#include "platform/sdl/FramePacer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace gh {

class Engine;
class SdlRenderer;
struct RgbaImage;

struct SdlOptions {
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;
    std::string font;                // font setting (family or font file), empty = the default
    bool vsync = true;
    std::string iconFile;            // picture file of the window icon (SVG or PNG), empty = none
    // False when the host calls frame() once per display refresh (a browser's animation frames): frame()
    // then never sleeps nor waits for events, and the host announces the background (setInBackground).
    bool ownLoop = true;

    // "1280x720" (also "1280X720"): true and the numbers when both are 1..16384.
    static bool parseSize(std::string_view text, int& width, int& height);
};

class SdlBackend {
public:
    // The smallest window the layout is made for (a 4:3 or a tall 9:16 window above it still plays).
    static constexpr int kMinWindowWidth = 480, kMinWindowHeight = 360;

    // Builds the frame's draw list (the UI model); called at the engine's drawing step.
    using DrawListSource = std::function<DrawList(const Engine&)>;
    // The same, writing over the list it is given (which holds an earlier frame's list), so that the
    // list's storage is reused.
    using DrawListFill = std::function<void(const Engine&, DrawList&)>;

    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and its renderer. False, with a one-line `error`, when there is no display or
    // no renderer at all; nothing is left open then.
    bool open(const SdlOptions& options, std::string& error);

    // Runs frames until the window is closed. Returns the process exit code (0). The caller flushes
    // the preference store afterwards.
    int run(Engine& engine, DrawListSource source);
    int run(Engine& engine, DrawListFill fill);

    // The same loop in steps, for callers that interleave their own work (and tests).
    void begin(Engine& engine, DrawListSource source);
    void begin(Engine& engine, DrawListFill fill);
    bool frame();  // one pass: events, then a frame unless in the background; false once quit
    void end();

    bool hasAudio() const { return audio_ != 0; }
    bool vsync() const { return vsync_; }
    bool inBackground() const { return background_; }
    // The host saw the app leave the screen (true) or come back (false): the same as a minimised and a
    // restored window.
    void setInBackground(bool background);
    std::string rendererName() const;
    // Frames drawn (and so presented) since begin(); a frame that showed what the last one did is not.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    SDL_Window* window() const { return window_; }

    // The last presented frame drawn again and read back (before presenting). False when no frame
    // was drawn yet or the renderer cannot read pixels.
    bool readFrame(RgbaImage& out);
    bool saveScreenshot(const std::string& pngFile, std::string& error);

private:
    void openAudio();
    void closeAudio();
    void handle(const SDL_Event& e);
    void handleWindowEvent(const SDL_Event& e);
    void handleKey(const SDL_Event& e);
    void queuePointer(int kind, float x, float y);
    void flushMove();
    void enterBackground();
    void leaveBackground();
    void quit();
    void updateScreenSize();
    void updateScreenSaver();
    void updateFullscreen();
    void drawStep();
    static double now();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::uint32_t audio_ = 0;
    struct AudioFeed;
    std::unique_ptr<AudioFeed> feed_;
    SdlOptions options_;
    bool vsync_ = false;
    bool videoStarted_ = false;

    Engine* engine_ = nullptr;
    DrawListFill source_;
    FramePacer pacer_;
    DrawList shown_;          // the list on screen (valid once haveShown_)
    DrawList next_;           // the storage the next frame's list is built in
    std::uint64_t shownHash_ = 0;
    bool haveShown_ = false;
    std::uint64_t framesDrawn_ = 0;
    bool redraw_ = true;
    bool presentPending_ = false;
    bool quit_ = false;
    bool background_ = false;
    int sleepSetting_ = 0;

    // Pointer state: window points to pixels, the one finger that acts as the pointer.
    int pixelW_ = 1, pixelH_ = 1;
    float scaleX_ = 1, scaleY_ = 1;
    bool moveQueued_ = false;
    float moveX_ = 0, moveY_ = 0;
    float mouseX_ = 0, mouseY_ = 0;
    std::int64_t finger_ = -1;
    bool fingerDown_ = false;
};

}  // namespace gh
