#include "platform/Input.h"

namespace gh {

void Input::beginFrame() {
    down_.clear();
    up_.clear();
    // A press and release queued for the same frame both count: the frame sees the down and the up.
    while (!keyQueue_.empty()) {
        KeyEvent e = keyQueue_.front();
        keyQueue_.pop_front();
        if (e.down) {
            if (!held_.count(e.key)) down_.insert(e.key);
            held_.insert(e.key);
        } else {
            if (held_.count(e.key)) up_.insert(e.key);
            held_.erase(e.key);
        }
    }
}

std::deque<Input::PointerEvent> Input::takePointerEvents() {
    std::deque<PointerEvent> out;
    out.swap(pointerQueue_);
    return out;
}

void Input::notePointer(const PointerEvent& e) {
    pointerPos_ = e.position;
    if (e.kind == PointerEvent::Kind::Press) pointerHeld_ = true;
    if (e.kind == PointerEvent::Kind::Release) pointerHeld_ = false;
}

}  // namespace gh
