/*
 * Converts the star record between its stored text and three worlds of per-level entries,
 * repairing damaged text on the way in. read splits the text into world parts and passes each to
 * readWorld, which always yields a full world and describes its changes in a shared repairs
 * string. initialWorld, joinWorld and build go the other way and write entries as given, without
 * checking them. An entry is -1 for a locked level or 0 to 3 for an open one.
 */
#include "progress/StarRecord.h"

#include <charconv>
#include <optional>

namespace gh {

namespace {

constexpr const char* kWorldNames[StarRecord::kWorlds] = {"world 1", "world 2", "world 3"};
// Bad entries named one by one per world before the rest are only counted: a record full of garbage
// still gives a readable report.
constexpr int kNamedBadEntries = 5;
constexpr std::size_t kQuoteLength = 40;

// Keeps empty pieces: n separators give n + 1 pieces, so "a,,b" split at ',' gives "a", "" and
// "b", and an empty text gives one empty piece. The pieces are views into `text`, which must
// outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(begin));
            return out;
        }
        out.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

// The range from tab to carriage return also covers newline, vertical tab and form feed, whatever
// the locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string quoted(std::string_view text) {
    if (text.size() <= kQuoteLength) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, kQuoteLength)) + "...'";
}

void note(std::string& repairs, const std::string& what) {
    if (!repairs.empty()) repairs += "; ";
    repairs += what;
}

// Both arguments are zero-based; index 0 is reported as level 1.
std::string levelName(int world, int index) {
    return std::string(kWorldNames[world]) + ", level " + std::to_string(index + 1);
}

// One world part read into 60 valid entries; what had to change goes to `repairs`.
StarRecord::World readWorld(int world, std::optional<std::string_view> part, std::string& repairs) {
    constexpr int n = StarRecord::kLevelsPerWorld;
    std::vector<std::string_view> raw;
    // In both of these cases raw stays empty, so the fill-in loop below produces a fresh world:
    // "0" followed by "-1" throughout.
    if (!part) {
        note(repairs, std::string(kWorldNames[world]) + ": missing, starts afresh");
    } else if (part->empty()) {
        note(repairs, std::string(kWorldNames[world]) + ": empty, starts afresh");
    } else {
        raw = split(*part, StarRecord::kEntrySeparator);
        const int count = static_cast<int>(raw.size());
        if (count < n) {
            note(repairs, std::string(kWorldNames[world]) + ": " + std::to_string(count) + " entries instead of " +
                              std::to_string(n));
        } else if (count > n) {
            // The views share the part's buffer, so the pointer difference is the offset of entry
            // 61. It must be taken before the resize removes that entry.
            std::string_view dropped = part->substr(static_cast<std::size_t>(raw[n].data() - part->data()));
            note(repairs, std::string(kWorldNames[world]) + ": " + std::to_string(count) + " entries instead of " +
                              std::to_string(n) + ", dropped after level 60: " + quoted(dropped));
            raw.resize(n);
        }
    }

    // Read what can be read; nullopt marks an entry to be worked out from its neighbours.
    std::vector<std::optional<int>> value(n);
    int badEntries = 0;
    for (int i = 0; i < static_cast<int>(raw.size()); ++i) {
        int v = 0;
        if (StarRecord::entryValue(raw[i], v)) {
            value[i] = v;
            // A readable entry in another spelling, such as " +2", keeps its value but is noted,
            // as it will be written back as "2".
            if (raw[i] != std::to_string(v))
                note(repairs, levelName(world, i) + ": " + quoted(raw[i]) + " written as '" + std::to_string(v) + "'");
        } else if (++badEntries <= kNamedBadEntries) {
            note(repairs, levelName(world, i) + ": " + quoted(raw[i]) + " is not a star entry");
        }
    }
    if (badEntries > kNamedBadEntries)
        note(repairs, std::string(kWorldNames[world]) + ": " + std::to_string(badEntries - kNamedBadEntries) +
                          " more entries that are not star entries");

    // A level the player has reached stays open: a later open level proves it as much as a won one
    // before it does.
    std::vector<bool> laterOpen(n + 1, false);
    // Filled from the end, so laterOpen[i] tells whether entry i or one after it was read as open.
    // The extra last element stays false and lets the loop below look at i + 1 for the final
    // level.
    for (int i = n - 1; i >= 0; --i) laterOpen[i] = laterOpen[i + 1] || (value[i] && *value[i] != -1);

    StarRecord::World out(n);
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        int v;
        if (value[i]) {
            v = *value[i];
        } else {
            // An unreadable entry opens if the level before it has a star or a later one is open.
            // Between 1 and -1 it becomes 0, between 0 and 2 also 0, but between 0 and -1 it
            // becomes -1. A filled-in 0 has no star, so it does not open the next gap.
            const bool reached = i == 0 || previous >= 1 || laterOpen[i + 1];
            v = reached ? 0 : -1;
        }
        if (i == 0 && v == -1) {
            note(repairs, levelName(world, 0) + ": locked, opened (the first level is always open)");
            v = 0;
        }
        out[i] = std::to_string(v);
        previous = v;
    }
    return out;
}

}  // namespace

StarRecord::World StarRecord::initialWorld() {
    World w(kLevelsPerWorld, "-1");
    w[0] = "0";
    return w;
}

std::string StarRecord::initial() {
    const World w = initialWorld();
    return build(w, w, w);
}

std::string StarRecord::joinWorld(const World& world) {
    std::string out;
    for (std::size_t i = 0; i < world.size(); ++i) {
        if (i) out += kEntrySeparator;
        out += world[i];
    }
    return out;
}

std::string StarRecord::build(const World& world1, const World& world2, const World& world3) {
    // Separators stand only between parts, so splitting the result gives three parts again.
    return joinWorld(world1) + kWorldSeparator + joinWorld(world2) + kWorldSeparator + joinWorld(world3);
}

StarRecord::Read StarRecord::read(std::string_view text) {
    Read r;
    std::vector<std::string_view> parts = split(text, kWorldSeparator);
    if (parts.size() > kWorlds) {
        // Offset of the fourth part, so the note quotes everything after the third world,
        // separators included.
        std::string_view dropped = text.substr(static_cast<std::size_t>(parts[kWorlds].data() - text.data()));
        note(r.repairs, std::to_string(parts.size()) + " world parts instead of 3, dropped after the third: " +
                            quoted(dropped));
    }
    for (int w = 0; w < kWorlds; ++w) {
        std::optional<std::string_view> part;
        // A part the text lacks stays nullopt, which readWorld reports as missing rather than
        // empty. An empty text therefore gives one empty world and two missing ones.
        if (w < static_cast<int>(parts.size())) part = parts[w];
        r.worlds[w] = readWorld(w, part, r.repairs);
    }
    return r;
}

// Accepts one whole number from -1 to 3 with optional surrounding space and sign; `value` is
// written only on success.
bool StarRecord::entryValue(std::string_view entry, int& value) {
    while (!entry.empty() && isSpace(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && isSpace(entry.back())) entry.remove_suffix(1);
    // from_chars takes a minus but no plus, so the plus is removed here. A second sign is refused,
    // or "+-1" would pass as -1.
    if (!entry.empty() && entry.front() == '+') {
        entry.remove_prefix(1);
        if (!entry.empty() && (entry.front() == '+' || entry.front() == '-')) return false;
    }
    if (entry.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), v);
    // Rejects overflow as well as trailing characters: "2x" parses as 2 but stops before the end.
    if (ec != std::errc() || end != entry.data() + entry.size()) return false;
    if (v < -1 || v > 3) return false;
    value = v;
    return true;
}

}  // namespace gh
