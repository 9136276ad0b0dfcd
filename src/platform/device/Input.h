#pragma once
// Input: what the player did since the last frame, as a phone delivers it. Back ends and the driver
// queue events at any time; the engine turns them into this frame's edges at the start of a frame.
// Positions are screen pixels, origin bottom-left (the canvas' world space).
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <set>
#include <vector>

#include "platform/core/Math.h"

namespace gh {

enum class Key { Back, Space, Enter, Left, Right, Up, Down, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
                 Q, W, E, R, T, Y, U, I, O, P, A, S, D, F, G, H, J, K, L, Z, X, C, V, B, N, M, F11, Tab };

// Key names as scene data and the driver write them: "Back", "Space", "Enter", "Left", "Right", "Up",
// "Down", "F11", "Tab", "0".."9", and the letters of the enumeration ("Q", "A", …).
std::optional<Key> keyFromName(std::string_view name);
std::string keyName(Key key);

class Input {
public:
    struct PointerEvent {
        enum class Kind { Press, Release, Move, Wheel } kind;
        Vec2 position;
        Vec2 wheel{};
    };

    void queueKeyDown(Key k) { keyQueue_.push_back({k, true}); }
    void queueKeyUp(Key k) { keyQueue_.push_back({k, false}); }
    void queuePointer(PointerEvent e) { pointerQueue_.push_back(e); }

    // True during the frame in which the key went down / up; GetKey while it is held.
    bool GetKeyDown(Key k) const { return down_.count(k) != 0; }
    bool GetKeyUp(Key k) const { return up_.count(k) != 0; }
    bool GetKey(Key k) const { return held_.count(k) != 0; }
    bool anyKeyDown() const { return !down_.empty(); }

    // A platform overlay drawn over the game (a purchase sheet, a full-screen ad) takes the keys
    // before the game does, as a phone's system dialog would: each key edge of a frame goes to the
    // newest filter first, and an edge that a filter handles (returns true) never reaches the game.
    // addKeyFilter returns a handle for removeKeyFilter; removing an unknown handle does nothing.
    using KeyFilter = std::function<bool(Key key, bool down)>;
    int addKeyFilter(KeyFilter filter);
    void removeKeyFilter(int handle);

    // Engine: start of a frame. Key edges of this frame; pointer events handed out in order.
    void beginFrame();
    std::deque<PointerEvent> takePointerEvents();
    bool pointerEventsPending() const { return !pointerQueue_.empty(); }
    bool pointerHeld() const { return pointerHeld_; }
    Vec2 pointerPosition() const { return pointerPos_; }
    void notePointer(const PointerEvent& e);

private:
    struct KeyEvent {
        Key key;
        bool down;
    };
    bool filtered(const KeyEvent& e);
    std::deque<KeyEvent> keyQueue_;
    std::deque<PointerEvent> pointerQueue_;
    std::set<Key> down_, up_, held_;
    std::vector<std::pair<int, KeyFilter>> filters_;
    int nextFilter_ = 1;
    bool pointerHeld_ = false;
    Vec2 pointerPos_{};
};

}  // namespace gh
