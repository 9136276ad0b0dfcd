#include "platform/device/Input.h"

namespace gh {

namespace {
struct KeyNameEntry {
    Key key;
    const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {Key::Back, "Back"}, {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::F11, "F11"}, {Key::Tab, "Tab"}, {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"},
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

int Input::addKeyFilter(KeyFilter filter) {
    filters_.emplace_back(nextFilter_, std::move(filter));
    return nextFilter_++;
}

void Input::removeKeyFilter(int handle) {
    std::erase_if(filters_, [handle](const auto& f) { return f.first == handle; });
}

// A filter may remove itself (an overlay that closes on this key), so the filters are called from a copy.
bool Input::filtered(const KeyEvent& e) {
    const auto filters = filters_;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        const KeyFilter& filter = it->second;
        if (filter && filter(e.key, e.down)) {
            // The game saw the key go down before the overlay opened: it still gets the release,
            // so no key stays held for it.
            if (!e.down && held_.count(e.key)) return false;
            return true;
        }
    }
    return false;
}

void Input::beginFrame() {
    down_.clear();
    up_.clear();
    // A press and release queued for the same frame both count: the frame sees the down and the up.
    while (!keyQueue_.empty()) {
        KeyEvent e = keyQueue_.front();
        keyQueue_.pop_front();
        if (filtered(e)) continue;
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
