// The desktop loop under SDL's dummy video driver: SDL events in, engine input and app notifications
// out, frames drawn and read back.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "platform/scene/Binder.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SoftwareRender.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Records the app notifications it receives.
class AppWatcher final : public Component {
public:
    // The notifications in order of arrival. Tests compare the whole list, so a pause sent twice
    // fails as surely as a missing one.
    std::vector<std::string> seen;

private:
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

// SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it and
// a negative number on error. A failed ASSERT here leaves only this helper, not the calling test.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event keyEvent(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = k;
    return e;
}

// Positions are window pixels with y pointing down. The device defaults to 0, an ordinary mouse;
// SDL_TOUCH_MOUSEID marks the mouse events that SDL makes out of touches.
SDL_Event mouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse, a finger's position is given as a fraction of the window, from 0 to 1, with y
// pointing down.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// Opens a back end, adds a watcher and begins the loop, so that a test only pushes SDL events,
// calls frame() and looks at the results. The pointer handler moves the engine's events into
// pointer_, where they stay after the frame has ended. The draw callback returns a copy of list_,
// so a test changes the picture by editing list_ before frame().
class DesktopLoop : public ::testing::Test {
protected:
    void SetUp() override {
        registerComponent<AppWatcher>("SdlTestAppWatcher");
        std::string error;
        ASSERT_TRUE(backend_.open(options(), error)) << error;
        watcher_ = eng_->CreateObject("Watcher").AddComponent<AppWatcher>();
        eng_->setPointerHandler([this] {
            for (const auto& p : eng_->input().takePointerEvents()) pointer_.push_back(p);
        });
        backend_.begin(*eng_, [this](const Engine&) { return list_; });
        list_.width = eng_->device().screenWidth();
        list_.height = eng_->device().screenHeight();
        // Opening a window can queue events of its own; they are dropped so that the first frame
        // handles only what the test pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Also runs after tests that have called end() themselves, so end() must accept being called
    // again.
    void TearDown() override { backend_.end(); }
    // Lets a derived fixture choose other options. SetUp runs on the finished object, so the
    // override is the one called.
    virtual SdlOptions options() const { return {}; }

    test::TestEngine eng_{test::makeTempDir("sdl-data")};
    SdlBackend backend_;
    AppWatcher* watcher_ = nullptr;
    std::deque<Input::PointerEvent> pointer_;
    DrawList list_;
};

TEST_F(DesktopLoop, ScreenSizeIsTheDrawableSize) {
    // The pointer tests below build on this size: they turn y round with 720 - y.
    EXPECT_EQ(eng_->device().screenWidth(), 1280);
    EXPECT_EQ(eng_->device().screenHeight(), 720);
}

TEST_F(DesktopLoop, KeysArriveWithSeparateDownAndUp) {
    struct Case {
        SDL_Keycode sdl;
        Key key;
    };
    // Two pairs share an engine key: Escape and Backspace are both Back, and the two Enter keys
    // are both Enter.
    for (const Case& c : std::initializer_list<Case>{{SDLK_ESCAPE, Key::Back}, {SDLK_BACKSPACE, Key::Back}, {SDLK_a, Key::A},
                                                     {SDLK_m, Key::M}, {SDLK_z, Key::Z}, {SDLK_0, Key::Num0},
                                                     {SDLK_7, Key::Num7}, {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Enter},
                                                     {SDLK_KP_ENTER, Key::Enter}, {SDLK_LEFT, Key::Left}, {SDLK_DOWN, Key::Down}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        // Each event gets a frame of its own, because the down and up marks last for one frame
        // while GetKey holds as long as the key does.
        push(keyEvent(c.sdl, true));
        ASSERT_TRUE(backend_.frame());
        EXPECT_TRUE(eng_->input().GetKeyDown(c.key));
        EXPECT_TRUE(eng_->input().GetKey(c.key));
        // Auto-repeat while held is not a new press.
        push(keyEvent(c.sdl, true, true));
        ASSERT_TRUE(backend_.frame());
        EXPECT_FALSE(eng_->input().GetKeyDown(c.key));
        EXPECT_TRUE(eng_->input().GetKey(c.key));
        push(keyEvent(c.sdl, false));
        ASSERT_TRUE(backend_.frame());
        EXPECT_TRUE(eng_->input().GetKeyUp(c.key));
        EXPECT_FALSE(eng_->input().GetKey(c.key));
    }
}

TEST_F(DesktopLoop, MouseIsOnePointerInYUpPixels) {
    using K = Input::PointerEvent::Kind;
    push(mouseButton(true, 100, 200));
    push(mouseMove(120, 210));
    push(mouseMove(150, 250));
    push(mouseButton(false, 150, 250));
    ASSERT_TRUE(backend_.frame());
    ASSERT_EQ(pointer_.size(), 3u) << "moves of one burst come as one";
    EXPECT_EQ(pointer_[0].kind, K::Press);
    // The pointer sits at the centre of its pixel: (100, 200) becomes (100.5, 200.5), and turning
    // y round gives 720 - 200.5 = 519.5.
    EXPECT_EQ(pointer_[0].position, (Vec2{100.5f, 720 - 200.5f}));
    EXPECT_EQ(pointer_[1].kind, K::Move);
    // The merged move carries the last position, (150, 250), not the one at (120, 210).
    EXPECT_EQ(pointer_[1].position, (Vec2{150.5f, 720 - 250.5f}));
    EXPECT_EQ(pointer_[2].kind, K::Release);

    pointer_.clear();
    SDL_Event right = mouseButton(true, 10, 10);
    // Only the left button acts as the pointer, so this press must leave no event.
    right.button.button = SDL_BUTTON_RIGHT;
    push(right);
    push(mouseButton(true, 10, 10, SDL_TOUCH_MOUSEID));  // SDL's mouse copy of a touch
    ASSERT_TRUE(backend_.frame());
    EXPECT_TRUE(pointer_.empty());
}

TEST_F(DesktopLoop, FirstFingerIsThePointer) {
    using K = Input::PointerEvent::Kind;
    push(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger does nothing
    push(finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    push(finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f));
    // The second finger lifts first; it must not release the pointer that finger 7 still holds.
    push(finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    push(finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    ASSERT_TRUE(backend_.frame());
    ASSERT_EQ(pointer_.size(), 3u);
    EXPECT_EQ(pointer_[0].kind, K::Press);
    // 0.25 * 1280 = 320 and 720 - 0.5 * 720 = 360. Fractions get no half-pixel shift, unlike mouse
    // positions.
    EXPECT_EQ(pointer_[0].position, (Vec2{320, 360}));
    EXPECT_EQ(pointer_[1].kind, K::Move);
    EXPECT_EQ(pointer_[1].position, (Vec2{640, 540}));
    EXPECT_EQ(pointer_[2].kind, K::Release);
    EXPECT_EQ(pointer_[2].position, (Vec2{640, 540}));
}

TEST_F(DesktopLoop, WheelScrollsAtThePointer) {
    // The wheel events below carry no position, so this move supplies it. It is also pointer_[0],
    // which is why the wheel checks start at index 1.
    push(mouseMove(300, 100));
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // Only the precise amount is filled in and the whole-number y stays 0, so the expected 1.5 can
    // come from nowhere else.
    w.wheel.preciseY = 1.5f;
    w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(w);
    // A flipped wheel reports the opposite sign, so the same 1.5 must arrive as -1.5.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    push(w);
    ASSERT_TRUE(backend_.frame());
    ASSERT_EQ(pointer_.size(), 3u);
    EXPECT_EQ(pointer_[1].kind, Input::PointerEvent::Kind::Wheel);
    EXPECT_EQ(pointer_[1].position, (Vec2{300.5f, 720 - 100.5f}));
    EXPECT_EQ(pointer_[1].wheel.y, 1.5f);
    EXPECT_EQ(pointer_[2].wheel.y, -1.5f);
}

TEST_F(DesktopLoop, MinimisedAppPausesAndRunsNoFramesUntilRestored) {
    ASSERT_TRUE(backend_.frame());
    const auto frames = eng_->frameCount();
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(keyEvent(SDLK_ESCAPE, true));  // input while away is dropped
    // A frame in the background still returns true: only quitting ends the loop.
    ASSERT_TRUE(backend_.frame());
    EXPECT_TRUE(backend_.inBackground());
    EXPECT_TRUE(eng_->paused());
    EXPECT_EQ(watcher_->seen, std::vector<std::string>{"pause"});
    ASSERT_TRUE(backend_.frame());  // waits for an event, runs nothing
    EXPECT_EQ(eng_->frameCount(), frames);

    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // Two calls, as the first one takes in the restored event; the checks below hold after the
    // second.
    ASSERT_TRUE(backend_.frame());
    ASSERT_TRUE(backend_.frame());
    EXPECT_FALSE(eng_->paused());
    EXPECT_EQ(watcher_->seen, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_GT(eng_->frameCount(), frames);
    // The Escape pushed while minimised must not turn up late as a Back press.
    EXPECT_FALSE(eng_->input().GetKeyDown(Key::Back));
    // The time away is not game time.
    EXPECT_FLOAT_EQ(eng_->unscaledDeltaTime(), static_cast<float>(FramePacer::kNominalStep));
}

// The same loop with frames called by a host (a browser page's animation frames): the host announces
// the background itself, at once, and a frame in the background handles events but runs nothing.
class HostDrivenLoop : public DesktopLoop {
protected:
    SdlOptions options() const override {
        SdlOptions o;
        o.ownLoop = false;
        return o;
    }
};

TEST_F(HostDrivenLoop, TheHostsBackgroundPausesAtOnceAndNoFrameRunsUntilItEnds) {
    ASSERT_TRUE(backend_.frame());
    const auto frames = eng_->frameCount();
    // No frame() comes before the checks: the call itself must pause the engine and notify the
    // components, where a minimised window waits for its event to be handled.
    backend_.setInBackground(true);
    EXPECT_TRUE(backend_.inBackground());
    EXPECT_TRUE(eng_->paused());
    EXPECT_EQ(watcher_->seen, std::vector<std::string>{"pause"});
    push(keyEvent(SDLK_ESCAPE, true));  // input while away is dropped
    ASSERT_TRUE(backend_.frame());
    ASSERT_TRUE(backend_.frame());
    EXPECT_EQ(eng_->frameCount(), frames);
    backend_.setInBackground(true);  // told twice: still one pause
    EXPECT_EQ(watcher_->seen, std::vector<std::string>{"pause"});

    backend_.setInBackground(false);
    EXPECT_FALSE(eng_->paused());
    EXPECT_EQ(watcher_->seen, (std::vector<std::string>{"pause", "resume"}));
    ASSERT_TRUE(backend_.frame());
    // Exactly one frame for one call: the host's next call must already run the game.
    EXPECT_EQ(eng_->frameCount(), frames + 1);
    EXPECT_FALSE(eng_->input().GetKeyDown(Key::Back));
    // The time away is not game time.
    EXPECT_FLOAT_EQ(eng_->unscaledDeltaTime(), static_cast<float>(FramePacer::kNominalStep));
}

TEST_F(HostDrivenLoop, AQuitWhileInTheBackgroundEndsTheLoop) {
    backend_.setInBackground(true);
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    EXPECT_FALSE(backend_.frame());
    // No "resume" comes between the two: quitting does not bring the game back first.
    EXPECT_EQ(watcher_->seen, (std::vector<std::string>{"pause", "quit"}));
}

TEST_F(DesktopLoop, ClosingTheWindowQuitsOnce) {
    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    SDL_Event q{};
    q.type = SDL_QUIT;
    // SDL sends both events when the last window is closed, so the two together must count as one
    // quit.
    push(q);
    const auto frames = eng_->frameCount();
    EXPECT_FALSE(backend_.frame());
    // Once ended, the loop stays ended: another call returns false again and adds no second
    // "quit".
    EXPECT_FALSE(backend_.frame());
    EXPECT_EQ(eng_->frameCount(), frames);
    EXPECT_EQ(watcher_->seen, std::vector<std::string>{"quit"});
}

TEST_F(DesktopLoop, RunReturnsAfterQuit) {
    // run() begins the loop itself, so the one begun in SetUp has to be ended first.
    backend_.end();
    SDL_Event q{};
    q.type = SDL_QUIT;
    // Queued before run() starts, so starting must keep what is already in the queue; this event
    // is what lets run() return.
    push(q);
    EXPECT_EQ(backend_.run(*eng_, [this](const Engine&) { return list_; }), 0);
    EXPECT_EQ(watcher_->seen, std::vector<std::string>{"quit"});
}

TEST_F(DesktopLoop, FrameIsDrawnFromTheSourceList) {
    // Draw lists have y pointing up, so this quad from (0, 0) to (640, 360) is the bottom-left
    // quarter. It has no picture and shows as its plain tint.
    DrawQuad q;
    q.corners[0] = {0, 0};
    q.corners[1] = {640, 0};
    q.corners[2] = {640, 360};
    q.corners[3] = {0, 360};
    q.tint = {1, 0, 0, 1};
    list_.clear = {0, 0, 1, 1};
    list_.items.push_back(q);
    ASSERT_TRUE(backend_.frame());
    RgbaImage img;
    ASSERT_TRUE(backend_.readFrame(img));
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The image read back has its top row first and four bytes per pixel, so row 700 is near the
    // bottom of the 720.
    auto px = [&](int x, int yDown) { return &img.rgba[(static_cast<size_t>(yDown) * img.width + x) * 4]; };
    EXPECT_EQ(px(100, 700)[0], 255) << "bottom-left quarter is red";
    EXPECT_EQ(px(100, 100)[2], 255) << "top-left is the clear colour";
    EXPECT_EQ(px(1000, 700)[2], 255);
}

TEST_F(DesktopLoop, WithoutASoundDeviceTheGameRunsSilent) {
    // The driver name has to be in place before begin() opens the sound, so the running loop is
    // ended and begun again.
    backend_.end();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "griddle-no-such-driver", 1);
    logger().clear();
    backend_.begin(*eng_, [this](const Engine&) { return list_; });
    EXPECT_FALSE(backend_.hasAudio());
    EXPECT_TRUE(logger().contains("the game runs silent"));
    EXPECT_TRUE(backend_.frame());
    // A variable that was unset before is removed again, not left as an empty string.
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlOptions, WindowSizeText) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Either case of x is accepted. A zero, a sign, a missing half, a stray letter, another
    // separator and a size of 99999 are all refused.
    for (const Case& c : std::initializer_list<Case>{{"1280x720", true, 1280, 720},
                                                     {"800X600", true, 800, 600},
                                                     {"1x1", true, 1, 1},
                                                     {"0x720", false, 0, 0},
                                                     {"1280x", false, 0, 0},
                                                     {"x720", false, 0, 0},
                                                     {"1280*720", false, 0, 0},
                                                     {"-5x10", false, 0, 0},
                                                     {"12a0x720", false, 0, 0},
                                                     {"99999x720", false, 0, 0}}) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        EXPECT_EQ(SdlOptions::parseSize(c.text, w, h), c.ok);
        // On a refusal only the result is checked, so callers should not count on what w and h
        // hold then.
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

}  // namespace
}  // namespace gh
