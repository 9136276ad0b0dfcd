#include "platform/device/Input.h"

namespace gh {

namespace {
struct KeyNameEntry {
    Key key;
    const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Back, "Back"}, {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::F11, "F11"}, {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"},
    {Key::Num3, "3"}, {Key::Num4, "4"}, {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"},
    {Key::Num9, "9"}, {Key::Q, "Q"}, {Key::W, "W"}, {Key::E, "E"}, {Key::R, "R"}, {Key::T, "T"}, {Key::Y, "Y"},
    {Key::U, "U"}, {Key::I, "I"}, {Key::O, "O"}, {Key::P, "P"}, {Key::A, "A"}, {Key::S, "S"}, {Key::D, "D"},
    {Key::F, "F"}, {Key::G, "G"}, {Key::H, "H"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::Z, "Z"},
    {Key::X, "X"}, {Key::C, "C"}, {Key::V, "V"}, {Key::B, "B"}, {Key::N, "N"}, {Key::M, "M"},
};
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& e : kKeyNames)
        if (name == e.name) return e.key;
    return std::nullopt;
}

std::string keyName(Key key) {
    for (const auto& e : kKeyNames)
        if (e.key == key) return e.name;
    return "?";
}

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
