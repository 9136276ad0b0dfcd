/*
 * Turns XML controller files into immutable AnimationController objects and samples their tracks.
 * A load by name finds the file in the anim data folder, returns the cached controller while the
 * file's time and size are unchanged, and otherwise runs AnimationParser over the text. The parser
 * reads bools and states first, then resolves the names that refer to them, and stops at the first
 * error with file, line and message. Sampling relies on what the parser enforces: tracks have at
 * least one key, key times never go backwards, and a track's values have equal width.
 */
#include "platform/anim/AnimationController.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"

namespace gh {

namespace {

// The parser looks properties up by these names and animPropertyName maps them back for messages.
// The array size is written out, so a new property needs both an entry here and a higher count.
constexpr std::array<std::pair<AnimProperty, std::string_view>, 11> kPropertyNames{{
    {AnimProperty::Position, "position"},
    {AnimProperty::LocalPosition, "localPosition"},
    {AnimProperty::Scale, "scale"},
    {AnimProperty::Rotation, "rotation"},
    {AnimProperty::Color, "color"},
    {AnimProperty::Alpha, "alpha"},
    {AnimProperty::Fade, "fade"},
    {AnimProperty::Fill, "fill"},
    {AnimProperty::Active, "active"},
    {AnimProperty::Sprite, "sprite"},
    {AnimProperty::Enabled, "enabled"},
}};

// Line numbers of offsets into one text. The parser asks in file order (a line for every track, event
// and transition), so each count goes on from the offset asked before instead of from the start:
// the text is read once for its lines, not once a node.
class LineCounter {
public:
    // Keeps a view, not a copy: the text must outlive the counter.
    explicit LineCounter(std::string_view source) : source_(source) {}
    int lineAt(std::ptrdiff_t offset) {
        if (offset < 0) return 0;
        const std::ptrdiff_t at = std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(source_.size()));
        if (at < counted_) {
            counted_ = 0;
            line_ = 1;
        }
        line_ += static_cast<int>(std::count(source_.begin() + counted_, source_.begin() + at, '\n'));
        counted_ = at;
        return line_;
    }

private:
    std::string_view source_;
    std::ptrdiff_t counted_ = 0;
    int line_ = 1;
};

// The result is a view into the same characters, valid only as long as they are. Text of nothing
// but blanks comes back empty, which callers use to detect a missing name or condition.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Number counts a key value may have, per property.
std::vector<int> allowedWidths(AnimProperty p) {
    // readValue handles Color, Sprite, Active and Enabled before it asks for widths, so in
    // practice the default serves the single-number properties such as Rotation and Fill.
    switch (p) {
        case AnimProperty::Position: return {2};
        case AnimProperty::LocalPosition: return {2, 3};
        case AnimProperty::Scale: return {1, 2, 3};
        case AnimProperty::Color: return {4};
        default: return {1};
    }
}

bool takesComponentType(AnimProperty p) {
    return p == AnimProperty::Color || p == AnimProperty::Alpha || p == AnimProperty::Fade ||
           p == AnimProperty::Enabled;
}

// "0.25" rather than "0.250000".
std::string seconds(float s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

// A parsed controller with the file time and size seen just before its text was read. loadFile
// reuses it only while both still match.
struct CacheEntry {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const AnimationController> controller;
};

// A function-local static, built on first use, so it is ready even if a controller is loaded
// during static initialisation.
std::map<std::string, CacheEntry, std::less<>>& cache() {
    static std::map<std::string, CacheEntry, std::less<>> c;
    return c;
}

}  // namespace

std::string AnimationError::text() const { return file + ":" + std::to_string(line) + ": " + message; }

std::string_view animPropertyName(AnimProperty p) {
    for (const auto& [prop, name] : kPropertyNames)
        if (prop == p) return name;
    return "?";
}

// Values of these properties switch at a key instead of blending. The parser gives their keys
// Ease::Step whatever ease the file names.
bool isStepProperty(AnimProperty p) {
    return p == AnimProperty::Active || p == AnimProperty::Sprite || p == AnimProperty::Enabled;
}

// Index of the last key at or before t, or -1 before the first key. The epsilon lets a time that
// falls just short of a key through rounding still reach it. Among keys with the same time the
// last wins, and the early break depends on keys being in time order.
int AnimTrack::keyAt(float t) const {
    int found = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time > t + kAnimTimeEpsilon) break;
        found = static_cast<int>(i);
    }
    return found;
}

// Blends the two keys around t, and holds the first or last value outside their range. With keys
// 10 at 0 s and 20 at 2 s and linear ease, t = 0.5 gives u = 0.25 and the value 12.5. A track
// without keys gives zeros.
std::array<float, 4> AnimTrack::numbersAt(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // keys.front().time < t < keys.back().time: the segment a → b with a.time <= t < b.time exists.
    auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    // upper_bound skips every key at or before t, so b is strictly later than a and the division
    // below can't be by zero, even where two keys share a time.
    const AnimKey& b = *after;
    const AnimKey& a = *(after - 1);
    const float u = applyEase(a.ease, (t - a.time) / (b.time - a.time));
    std::array<float, 4> out{};
    // Only the track's width is blended; the remaining numbers stay 0.
    for (int i = 0; i < width; ++i) out[i] = lerp(a.value[i], b.value[i], u);
    return out;
}

// The index returned is what transitions, next states and the default state store, so states must
// keep their order once read. The match is exact and case-sensitive; -1 means no such state.
int AnimationController::findState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Same contract as findState, for the bools that transition conditions refer to.
int AnimationController::findParam(std::string_view name) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reads one controller document into an AnimationController; stops at the first error.
class AnimationParser {
public:
    // Only the last part of the path is kept, for messages and for the controller's name. The
    // source text and the error object are held by reference and must outlive the parser.
    AnimationParser(std::string_view source, std::string_view fileName, AnimationError& error)
        : source_(source), file_(std::filesystem::path(fileName).filename().string()), error_(error) {}

    std::shared_ptr<const AnimationController> run() {
        pugi::xml_document doc;
        // load_buffer parses its own copy, so source_ stays unchanged and can still be used to
        // count lines.
        pugi::xml_parse_result res = doc.load_buffer(source_.data(), source_.size());
        if (!res) {
            setError(lines_.lineAt(res.offset), std::string("XML: ") + res.description());
            return nullptr;
        }
        // Filled through the raw pointer ctl_ while still mutable, then returned as const. On an
        // error null is returned instead, so a half-read controller never gets out.
        auto ctl = std::make_shared<AnimationController>();
        ctl_ = ctl.get();
        // The name comes from the file: "Chef.xml" gives "Chef". readController then checks a
        // written name against it.
        ctl_->name_ = std::filesystem::path(file_).stem().string();
        pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) != "controller") {
            fail(root, "the root element is <" + std::string(root.name()) + ">, not <controller>");
            return nullptr;
        }
        if (!readController(root)) return nullptr;
        return ctl;
    }

private:
    // A state's "next" may name a state further down the file, so it is kept until all states are
    // read. The state is held by index because states_ may reallocate as it grows; the node is
    // kept so that an error can point at its line.
    struct PendingNext {
        int state;
        std::string name;
        pugi::xml_node node;
    };

    // Returns false in every case, so that a reader can record the error and leave with a single
    // "return fail(...)".
    bool fail(const pugi::xml_node& node, std::string message) {
        setError(lines_.lineAt(node.offset_debug()), std::move(message));
        return false;
    }
    void setError(int line, std::string message) {
        error_.file = file_;
        error_.line = line;
        error_.message = std::move(message);
    }

    // Unknown attributes are errors, so a misspelt "lenght" is reported rather than silently
    // leaving the default in force.
    bool onlyAttributes(const pugi::xml_node& node, std::initializer_list<std::string_view> allowed,
                        const std::string& where) {
        for (const auto& a : node.attributes())
            if (std::find(allowed.begin(), allowed.end(), std::string_view(a.name())) == allowed.end())
                return fail(node, "unknown attribute '" + std::string(a.name()) + "' of <" + node.name() + ">" + where);
        return true;
    }

    // Parsed as double and narrowed to float. On a bad number, out keeps its value.
    bool number(const pugi::xml_node& node, const char* attr, float& out, const std::string& where) {
        double d = 0;
        std::string_view text = node.attribute(attr).as_string();
        if (!parseFloat(text, d)) return fail(node, "bad number '" + std::string(text) + "' for '" + attr + "'" + where);
        out = static_cast<float>(d);
        return true;
    }

    // Callers test first that an optional attribute is present, so an absent one keeps the default
    // already in out.
    bool flag(const pugi::xml_node& node, const char* attr, bool& out, const std::string& where) {
        std::string_view text = node.attribute(attr).as_string();
        if (!parseBool(text, out)) return fail(node, "bad bool '" + std::string(text) + "' for '" + attr + "'" + where);
        return true;
    }

    // The order of passes matters: bools and states first, then next states, then transitions,
    // then the default state. This lets the elements stand in any order in the file, since names
    // are looked up only once everything they may refer to is known.
    bool readController(const pugi::xml_node& root) {
        if (!onlyAttributes(root, {"name", "default"}, "")) return false;
        // The name attribute may be left out, but if written it must equal the file name without
        // its extension.
        if (auto n = root.attribute("name"); n && ctl_->name_ != n.as_string())
            return fail(root, "controller name '" + std::string(n.as_string()) + "' differs from its file '" + file_ + "'");
        for (const auto& child : root.children()) {
            // Text and other non-element nodes between the elements are passed over.
            if (child.type() != pugi::node_element) continue;
            std::string_view tag = child.name();
            bool ok = tag == "bool"         ? readBool(child)
                      : tag == "state"      ? readState(child)
                      : tag == "transition" ? true  // after every state is known
                                            : fail(child, "unknown element <" + std::string(tag) + ">");
            if (!ok) return false;
        }
        if (ctl_->states_.empty()) return fail(root, "controller '" + ctl_->name_ + "' has no state");
        for (const auto& p : pendingNext_) {
            int target = ctl_->findState(p.name);
            if (target < 0)
                return fail(p.node, "unknown next state '" + p.name + "' of state '" + ctl_->states_[p.state].name + "'");
            // Runs before any transition is read, and a state may name itself, since by now it is
            // in states_ too.
            ctl_->states_[p.state].next = target;
        }
        for (const auto& t : root.children("transition"))
            if (!readTransition(t)) return false;
        // Without the attribute, defaultState_ keeps its initial value. A written but empty one is
        // an error, because no state can have an empty name.
        if (auto d = root.attribute("default")) {
            ctl_->defaultState_ = ctl_->findState(d.as_string());
            if (ctl_->defaultState_ < 0) return fail(root, "unknown default state '" + std::string(d.as_string()) + "'");
        }
        return true;
    }

    // Names must be present and unique, because findParam returns the first match and a second
    // bool of the same name could never be reached.
    bool readBool(const pugi::xml_node& node) {
        if (!onlyAttributes(node, {"name", "default"}, "")) return false;
        AnimParam p;
        p.name = node.attribute("name").as_string();
        if (p.name.empty()) return fail(node, "a <bool> needs a name");
        if (ctl_->findParam(p.name) >= 0) return fail(node, "bool '" + p.name + "' is declared twice");
        if (node.attribute("default") && !flag(node, "default", p.defaultValue, " of bool '" + p.name + "'"))
            return false;
        ctl_->params_.push_back(std::move(p));
        return true;
    }

    // Reads one state into a local and appends it only when all of it is valid. The length is
    // settled before the loop check, and the state's index is taken just before the append.
    bool readState(const pugi::xml_node& node) {
        AnimState st;
        st.name = node.attribute("name").as_string();
        if (st.name.empty()) return fail(node, "a <state> needs a name");
        const std::string where = " in state '" + st.name + "'";
        if (!onlyAttributes(node, {"name", "length", "loop", "motion", "next"}, where)) return false;
        if (ctl_->findState(st.name) >= 0) return fail(node, "state '" + st.name + "' is declared twice");
        const bool hasLength = static_cast<bool>(node.attribute("length"));
        if (hasLength) {
            if (!number(node, "length", st.length, where)) return false;
            if (st.length < 0) return fail(node, "negative length" + where);
        } else {
            // Key and event times are checked against the length while they are read, so without a
            // written length the limit has to be out of reach until latestTime can replace it.
            st.length = 1e9f;  // no bound while reading; set to the latest time below
        }
        if (node.attribute("loop") && !flag(node, "loop", st.loop, where)) return false;
        if (node.attribute("motion") && !flag(node, "motion", st.motion, where)) return false;
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view tag = child.name();
            bool ok = tag == "track"   ? readTrack(child, st, where)
                      : tag == "event" ? readEvent(child, st, where)
                                       : fail(child, "unknown element <" + std::string(tag) + ">" + where);
            if (!ok) return false;
        }
        // With keys at 0 and 0.5 s and an event at 0.8 s, the length becomes 0.8.
        if (!hasLength) st.length = latestTime(st);
        // Checked after the length is derived, so a loop without a written length whose keys all
        // sit at 0 is refused as well.
        if (st.loop && st.length <= 0) return fail(node, "a looping state needs a length above 0" + where);
        // Events may be written in any order. The stable sort keeps those at the same time in file
        // order.
        std::stable_sort(st.events.begin(), st.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        const int index = static_cast<int>(ctl_->states_.size());
        // An empty next counts as none.
        if (auto n = node.attribute("next"); n && *n.as_string()) {
            if (st.loop) return fail(node, "a looping state never ends, so it cannot have a next state" + where);
            pendingNext_.push_back(PendingNext{index, n.as_string(), node});
        }
        ctl_->states_.push_back(std::move(st));
        return true;
    }

    // The last key is a track's latest because readKey refuses backward times, and back() is valid
    // because readTrack refuses a track without keys. A state with neither tracks nor events gives
    // 0.
    static float latestTime(const AnimState& st) {
        float latest = 0;
        for (const auto& t : st.tracks) latest = std::max(latest, t.keys.back().time);
        for (const auto& e : st.events) latest = std::max(latest, e.time);
        return latest;
    }

    // Shared by keys and events. A time must be present, not negative, and no later than the
    // state's end, with a small allowance for rounding. The message quotes the time as written in
    // the file.
    bool readTime(const pugi::xml_node& node, const AnimState& st, float& t, const std::string& where) {
        if (!node.attribute("t")) return fail(node, "<" + std::string(node.name()) + "> needs a time 't'" + where);
        if (!number(node, "t", t, where)) return false;
        if (t < 0) return fail(node, "negative time" + where);
        if (t > st.length + kAnimTimeEpsilon)
            return fail(node, "time " + std::string(node.attribute("t").as_string()) + " is past the end of the state (" +
                                  seconds(st.length) + " s)" + where);
        return true;
    }

    // Splits the text at the first colon: "enabled:Image" gives the property "enabled" and the
    // component type "Image". Which types are accepted depends on the property, so the name is
    // resolved first.
    bool readProperty(const pugi::xml_node& node, AnimTrack& track, const std::string& where) {
        std::string_view text = node.attribute("property").as_string();
        std::string_view base = text.substr(0, text.find(':'));
        if (text.find(':') != std::string_view::npos) track.componentType = text.substr(text.find(':') + 1);
        bool known = false;
        for (const auto& [p, name] : kPropertyNames)
            if (name == base) {
                track.property = p;
                known = true;
            }
        if (!known) return fail(node, "unknown property '" + std::string(text) + "'" + where);
        const std::string& type = track.componentType;
        if (track.property == AnimProperty::Enabled) {
            if (type.empty()) return fail(node, "property 'enabled' needs a component type ('enabled:Image')" + where);
            // Looked up in the registry at parse time, so component types must be registered
            // before a controller that names them is loaded.
            if (!TypeRegistry::instance().has(type))
                return fail(node, "unknown component type '" + type + "' in property '" + std::string(text) + "'" + where);
        } else if (takesComponentType(track.property)) {
            // The type may be left out here; only 'enabled' must have one.
            if (!type.empty() && type != "Image" && type != "Text")
                return fail(node, "property '" + std::string(text) + "' takes ':Image' or ':Text'" + where);
        } else if (text.find(':') != std::string_view::npos) {
            return fail(node, "property '" + std::string(base) + "' takes no component type" + where);
        }
        return true;
    }

    // Builds the track in a local and adds it to the state only when every key is valid. The
    // track's ease is settled before the keys are read, since each key starts out with it.
    bool readTrack(const pugi::xml_node& node, AnimState& st, const std::string& stateWhere) {
        AnimTrack track;
        track.line = lines_.lineAt(node.offset_debug());
        track.path = node.attribute("path").as_string();
        const std::string where = " (track '" + std::string(node.attribute("property").as_string()) + "' of '" +
                                  track.path + "')" + stateWhere;
        if (!onlyAttributes(node, {"path", "property", "ease", "optional"}, where)) return false;
        if (!readProperty(node, track, stateWhere)) return false;
        Ease ease = isStepProperty(track.property) ? Ease::Step : Ease::Linear;
        if (auto e = node.attribute("ease")) {
            // The ease name is checked even for a step property, though it is then not applied.
            auto parsed = easeFromName(e.as_string());
            if (!parsed) return fail(node, "unknown ease '" + std::string(e.as_string()) + "'" + where);
            if (!isStepProperty(track.property)) ease = *parsed;
        }
        if (node.attribute("optional") && !flag(node, "optional", track.optional, where)) return false;
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "key")
                return fail(child, "unknown element <" + std::string(child.name()) + ">" + where);
            if (!readKey(child, st, track, ease, where)) return false;
        }
        if (track.keys.empty()) return fail(node, "a track needs at least one key" + where);
        st.tracks.push_back(std::move(track));
        return true;
    }

    // Adds one key, keeping the track's two rules: times never go backwards, and all values have
    // as many numbers as the first.
    bool readKey(const pugi::xml_node& node, const AnimState& st, AnimTrack& track, Ease trackEase,
                 const std::string& where) {
        if (!onlyAttributes(node, {"t", "v", "ease"}, where)) return false;
        AnimKey key;
        if (!readTime(node, st, key.time, where)) return false;
        // Equal times are allowed; two keys at one time make the value jump there.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            return fail(node, "key at " + std::string(node.attribute("t").as_string()) + " s comes before the previous key" +
                                  where);
        key.ease = trackEase;
        // A key's own ease overrides the track's and shapes the segment from this key to the next,
        // as numbersAt takes the ease of the earlier key. On step properties the attribute is not
        // read.
        if (auto e = node.attribute("ease"); e && !isStepProperty(track.property)) {
            auto parsed = easeFromName(e.as_string());
            if (!parsed) return fail(node, "unknown ease '" + std::string(e.as_string()) + "'" + where);
            key.ease = *parsed;
        }
        if (!node.attribute("v")) return fail(node, "a key needs a value 'v'" + where);
        std::string_view text = node.attribute("v").as_string();
        int width = 0;
        if (!readValue(node, text, track.property, key, width, where)) return false;
        // The first key sets the width. If it gives scale as one number, a later key with two is
        // refused, since numbersAt blends number by number.
        if (track.keys.empty()) track.width = width;
        else if (width != track.width)
            return fail(node, "key value '" + std::string(text) + "' has " + std::to_string(width) +
                                  " numbers, the track's first key " + std::to_string(track.width) + where);
        track.keys.push_back(std::move(key));
        return true;
    }

    // Fills key.text for sprites and key.value for everything else, and reports how many numbers
    // were given. Sprites and bools report 1, so that readKey's width check holds for them too.
    bool readValue(const pugi::xml_node& node, std::string_view text, AnimProperty p, AnimKey& key, int& width,
                   const std::string& where) {
        const std::string bad = "bad value '" + std::string(text) + "' for property '" +
                                std::string(animPropertyName(p)) + "'" + where;
        if (p == AnimProperty::Sprite) {
            key.text = trimmed(text);
            width = 1;
            return true;
        }
        if (p == AnimProperty::Active || p == AnimProperty::Enabled) {
            bool b = false;
            if (!parseBool(text, b)) return fail(node, bad);
            // Bools are stored as 1 or 0 in the first number, so they share the storage of numeric
            // keys.
            key.value[0] = b ? 1.f : 0.f;
            width = 1;
            return true;
        }
        if (p == AnimProperty::Color) {
            Color c;
            if (!parseColor(text, c)) return fail(node, bad);
            key.value = {c.r, c.g, c.b, c.a};
            width = 4;
            return true;
        }
        std::vector<float> numbers;
        const auto widths = allowedWidths(p);
        if (!parseFloats(text, numbers) ||
            std::find(widths.begin(), widths.end(), static_cast<int>(numbers.size())) == widths.end())
            return fail(node, bad);
        // Fits in key.value, which holds four: the widths accepted above are three at most.
        std::copy(numbers.begin(), numbers.end(), key.value.begin());
        width = static_cast<int>(numbers.size());
        return true;
    }

    // The operation must not be blank, but its name is not checked against anything here. Without
    // "arg" the event keeps its default argument, while an empty "arg" gives an empty string.
    bool readEvent(const pugi::xml_node& node, AnimState& st, const std::string& where) {
        if (!onlyAttributes(node, {"t", "op", "arg"}, where)) return false;
        AnimEvent ev;
        ev.line = lines_.lineAt(node.offset_debug());
        ev.op = trimmed(node.attribute("op").as_string());
        if (ev.op.empty()) return fail(node, "an <event> needs an operation 'op'" + where);
        if (!readTime(node, st, ev.time, " (event '" + ev.op + "')" + where)) return false;
        if (auto a = node.attribute("arg")) ev.arg = Value(std::string(a.as_string()));
        st.events.push_back(std::move(ev));
        return true;
    }

    // Called only after all bools and states are known, and turns their names into indices.
    // Transitions are stored in file order.
    bool readTransition(const pugi::xml_node& node) {
        if (!onlyAttributes(node, {"from", "to", "when"}, " in a transition")) return false;
        AnimTransition tr;
        tr.line = lines_.lineAt(node.offset_debug());
        std::string from = node.attribute("from").as_string(), to = node.attribute("to").as_string();
        if (from.empty()) return fail(node, "a transition needs 'from' (a state or '*')");
        // The index is assigned inside the condition. With '*' the lookup is skipped and tr.from
        // keeps its default.
        if (from != "*" && (tr.from = ctl_->findState(from)) < 0)
            return fail(node, "unknown state '" + from + "' in a transition");
        if ((tr.to = ctl_->findState(to)) < 0) return fail(node, "unknown state '" + to + "' in a transition");
        std::string_view when = node.attribute("when").as_string();
        if (trimmed(when).empty()) return fail(node, "a transition needs a condition 'when'");
        // Splits the condition at each '&'. "!Open & Ready" gives two entries: Open with expected
        // set to false, then Ready with the default. Blanks around names and after '!' are
        // dropped.
        while (true) {
            size_t amp = when.find('&');
            std::string_view part = trimmed(when.substr(0, amp));
            AnimCondition c;
            if (!part.empty() && part.front() == '!') {
                c.expected = false;
                part = trimmed(part.substr(1));
            }
            // An empty part, as after a trailing '&', also ends here, because no bool has an empty
            // name.
            if ((c.param = ctl_->findParam(part)) < 0)
                return fail(node, "unknown bool '" + std::string(part) + "' in the condition of a transition to '" + to + "'");
            tr.when.push_back(c);
            if (amp == std::string_view::npos) break;
            when.remove_prefix(amp + 1);
        }
        ctl_->transitions_.push_back(std::move(tr));
        return true;
    }

    std::string_view source_;
    // Built from source_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    LineCounter lines_{source_};
    std::string file_;
    AnimationError& error_;
    // Points to the controller that run() owns, and is set before any reader is called.
    AnimationController* ctl_ = nullptr;
    std::vector<PendingNext> pendingNext_;
};

std::shared_ptr<const AnimationController> AnimationController::parse(std::string_view xml, std::string_view fileName,
                                                                      AnimationError& error) {
    return AnimationParser(xml, fileName, error).run();
}

// Returns the cached controller if the file is unchanged, otherwise reads and parses it again.
// Null means that error has been filled in.
std::shared_ptr<const AnimationController> AnimationController::loadFile(const std::filesystem::path& file,
                                                                         AnimationError& error) {
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(file, ec);
    // Asks for the size only if the time could be read, so the first failure stays in ec.
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) {
        error = AnimationError{file.filename().string(), 0, "no controller file " + file.string()};
        return nullptr;
    }
    // Normalised as text, so "anim/./Chef.xml" and "anim/Chef.xml" share one entry.
    const std::string key = file.lexically_normal().string();
    if (auto it = cache().find(key); it != cache().end() && it->second.modified == modified && it->second.size == size)
        return it->second.controller;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that couldn't be opened. An empty file gets past this and fails in the XML
    // parser instead.
    if (!in) {
        error = AnimationError{file.filename().string(), 0, "controller file couldn't be read: " + file.string()};
        return nullptr;
    }
    auto ctl = parse(text.str(), file.filename().string(), error);
    // The time and size are those from before the read, so a file changed in between no longer
    // matches and is read again next time. Failures are not cached: each load of a broken file
    // parses it and reports the error again.
    if (ctl) cache()[key] = CacheEntry{modified, size, ctl};
    else cache().erase(key);
    return ctl;
}

// Takes a bare name: "Chef" becomes Chef.xml in the engine's anim data folder. Without an engine
// that folder is unknown, so the load fails with an error.
std::shared_ptr<const AnimationController> AnimationController::load(std::string_view name, AnimationError& error) {
    if (!Engine::exists()) {
        error = AnimationError{std::string(name) + ".xml", 0, "no engine is running to find data/anim"};
        return nullptr;
    }
    return loadFile(engine().dataPath("anim") / (std::string(name) + ".xml"), error);
}

// Drops only the cache's own references. Controllers still held elsewhere stay alive, and the next
// load parses the file again.
void AnimationController::clearCache() { cache().clear(); }

// Loads the controller that a scene field names. A blank name clears the reference and counts as
// success; a value that is neither null nor text is refused.
bool FieldTraits<ControllerRef>::fromValue(const Value& v, ControllerRef& out, const FieldContext&, std::string& err) {
    if (!v.isNull() && !v.isString()) {
        err = "expected a controller name, not " + v.describe();
        return false;
    }
    const std::string name(trimmed(v.asString()));
    if (name.empty()) {
        out = ControllerRef{};
        return true;
    }
    AnimationError e;
    auto ctl = AnimationController::load(name, e);
    if (!ctl) {
        err = e.text();
        logger().error("Animation controller '" + name + "' couldn't be loaded: " + err);
        // The error is both logged and passed back in err, and out keeps what it held.
        return false;
    }
    out = ControllerRef{name, std::move(ctl)};
    return true;
}

}  // namespace gh
