#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/core/FreedMemory.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/sdl/DrawListCompare.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareRender.h"

namespace gh {
namespace {

constexpr int kAudioRate = 44100;
constexpr int kAudioFrames = 1024;  // about 23 ms per device buffer
constexpr double kCapInterval = 1.0 / 60;
constexpr double kSoundStepBudget = 0.004;  // seconds of a frame for the sound library, at most
constexpr double kLeastSoundStep = 0.002;   // and at least, when the frame has no time left

std::optional<Key> keyFor(SDL_Keycode k) {
    static constexpr Key kLetters[26] = {Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
                                         Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
                                         Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z};
    static constexpr Key kDigits[10] = {Key::Num0, Key::Num1, Key::Num2, Key::Num3, Key::Num4,
                                        Key::Num5, Key::Num6, Key::Num7, Key::Num8, Key::Num9};
    if (k >= SDLK_a && k <= SDLK_z) return kLetters[k - SDLK_a];
    if (k >= SDLK_0 && k <= SDLK_9) return kDigits[k - SDLK_0];
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_F11: return Key::F11;
    case SDLK_TAB: return Key::Tab;
    default: return std::nullopt;
    }
}

// Refresh rate of the window's display, 0 when unknown.
int refreshRate(SDL_Window* w) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    const int display = SDL_GetWindowDisplayIndex(w);
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) return mode.refresh_rate;
    return 0;
}

// False when this machine plainly has no way to play sound: no sound card and no sound server. Trying
// anyway would have the sound libraries print their own complaints next to our one line.
bool soundMayExist() {
#if defined(__linux__) && !defined(__ANDROID__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse/native", ec) || std::filesystem::exists(dir / "pipewire-0", ec)) return true;
    }
    return false;
#else
    return true;
#endif
}

// The window icon, drawn from the game's icon picture (an SVG is drawn at kIconSize). A missing or
// unreadable file leaves the window manager's default and logs why.
constexpr int kIconSize = 256;

void setWindowIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    SDL_Surface* icon = nullptr;
    if (std::filesystem::path(file).extension() == ".svg") {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            icon = IMG_LoadSizedSVG_RW(rw, kIconSize, kIconSize);
            SDL_RWclose(rw);
        }
    } else {
        icon = IMG_Load(file.c_str());
    }
    if (!icon) {
        logger().warning("Video: no window icon from '" + file + "': " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

// What the audio thread reads: set before the device starts, unchanged until it is closed.
struct SdlBackend::AudioFeed {
    AudioMixer* mixer = nullptr;
    int rate = kAudioRate;
    static void callback(void* user, Uint8* stream, int bytes) {
        auto* feed = static_cast<AudioFeed*>(user);
        feed->mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)), feed->rate);
    }
};

bool SdlOptions::parseSize(std::string_view text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    const auto a = text.substr(0, x), b = text.substr(x + 1);
    auto [pa, ea] = std::from_chars(a.data(), a.data() + a.size(), w);
    auto [pb, eb] = std::from_chars(b.data(), b.data() + b.size(), h);
    if (ea != std::errc{} || eb != std::errc{} || pa != a.data() + a.size() || pb != b.data() + b.size()) return false;
    if (a.empty() || b.empty() || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

SdlBackend::SdlBackend() : pacer_(kCapInterval) {}

SdlBackend::~SdlBackend() {
    end();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::open(const SdlOptions& options, std::string& error) {
    SDL_assert(!window_ && "SdlBackend::open called twice");
    options_ = options;
    keepFreedMemoryShort();  // the renderer's and the sound library's workers free large blocks
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Griddle House");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window (no display?): ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Griddle House", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    setWindowIcon(window_, options.iconFile);

    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!sdlRenderer_) {
        logger().warning(std::string("Video: no hardware renderer (") + SDL_GetError() + "); drawing in software");
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    // Making a GL renderer re-creates the window, which hides and shows it once: that is not the
    // app leaving the screen, so those window events are dropped before the loop can see them.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    // Set once the window is final: the re-created one would not carry the hint to the window manager.
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // With vsync the cap only catches drivers that ignore it, so it sits just under the refresh.
    const int hz = refreshRate(window_);
    pacer_.setMinInterval(vsync_ ? 0.95 / (hz > 0 ? hz : 60) : kCapInterval);
    logger().info(std::string("Video: ") + SDL_GetCurrentVideoDriver() + ", renderer " + info.name +
                  (vsync_ ? ", vsync" : ", 60 fps cap"));
    return true;
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info{};
    if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0) return {};
    return info.name;
}

double SdlBackend::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int SdlBackend::run(Engine& engine, DrawListSource source) {
    begin(engine, std::move(source));
    while (frame()) {
    }
    end();
    return 0;
}

int SdlBackend::run(Engine& engine, DrawListFill fill) {
    begin(engine, std::move(fill));
    while (frame()) {
    }
    end();
    return 0;
}

void SdlBackend::begin(Engine& engine, DrawListSource source) {
    begin(engine, [source = std::move(source)](const Engine& e, DrawList& out) { out = source(e); });
}

void SdlBackend::begin(Engine& engine, DrawListFill fill) {
    SDL_assert(sdlRenderer_ && "SdlBackend::begin before a successful open");
    engine_ = &engine;
    if (options_.fullscreen) engine.device().setFullScreen(true);  // the command line over the stored setting
    source_ = std::move(fill);
    quit_ = false;
    background_ = false;
    redraw_ = true;
    haveShown_ = false;
    framesDrawn_ = 0;
    pacer_.restart();
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, engine.pictures(), options_.font);
    sleepSetting_ = engine.device().sleepTimeout() - 1;  // differs, so the first frame applies it
    updateScreenSize();
    openAudio();
    engine.setDrawHook([this] { drawStep(); });
}

void SdlBackend::end() {
    if (!engine_) return;
    closeAudio();
    engine_->setDrawHook(nullptr);
    renderer_.reset();
    haveShown_ = false;
    engine_ = nullptr;
    source_ = nullptr;
}

void SdlBackend::openAudio() {
    if (!soundMayExist()) {
        logger().warning("Audio: no sound device (no sound card or sound server); the game runs silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logger().warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    feed_ = std::make_unique<AudioFeed>();
    feed_->mixer = &engine_->mixer();
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kAudioFrames;
    want.callback = &AudioFeed::callback;
    want.userdata = feed_.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants, the mixer always sees this format.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
        logger().warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        feed_.reset();
        return;
    }
    SDL_PauseAudioDevice(audio_, 0);
}

void SdlBackend::closeAudio() {
    if (audio_ == 0) return;
    SDL_CloseAudioDevice(audio_);  // waits for the callback to finish
    audio_ = 0;
    feed_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlBackend::frame() {
    SDL_assert(engine_ && "SdlBackend::frame outside begin/end");
    if (quit_) return false;
    SDL_Event e;
    if (background_) {
        // As a phone stops a background app: nothing runs until the window comes back.
        if (!options_.ownLoop) {
            while (!quit_ && SDL_PollEvent(&e)) handle(e);
        } else if (SDL_WaitEventTimeout(&e, 250)) {
            handle(e);
            while (!quit_ && SDL_PollEvent(&e)) handle(e);
        }
        return !quit_;
    }
    while (!quit_ && !background_ && SDL_PollEvent(&e)) handle(e);
    flushMove();
    if (quit_) return false;
    if (background_) return true;

    updateScreenSize();
    updateScreenSaver();
    updateFullscreen();
    const float dt = pacer_.beginFrame(now());
    presentPending_ = false;
    engine_->runFrame(dt);
    if (presentPending_) SDL_RenderPresent(sdlRenderer_);
    // Without sound workers the library renders in what is left of the frame; under vsync nothing is
    // left to wait, so it gets the least budget then.
    soundLibraryStep(std::clamp(pacer_.waitAfterFrame(now()) / 2, kLeastSoundStep, kSoundStepBudget));
    // A host that calls the frames (the browser) paces them itself: nothing sleeps here then.
    if (const double wait = options_.ownLoop ? pacer_.waitAfterFrame(now()) : 0; wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    return !quit_;
}

void SdlBackend::drawStep() {
    if (!source_ || !renderer_) return;
    source_(*engine_, next_);
    const std::uint64_t hash = drawListHash(next_);
    if (!redraw_ && haveShown_ && hash == shownHash_ && sameDrawList(next_, shown_)) return;
    renderer_->draw(next_);
    // The list drawn is now the one on screen; the one before lends its storage to the next frame.
    std::swap(shown_, next_);
    shownHash_ = hash;
    haveShown_ = true;
    redraw_ = false;
    presentPending_ = true;
    ++framesDrawn_;
}

void SdlBackend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit(); break;
    case SDL_WINDOWEVENT: handleWindowEvent(e); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!background_) handleKey(e);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches come as finger events; SDL's mouse copies of them would press twice.
        if (background_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        queuePointer(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 1, (e.button.x + 0.5f) * scaleX_, (e.button.y + 0.5f) * scaleY_);
        break;
    case SDL_MOUSEMOTION:
        if (background_ || e.motion.which == SDL_TOUCH_MOUSEID) break;
        mouseX_ = (e.motion.x + 0.5f) * scaleX_;
        mouseY_ = (e.motion.y + 0.5f) * scaleY_;
        // Only the latest position of a burst matters; presses and releases flush it first.
        moveQueued_ = true;
        moveX_ = mouseX_;
        moveY_ = mouseY_;
        break;
    case SDL_MOUSEWHEEL: {
        if (background_ || e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        flushMove();
        Input::PointerEvent p{Input::PointerEvent::Kind::Wheel, {mouseX_, pixelH_ - mouseY_}, {e.wheel.preciseX * flip, e.wheel.preciseY * flip}};
        engine_->input().queuePointer(p);
        break;
    }
    case SDL_FINGERDOWN:
        if (background_ || fingerDown_) break;
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        queuePointer(0, e.tfinger.x * pixelW_, e.tfinger.y * pixelH_);
        break;
    case SDL_FINGERMOTION:
        if (background_ || !fingerDown_ || e.tfinger.fingerId != finger_) break;
        moveQueued_ = true;
        moveX_ = e.tfinger.x * pixelW_;
        moveY_ = e.tfinger.y * pixelH_;
        break;
    case SDL_FINGERUP:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        if (!background_) queuePointer(1, e.tfinger.x * pixelW_, e.tfinger.y * pixelH_);
        break;
    // Phones announce the background and the return themselves.
    case SDL_APP_DIDENTERBACKGROUND: enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: leaveBackground(); break;
    case SDL_APP_TERMINATING: quit(); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
    default: break;
    }
}

void SdlBackend::handleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE: quit(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED: leaveBackground(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) leaveBackground();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && engine_) engine_->applicationFocus(true);
        redraw_ = true;
        break;
    // Another window took the keyboard: the game is told so that a running level can pause itself.
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (engine_ && !background_) engine_->applicationFocus(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: redraw_ = true; break;
    default: break;
    }
}

void SdlBackend::handleKey(const SDL_Event& e) {
    const bool down = e.type == SDL_KEYDOWN;
    if (down && e.key.repeat) return;  // a held key is one press, as on a phone
    const auto key = keyFor(e.key.keysym.sym);
    if (!key) return;
    if (down && *key == Key::F11) engine_->device().setFullScreen(!engine_->device().fullScreen());
    if (down) engine_->input().queueKeyDown(*key);
    else engine_->input().queueKeyUp(*key);
}

void SdlBackend::queuePointer(int kind, float x, float yDown) {
    flushMove();
    using K = Input::PointerEvent::Kind;
    engine_->input().queuePointer({kind == 0 ? K::Press : K::Release, {x, pixelH_ - yDown}, {}});
}

void SdlBackend::flushMove() {
    if (!moveQueued_ || !engine_) return;
    moveQueued_ = false;
    engine_->input().queuePointer({Input::PointerEvent::Kind::Move, {moveX_, pixelH_ - moveY_}, {}});
}

void SdlBackend::enterBackground() {
    if (background_ || quit_) return;
    flushMove();
    background_ = true;
    if (fingerDown_ || engine_->input().pointerHeld()) {
        // The press can never complete: the pointer leaves as it would when a phone app is left.
        engine_->input().queuePointer({Input::PointerEvent::Kind::Release, {-1.f, -1.f}, {}});
        fingerDown_ = false;
    }
    if (audio_) SDL_PauseAudioDevice(audio_, 1);
    engine_->applicationPause(true);
}

void SdlBackend::leaveBackground() {
    if (!background_) return;
    background_ = false;
    redraw_ = true;
    pacer_.restart();
    engine_->applicationPause(false);
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
}

void SdlBackend::setInBackground(bool background) {
    if (!engine_) return;
    if (background) enterBackground();
    else leaveBackground();
}

void SdlBackend::quit() {
    if (quit_) return;
    quit_ = true;
    engine_->applicationQuit();
}

void SdlBackend::updateScreenSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    pixelW_ = pw;
    pixelH_ = ph;
    scaleX_ = ww > 0 ? static_cast<float>(pw) / ww : 1.f;
    scaleY_ = wh > 0 ? static_cast<float>(ph) / wh : 1.f;
    Device& d = engine_->device();
    if (d.screenWidth() != pw || d.screenHeight() != ph) {
        d.setScreenSize(pw, ph);
        redraw_ = true;
    }
}

void SdlBackend::updateScreenSaver() {
    const int setting = engine_->device().sleepTimeout();
    if (setting == sleepSetting_) return;
    sleepSetting_ = setting;
    if (setting == Device::kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

// The window follows the device's wish (set by the settings or by F11); a refused switch is logged
// once and the wish is put back to what the window is.
void SdlBackend::updateFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    Device& d = engine_->device();
    if (d.fullScreen() == full) return;
    if (SDL_SetWindowFullscreen(window_, d.fullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logger().warning(std::string("Video: cannot switch fullscreen: ") + SDL_GetError());
        d.setFullScreen(full);
    }
    redraw_ = true;
}

bool SdlBackend::readFrame(RgbaImage& out) {
    if (!renderer_ || !haveShown_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    renderer_->draw(shown_);
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    const bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) == 0;
    // The back buffer now holds the frame again; presenting it keeps the screen as it was.
    SDL_RenderPresent(sdlRenderer_);
    return ok;
}

bool SdlBackend::saveScreenshot(const std::string& pngFile, std::string& error) {
    RgbaImage img;
    if (!readFrame(img)) {
        error = std::string("screenshot: nothing drawn yet or pixels cannot be read: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("screenshot: ") + SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, pngFile.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) error = "screenshot: cannot write '" + pngFile + "': " + IMG_GetError();
    return ok;
}

}  // namespace gh
