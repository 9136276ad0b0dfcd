/*
 * Runs a game session by text commands: one JSON object a line goes in, one JSON object a line
 * comes out. The line is parsed under limits, its "cmd" name is looked up in a table of member
 * functions, and the chosen one acts on the engine or a service and fills the answer or an error
 * text. Input commands put events into the engine's input queue, and the game reacts only when
 * frames are run, so a command that does not run frames shows its effect later. Some commands keep
 * state between lines, such as the cursor over opened addresses and the quit flag, which ends the
 * reading loop.
 */
#include "app/Driver.h"
#include "app/DriverSession.h"

#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriverAdsCommands.h"
#include "app/DriverArgs.h"
#include "app/DriverPromotionCommands.h"
#include "app/DriverBillingCommands.h"
#include "app/JsonValue.h"
#include "gameplay/LevelGenerator.h"
#include "menus/MainScenePaths.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Clock.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/device/Input.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDraw.h"
#include "platform/headless/HeadlessBackend.h"
#include "presentation/AnimEvents.h"

namespace gh {

using json = nlohmann::ordered_json;

namespace {

// Largest single advance: one hour of game time, far more than any level or menu needs; a typo like
// 1e7 frames is refused at once instead of blocking the session for minutes.
constexpr std::int64_t kMaxFrames = 216'000;

// Deepest nesting of a command line. Commands are a few levels deep; deeper input is refused before
// anything walks it recursively (copying, echoing the id, describing a wrong type).
constexpr int kMaxCommandDepth = 32;

// Parses one command line, refusing nesting beyond kMaxCommandDepth and numbers beyond the double
// range; `error` says why a line was refused.
json parseCommand(std::string_view line, std::string& error) {
    // Set by the callback and never cleared. Returning false makes the parser drop the element but
    // not stop reading, so the flag has to be looked at again after parsing.
    bool tooDeep = false;
    auto limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxCommandDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        json cmd = json::parse(line, limit);
        if (tooDeep) error = "a command is nested more than " + std::to_string(kMaxCommandDepth) + " levels deep";
        return tooDeep ? json() : cmd;
    } catch (const json::parse_error& e) {
        // A line can be both too deep and malformed further on; the depth is reported then, since
        // parsing went on past the point where the line was already refused.
        error = tooDeep ? "a command is nested more than " + std::to_string(kMaxCommandDepth) + " levels deep"
                        : std::string("not JSON: ") + e.what();
    } catch (const json::exception& e) {
        // A number beyond the double range, such as 1e400.
        error = std::string("not a usable JSON value: ") + e.what();
    }
    // The null value returned here is not meant to be used: handle() looks at `error` first.
    return json();
}

const char* prefTypeName(PreferenceStore::Type t) {
    switch (t) {
        case PreferenceStore::Type::Int: return "int";
        case PreferenceStore::Type::Float: return "float";
        case PreferenceStore::Type::Text: return "text";
    }
    return "?";
}

// The result type is json, so each case converts its own member: whole numbers stay whole, text
// stays text. The null at the end is reached only for a type outside the three cases.
json prefValue(const PreferenceStore::Entry& e) {
    switch (e.type) {
        case PreferenceStore::Type::Int: return e.i;
        case PreferenceStore::Type::Float: return valueToJson(Value(e.f));
        case PreferenceStore::Type::Text: return e.s;
    }
    return nullptr;
}

struct KeyName {
    std::string_view name;
    Key key;
};
// Names must be lower case, since cmdKey lowers the request before comparing. Several names may
// share a key ("back", "escape" and "backspace"); the answer repeats the name that was asked for,
// in lower case.
constexpr KeyName kKeys[] = {
    {"back", Key::Back},   {"escape", Key::Back}, {"backspace", Key::Back}, {"space", Key::Space},
    {"enter", Key::Enter}, {"left", Key::Left},   {"right", Key::Right},     {"up", Key::Up},
    {"down", Key::Down},   {"tab", Key::Tab},   {"1", Key::Num1},      {"2", Key::Num2},          {"3", Key::Num3},
    {"4", Key::Num4},      {"5", Key::Num5},      {"6", Key::Num6},          {"7", Key::Num7},
    {"8", Key::Num8},      {"9", Key::Num9},      {"0", Key::Num0},          {"q", Key::Q},
    {"w", Key::W},         {"e", Key::E},         {"r", Key::R},             {"t", Key::T},
    {"y", Key::Y},         {"u", Key::U},         {"i", Key::I},             {"o", Key::O},
    {"p", Key::P},         {"a", Key::A},         {"s", Key::S},             {"d", Key::D},
    {"f", Key::F},         {"g", Key::G},         {"h", Key::H},             {"j", Key::J},
    {"k", Key::K},         {"l", Key::L},         {"z", Key::Z},             {"x", Key::X},
    {"c", Key::C},         {"v", Key::V},         {"b", Key::B},             {"n", Key::N},
    {"m", Key::M},         {"f11", Key::F11},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------


const std::map<std::string, Driver::Impl::Handler, std::less<>>& Driver::Impl::commands() {
    // Built once, on first use. std::less<> allows lookup by other string types without making a
    // std::string, and the sorted order is also the order of the names in the "unknown command"
    // message.
    static const std::map<std::string, Handler, std::less<>> table = {
        {"advance", &Impl::cmdAdvance},     {"key", &Impl::cmdKey},
        {"tap", &Impl::cmdTap},             {"tapAt", &Impl::cmdTapAt},
        {"screenshot", &Impl::cmdScreenshot},
        {"app", &Impl::cmdApp},             {"message", &Impl::cmdMessage},
        {"loadScene", &Impl::cmdLoadScene}, {"scene", &Impl::cmdScene},
        {"get", &Impl::cmdGet},             {"tree", &Impl::cmdTree},
        {"field", &Impl::cmdField},         {"static", &Impl::cmdStatic},
        {"call", &Impl::cmdCall},           {"prefs", &Impl::cmdPrefs},
        {"setPref", &Impl::cmdSetPref},     {"deletePref", &Impl::cmdDeletePref},
        {"log", &Impl::cmdLog},             {"sounds", &Impl::cmdSounds},
        {"urls", &Impl::cmdUrls},           {"random", &Impl::cmdRandom},
        {"clock", &Impl::cmdClock},         {"screen", &Impl::cmdScreen},
        {"device", &Impl::cmdDevice},       {"quit", &Impl::cmdQuit},
        {"ads", &Impl::cmdAds},
        {"webRequests", &Impl::cmdWebRequests},
        {"billing", &Impl::cmdBilling},
        {"focus", &Impl::cmdFocus},
    };
    return table;
}

std::vector<std::string> Driver::Impl::commandNames() {
    std::vector<std::string> names;
    for (const auto& [name, h] : commands()) names.push_back(name);
    return names;
}

// --- time and input -----------------------------------------------------------------------------------

bool Driver::Impl::cmdAdvance(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    bool hasFrames = a.has("frames"), hasSeconds = a.has("seconds");
    // Equal means both or neither was given. Either way the request is unclear, so nothing runs.
    if (hasFrames == hasSeconds) {
        error = "advance: give either 'frames' or 'seconds'";
        return false;
    }
    std::int64_t frames = 0;
    if (hasFrames) {
        if (!a.integer("frames", frames, 0, kMaxFrames)) return false;
    } else {
        double seconds = 0;
        // The limit is kMaxFrames expressed in seconds, so both forms of the command have the same
        // ceiling and the cast to int below cannot overflow.
        if (!a.number("seconds", seconds, 0, static_cast<double>(kMaxFrames) / HeadlessBackend::kFramesPerSecond))
            return false;
        frames = HeadlessBackend::framesFor(seconds);
    }
    runFrames(static_cast<int>(frames));
    answer["frames"] = frames;
    answer["time"] = engine.time();
    answer["frame"] = engine.frameCount();
    return true;
}

// Press and release at one pixel through the input queue, as a finger would; the event system handles
// both in the next frame. The answer names what the press lands on, seen as the frame will see it.
bool Driver::Impl::tapPixel(Vec2 px, json& answer) {
    // Looked up, and the paths copied into the answer, before the frame runs: the tap may load a
    // scene or destroy the object, after which these pointers could no longer be used.
    GameObject* hit = hitTest(px);
    GameObject* button = buttonAt(px);
    answer["hit"] = hit ? json(hit->path()) : json(nullptr);
    answer["button"] = button ? json(button->path()) : json(nullptr);
    answer["pixel"] = vecToJson(px);
    engine.input().queuePointer({Input::PointerEvent::Kind::Press, px});
    engine.input().queuePointer({Input::PointerEvent::Kind::Release, px});
    // Press and release are both queued before this single frame, so the tap is complete when the
    // answer goes out. Whatever the game spreads over later frames needs an "advance".
    runFrames(1);
    return true;
}

// Layout as the next frame will have it, should the screen size have changed since the last frame.
void Driver::Impl::fitCanvases() {
    engine.forEachObject([](GameObject& o) {
        if (auto* c = o.GetComponent<Canvas>(); c && o.activeInHierarchy()) c->fit();
    });
}

bool Driver::Impl::cmdTap(const json& cmd, json& answer, std::string& error) {
    GameObject* o = object(cmd, "path", error);
    if (!o) return false;
    // Must come before pixelBounds: after a "screen" command with no frame run since, the
    // rectangle would still be that of the old size.
    fitCanvases();
    PixelRect r = pixelBounds(*o);
    // Aims at the middle: a rectangle from x 100 to 300 and y 40 to 80 is pressed at (200, 60).
    // The press goes to the screen, not to the object, so if something covers it, "hit" names the
    // covering object.
    return tapPixel({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, answer);
}

bool Driver::Impl::cmdTapAt(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    double x = 0, y = 0;
    // Both are in canvas units, not pixels; the conversion happens at the end, through
    // canvasToScreen.
    if (!a.number("x", x, -1e6, 1e6) || !a.number("y", y, -1e6, 1e6)) return false;
    // Every top-level canvas covers the screen from its bottom-left corner; the first one drawn maps
    // canvas units to pixels.
    fitCanvases();
    const Canvas* canvas = nullptr;
    forEachUiNode(engine, [&](const UiNode& n) {
        // The walk visits all the nodes, so the !canvas test is what keeps the first canvas
        // instead of the last.
        if (!canvas && n.canvas) canvas = n.canvas;
    });
    if (!canvas) {
        error = "tapAt: no active canvas to measure canvas units with";
        return false;
    }
    return tapPixel(canvas->canvasToScreen({static_cast<float>(x), static_cast<float>(y)}), answer);
}

bool Driver::Impl::cmdKey(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::string name, action = "press";
    if (!a.text("key", name) || !a.optionalText("action", action)) return false;
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const KeyName* key = nullptr;
    for (const auto& k : kKeys)
        if (k.name == name) key = &k;
    if (!key) {
        error = "key: unknown key '" + name + "' (back, space, enter, arrows left/right/up/down, 0-9, a-z, f11)";
        return false;
    }
    Input& in = engine.input();
    // "down" and "up" only queue the event, so the game sees it when frames are next run. This
    // lets a script hold a key: down, advance, up.
    if (action == "down") {
        in.queueKeyDown(key->key);
    } else if (action == "up") {
        in.queueKeyUp(key->key);
    } else if (action == "press") {
        in.queueKeyDown(key->key);
        // The frame between the two events lets the game see the key held. The release is still
        // queued when the answer goes out and is handled by the next frame that runs.
        runFrames(1);
        in.queueKeyUp(key->key);
    } else {
        error = "key: action must be down, up or press, not '" + action + "'";
        return false;
    }
    answer["key"] = std::string(key->name);
    answer["action"] = action;
    return true;
}

bool Driver::Impl::cmdApp(const json& cmd, json& answer, std::string& error) {
    std::string event;
    if (!Args(cmd, error).text("event", event)) return false;
    // These go straight to the engine without running a frame. "quit" here sends the quit
    // notification but leaves the session open; the "quit" command is what ends the session.
    if (event == "pause") engine.applicationPause(true);
    else if (event == "resume") engine.applicationPause(false);
    else if (event == "quit") engine.applicationQuit();
    else if (event == "blur") engine.applicationFocus(false);
    else if (event == "focus") engine.applicationFocus(true);
    else {
        error = "app: event must be pause, resume or quit (or blur, focus), not '" + event + "'";
        return false;
    }
    answer["paused"] = engine.paused();
    return true;
}

bool Driver::Impl::cmdMessage(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::string object, method;
    if (!a.text("object", object) || !a.text("method", method)) return false;
    // Without "arg" an empty Value is sent. The object is looked up first, so that a wrong object
    // name and a wrong method name give different errors.
    Value arg = cmd.contains("arg") ? jsonToValue(cmd["arg"]) : Value();
    if (!engine.Find(object)) {
        error = "message: no active object named '" + object + "'";
        return false;
    }
    if (!engine.sendMessage(object, method, arg)) {
        error = "message: '" + object + "' has no component with the operation '" + method + "'";
        return false;
    }
    (void)answer;
    return true;
}

// --- services ---------------------------------------------------------------------------------------------

bool Driver::Impl::cmdPrefs(const json&, json& answer, std::string&) {
    auto out = json::object();
    for (const auto& [key, e] : prefs().entries()) out[key] = {{"type", prefTypeName(e.type)}, {"value", prefValue(e)}};
    answer["prefs"] = out;
    return true;
}

bool Driver::Impl::cmdSetPref(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::string key, type;
    if (!a.text("key", key) || !a.text("type", type)) return false;
    if (type == "int") {
        std::int64_t v = 0;
        // The range check makes the narrowing below exact: 2147483647 is stored, 2147483648 is
        // refused rather than wrapped.
        if (!a.integer("value", v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
            return false;
        prefs().SetInt(key, static_cast<std::int32_t>(v));
    } else if (type == "float") {
        double v = 0;
        if (!a.number("value", v, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max())) return false;
        prefs().SetFloat(key, static_cast<float>(v));
    } else if (type == "text") {
        std::string v;
        if (!a.text("value", v)) return false;
        prefs().SetString(key, v);
    } else {
        error = "setPref: type must be int, float or text, not '" + type + "'";
        return false;
    }
    // Saved at once, so the file matches what the answer says. If saving fails the command fails,
    // but the new value stays in the store in memory.
    if (!prefs().Save()) {
        error = "setPref: written but not saved to " + prefs().file().string() + " (see the log)";
        return false;
    }
    answer["key"] = key;
    return true;
}

bool Driver::Impl::cmdDeletePref(const json& cmd, json& answer, std::string& error) {
    std::string key;
    if (!Args(cmd, error).text("key", key)) return false;
    // Has to be asked before DeleteKey, after which the key is gone. Deleting a key that was not
    // there is not an error; it answers "existed": false.
    answer["existed"] = prefs().HasKey(key);
    prefs().DeleteKey(key);
    if (!prefs().Save()) {
        error = "deletePref: deleted but not saved to " + prefs().file().string() + " (see the log)";
        return false;
    }
    return true;
}

bool Driver::Impl::cmdLog(const json& cmd, json& answer, std::string& error) {
    // Stays 0 when the command gives no "since", which asks for the lines from the start of what
    // the logger holds.
    std::int64_t since = 0;
    if (!Args(cmd, error).optionalInteger("since", since, 0, std::numeric_limits<std::int64_t>::max())) return false;
    auto lines = json::array();
    for (const auto& l : logger().linesSince(since))
        lines.push_back({{"index", l.index}, {"level", std::string(logLevelName(l.level))}, {"text", l.text}});
    answer["lines"] = lines;
    // Meant to be passed back as "since" next time, so that a script polling the log does not get
    // the same lines twice.
    answer["next"] = logger().nextIndex();
    return true;
}

bool Driver::Impl::cmdSounds(const json&, json& answer, std::string&) {
    auto out = json::array();
    for (const auto& e : takeSoundEvents()) out.push_back({{"op", e.op}, {"source", e.source}, {"action", e.action}});
    answer["sounds"] = out;
    return true;
}

bool Driver::Impl::cmdUrls(const json&, json& answer, std::string&) {
    // A cursor rather than takeOpenedUrls: the device's record stays whole for anything else reading it.
    const auto& opened = engine.device().openedUrls();
    // With 3 seen and 5 in the record, entries 3 and 4 are answered and the cursor becomes 5. If
    // the record has since been emptied and holds 1, then 5 > 1 and reading restarts at 0.
    if (urlsSeen > opened.size()) urlsSeen = 0;  // someone took them; what is there now is new
    auto out = json::array();
    for (std::size_t i = urlsSeen; i < opened.size(); ++i) out.push_back(opened[i]);
    urlsSeen = opened.size();
    answer["urls"] = out;
    return true;
}

bool Driver::Impl::cmdRandom(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::vector<std::int64_t> ints;
    std::vector<double> floats;
    // Both lists are checked before the draw log is taken, so a command refused for a bad list
    // does not lose the draws.
    if (!a.optionalIntegers("ints", ints, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) ||
        !a.optionalNumbers("floats", floats))
        return false;
    // The draws up to now are answered before anything is forced, so a script reads what its last
    // steps drew.
    auto draws = json::array();
    for (const auto& d : gh::random().takeDrawLog()) {
        json range = d.isInt ? json::array({static_cast<std::int64_t>(d.a), static_cast<std::int64_t>(d.b)})
                             : json::array({tidyNumber(d.a), tidyNumber(d.b)});
        json value = d.isInt ? json(static_cast<std::int64_t>(d.value)) : json(tidyNumber(d.value));
        draws.push_back({{"kind", d.isInt ? "int" : "float"}, {"range", range}, {"value", value}, {"forced", d.forced}});
    }
    // Cannot lose digits: optionalIntegers was given the limits of int.
    std::vector<int> forceI(ints.begin(), ints.end());
    std::vector<float> forceF;
    for (double f : floats) forceF.push_back(static_cast<float>(f));
    // An empty or absent list does not touch the values forced earlier, so a plain "random"
    // command only reads the draws and the counts left.
    if (!forceI.empty()) gh::random().forceInts(forceI);
    if (!forceF.empty()) gh::random().forceFloats(forceF);
    answer["draws"] = draws;
    answer["forcedInts"] = gh::random().forcedIntsLeft();
    answer["forcedFloats"] = gh::random().forcedFloatsLeft();
    return true;
}

bool Driver::Impl::cmdClock(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    // Set comes before advance, so one command may give both: set to 10:00:00 with an advance of
    // 3600 answers 11:00:00. If the advance is refused, the set has already taken effect. With
    // neither, the command just reports the clock.
    if (a.has("set")) {
        std::string text;
        if (!a.text("set", text)) return false;
        auto t = parseDateTime(text);
        if (!t) {
            error = "clock: not a local date-time: '" + text + "' (expected YYYY-MM-DDTHH:MM:SS)";
            return false;
        }
        gh::clock().set(*t);
    }
    if (a.has("advance")) {
        double seconds = 0;
        // Negative values are accepted, down to the same limit.
        if (!a.number("advance", seconds, -1e12, 1e12)) return false;
        gh::clock().advance(seconds);
    }
    answer["now"] = formatDateTime(gh::clock().now());
    answer["fake"] = gh::clock().isFake();
    return true;
}

bool Driver::Impl::cmdScreen(const json& cmd, json& answer, std::string& error) {
    Args a(cmd, error);
    std::int64_t w = 0, h = 0;
    if (!a.integer("width", w, 1, 16384) || !a.integer("height", h, 1, 16384)) return false;
    // Only the device's size changes here; canvases are laid out again by the next frame, or by
    // fitCanvases() when a tap comes first. The answer reads the size back from the device.
    engine.device().setScreenSize(static_cast<int>(w), static_cast<int>(h));
    answer["width"] = engine.device().screenWidth();
    answer["height"] = engine.device().screenHeight();
    return true;
}

bool Driver::Impl::cmdDevice(const json&, json& answer, std::string&) {
    const Device& d = engine.device();
    answer["sleepTimeout"] = d.sleepTimeout();
    answer["appIdentifier"] = d.appIdentifier();
    answer["width"] = d.screenWidth();
    answer["height"] = d.screenHeight();
    return true;
}

bool Driver::Impl::cmdScreenshot(const json& cmd, json& answer, std::string& error) {
    std::string file;
    if (!Args(cmd, error).text("file", file)) return false;
    std::string why;
    // Fails with the back end's reason in `why`; the prefix tells the script which command it came
    // from.
    if (!backend.screenshot(file, why)) {
        error = "screenshot: " + why;
        return false;
    }
    answer["file"] = file;
    answer["width"] = engine.device().screenWidth();
    answer["height"] = engine.device().screenHeight();
    return true;
}

bool Driver::Impl::cmdQuit(const json&, json&, std::string&) {
    // Only raises a flag: handle() still builds the answer to this command, and run() writes it
    // before it stops.
    quit = true;
    return true;
}

// --- the session --------------------------------------------------------------------------------------------

Driver::Driver(Engine& engine, HeadlessBackend& backend) : impl_(std::make_unique<Impl>(engine, backend)) {}

// The pointer is borrowed, so the navigator must outlive its use here. Null is allowed, and
// "focus" then answers a null path.
void Driver::setFocus(const FocusNavigator* focus) { impl_->focus = focus; }

bool Driver::Impl::cmdFocus(const json&, json& answer, std::string&) {
    const Button* b = focus ? focus->focused() : nullptr;
    answer["path"] = b ? json(b->gameObject().path()) : json(nullptr);
    return true;
}
Driver::~Driver() = default;

// Answers every command with exactly one line, errors included. Each step runs only while `error`
// is empty, so the first problem found is the one reported.
std::string Driver::handle(std::string_view line) {
    json answer = json::object();
    std::string error;
    json cmd = parseCommand(line, error);
    if (error.empty() && !cmd.is_object()) error = "a command is a JSON object, e.g. {\"cmd\":\"scene\"}";
    // Copied before the name is checked, so that a caller matching answers to requests by id also
    // gets it on an unknown or failing command. A line that does not parse has no id to repeat.
    if (error.empty() && cmd.contains("id")) answer["id"] = cmd["id"];
    std::string name;
    // Leaves its complaint in `error` when "cmd" is missing or is not text, which the next test
    // picks up.
    if (error.empty()) Args(cmd, error).text("cmd", name);
    if (error.empty()) {
        const auto& table = Impl::commands();
        auto it = table.find(name);
        if (it == table.end()) {
            error = "unknown command '" + name + "' (commands: " + joinNames(Impl::commandNames()) + ")";
        } else if ((impl_.get()->*(it->second))(cmd, answer, error)) {
            // The json type here keeps insertion order, so starting a new object puts "ok" first,
            // ahead of the id and the handler's own fields.
            json ok = {{"ok", true}};
            for (auto& [k, v] : answer.items()) ok[k] = v;
            // Passed on only after a command that worked; run() tests it before reading another
            // line.
            quit_ = impl_->quit;
            // An indent of -1 keeps the answer on one line, as the protocol needs. The replace
            // handler swaps invalid UTF-8, say from a file name, for the replacement character
            // where dump would otherwise throw.
            return ok.dump(-1, ' ', false, json::error_handler_t::replace);
        }
        // Covers a handler that returned false without giving a reason, so a failed answer always
        // carries some text.
        if (error.empty()) error = name + " failed";
    }
    // Starts afresh, so fields a handler filled before it failed are left out; only the id is
    // carried over.
    json bad = {{"ok", false}, {"error", error}};
    if (answer.contains("id")) bad["id"] = answer["id"];
    return bad.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Driver::isSkipped(std::string_view line) {
    // '\r' counts as blank, so an empty line from a file with Windows line endings is skipped too.
    // A '#' marks a comment only as the first character after the blanks. Skipped lines get no
    // answer.
    auto first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

// Ends at the end of input or after a successful "quit", whichever comes first.
void Driver::run(std::istream& in, std::FILE* out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        if (isSkipped(line)) continue;
        std::string answer = handle(line);
        std::fputs(answer.c_str(), out);
        std::fputc('\n', out);
        // Without the flush, output to a pipe would sit in the buffer while the program at the
        // other end waits for this answer before sending its next command.
        std::fflush(out);
    }
}

GameObject* Driver::resolve(const Engine& engine, std::string_view path) {
    if (path.empty()) return nullptr;
    // A leading '/' means the full path only: "/Menu/Play" looks up "Menu/Play" and skips the
    // search by name below.
    if (path.front() == '/') return engine.FindPath(path.substr(1));
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // A first part beginning with '#' is left to FindPath, not searched as an object name.
    if (!first.empty() && first.front() != '#') {
        if (GameObject* head = engine.Find(first)) {
            if (slash == std::string_view::npos) return head;
            // "Menu/Play" first finds an object named "Menu" wherever Find sees it, then "Play"
            // below it. If that fails, the whole text is still tried as a full path, so a
            // same-named object elsewhere does not hide the one meant.
            if (GameObject* o = engine.FindBelow(*head, path.substr(slash + 1))) return o;
        }
    }
    return engine.FindPath(path);
}

}  // namespace gh
