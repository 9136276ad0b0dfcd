/*
 * Turns the level resource into LevelStruct entries when the component starts and answers lookups
 * from the static list afterwards. ParseXML loads and parses the resource, appendLevels walks the
 * level elements, and readLevel fills one entry at a time, handing its faults back so that
 * appendLevels can log them with the element's position. An entry joins the list once it has been
 * read completely. Lookups are bounded by reachableLevels, which relies on the count ParseXML
 * records, so with the list still empty a lookup yields nullopt.
 */
#include "progress/LevelsParser.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/core/Log.h"
#include "platform/storage/XmlDocument.h"
#include "progress/GlobalVariables.h"

namespace gh {

std::vector<LevelStruct> LevelsParser::ListOfLevels;
int LevelsParser::levelsOfFirstRead = 0;
std::vector<int> LevelsParser::reportedMissingLevels_;

namespace {

// Where a level element went wrong: the line and what is wrong with it.
struct Fault {
    int line = 0;
    std::string what;
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The eight child elements of a level, in the order they are read.
constexpr std::array<const char*, 8> kChildren = {
    "goal",                  "unlockedItem",          "unlockedTitleWorld1", "unlockedMessageWorld1",
    "unlockedTitleWorld2",   "unlockedMessageWorld2", "unlockedTitleWorld3", "unlockedMessageWorld3"};

// The range of a number and the value that stands for one outside it.
struct Range {
    int min, max;
    bool clamp;  // the nearest bound; otherwise `otherwise`
    int otherwise;
};
// Runs parallel to the first two names in kChildren, so both must keep the same order. A goal of
// -5 becomes 1 and one of 2000000 becomes 1000000, while an unlocked item of 150 becomes 0, since
// the nearest bound would announce an item the file never named.
constexpr std::array<Range, 2> ranges = {
    Range{LevelsParser::kMinGoal, LevelsParser::kMaxGoal, true, 0},
    Range{0, LevelsParser::kMaxUnlockedItem, false, 0},
};

// A number outside its range takes its safe value; the change is noted in `outOfRange`.
void keepInRange(const XmlNode& child, const char* name, int& value, const Range& r, std::vector<Fault>& outOfRange) {
    if (value >= r.min && value <= r.max) return;
    const int kept = r.clamp ? std::clamp(value, r.min, r.max) : r.otherwise;
    // The message quotes the original number, so it has to be built before value is overwritten.
    outOfRange.push_back({child.line(), std::string("<") + name + "> " + std::to_string(value) + " is outside " +
                                            std::to_string(r.min) + ".." + std::to_string(r.max) + ", read as " +
                                            std::to_string(kept)});
    value = kept;
}

// Reads one level element into `out`; false with `fault` filled when it lacks an item or a number
// does not parse. Numbers outside their range are kept at a safe value and noted in `outOfRange`.
bool readLevel(const XmlNode& element, LevelStruct& out, Fault& fault, std::vector<Fault>& outOfRange) {
    std::optional<std::string_view> number = element.attribute("number");
    if (!number) {
        fault = {element.line(), "no \"number\" attribute"};
        return false;
    }
    // The number must parse, but it is not compared with the element's position; lookups go by
    // position alone.
    if (!parseWholeNumber(*number, out.levelNumber)) {
        fault = {element.line(), "number " + inQuotes(*number) + " is not a whole number"};
        return false;
    }
    // Collected by index first, so one loop can check that all eight children are present before
    // the six texts are moved out.
    std::array<std::string, kChildren.size()> texts;
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        XmlNode child = element.child(kChildren[i]);
        if (!child) {
            fault = {element.line(), std::string("no <") + kChildren[i] + "> element"};
            return false;
        }
        texts[i] = child.text();
        // Indexes 0 and 1 are the numeric children; the rest stay as text and may be empty, since
        // only a missing element is a fault.
        if (i < 2) {
            int& target = i == 0 ? out.levelGoal : out.levelUnlockedItem;
            if (!parseWholeNumber(texts[i], target)) {
                fault = {child.line(),
                         std::string("<") + kChildren[i] + "> " + inQuotes(texts[i]) + " is not a whole number"};
                return false;
            }
            keepInRange(child, kChildren[i], target, ranges[i], outOfRange);
        }
    }
    // These indexes mirror the order of kChildren; reordering that array without changing them
    // would put texts into the wrong world.
    out.levelUnlockedTitleWorld1 = std::move(texts[2]);
    out.levelUnlockedMessageWorld1 = std::move(texts[3]);
    out.levelUnlockedTitleWorld2 = std::move(texts[4]);
    out.levelUnlockedMessageWorld2 = std::move(texts[5]);
    out.levelUnlockedTitleWorld3 = std::move(texts[6]);
    out.levelUnlockedMessageWorld3 = std::move(texts[7]);
    return true;
}

std::string levels(int count) { return std::to_string(count) + (count == 1 ? " level" : " levels"); }

// Appends the levels of a parsed document; returns how many were read.
int appendLevels(const XmlDocument& doc, const std::string& fileName) {
    XmlNode root = doc.root();
    if (root.name() != "xml") {
        logDataError(fileName, root.line(),
                     "the document element is <" + std::string(root.name()) + ">, not <xml>; no levels read");
        return 0;
    }
    int read = 0;
    for (const XmlNode& element : doc.select("/xml/level")) {
        LevelStruct level;
        Fault fault;
        std::vector<Fault> outOfRange;
        const bool complete = readLevel(element, level, fault, outOfRange);
        // Range notes are logged before the completeness check, so they are reported even when a
        // later child of the same element ends the reading. The element number is read + 1 because
        // read counts only the levels already accepted: with 4 accepted, the message names element
        // 5.
        for (const Fault& f : outOfRange)
            logDataError(fileName, f.line, "level element " + std::to_string(read + 1) + ": " + f.what);
        if (!complete) {
            logDataError(fileName, fault.line,
                         "level element " + std::to_string(read + 1) + ": " + fault.what +
                             "; reading stops here with " + levels(read) + " read");
            return read;
        }
        LevelsParser::ListOfLevels.push_back(std::move(level));
        ++read;
    }
    int rootLine = root.line();
    // Judged by this read's own count, not the list size, which may include levels from earlier
    // reads.
    if (read == 0)
        logDataError(fileName, rootLine, "no <level> elements under <xml>; no levels read");
    else if (read < LevelsParser::kLevelsPerWorld)
        logDataError(fileName, rootLine,
                     "only " + levels(read) + "; a world needs " + std::to_string(LevelsParser::kLevelsPerWorld));
    return read;
}

// How many entries lookups may reach: the first copy of the table.
int reachableLevels() {
    int size = static_cast<int>(LevelsParser::ListOfLevels.size());
    // With no recorded first read, whatever the list holds is reachable. Otherwise the smaller
    // number wins, so the bound stays inside the vector even if the list is shorter than the
    // recorded count: 60 recorded with 120 entries gives 60, with 10 entries gives 10.
    return LevelsParser::levelsOfFirstRead > 0 ? std::min(LevelsParser::levelsOfFirstRead, size) : size;
}

const std::string& noText() {
    // Static, because callers return this string by reference and it must outlive the call.
    static const std::string empty;
    return empty;
}

}  // namespace

void LevelsParser::describe(Binder<LevelsParser>& b) {
    b.op("ParseXML", &LevelsParser::ParseXML);
    b.classField("ListOfLevels", &LevelsParser::ListOfLevels);
    b.classField("levelsOfFirstRead", &LevelsParser::levelsOfFirstRead);
    b.classField("reportedMissingLevels", &LevelsParser::reportedMissingLevels_);
}

void LevelsParser::Start() { ParseXML(); }

void LevelsParser::ParseXML() {
    std::optional<ResourceSource> source = loadResourceSource(kResourceName);
    if (!source) {
        logger().error(std::string(kResourceName) + ": the level table is missing; no levels read");
        return;
    }
    XmlDocument doc;
    XmlParseError error;
    if (!doc.parse(source->text, error)) {
        logDataError(source->fileName, error.line, "not an XML document (" + error.description + "); no levels read");
        return;
    }
    int read = appendLevels(doc, source->fileName);
    // Set once, by the first read that found a level. A read of 0 levels leaves it at 0, a
    // following one of 60 sets it to 60, and a third grows the list to 120 without moving it.
    if (levelsOfFirstRead == 0 && read > 0) levelsOfFirstRead = static_cast<int>(ListOfLevels.size());
}

std::optional<LevelStruct> LevelsParser::levelEntry(int level) {
    int reachable = reachableLevels();
    // The lower bound is tested before the subtraction, since level 0 would turn into a huge
    // unsigned index. The entry is returned by value, so a later append that reallocates the list
    // cannot invalidate it.
    if (level >= 1 && level <= reachable) return ListOfLevels[static_cast<std::size_t>(level - 1)];
    // The number is remembered before logging, so a caller asking for the same missing level
    // repeatedly produces one error.
    if (std::find(reportedMissingLevels_.begin(), reportedMissingLevels_.end(), level) == reportedMissingLevels_.end()) {
        reportedMissingLevels_.push_back(level);
        logger().error(std::string(kResourceName) + ": no level " + std::to_string(level) + " in the level table (" +
                       levels(reachable) + ")");
    }
    return std::nullopt;
}

std::optional<LevelStruct> LevelsParser::currentLevelEntry() { return levelEntry(GlobalVariables::currentLevel); }

namespace {
// Returns a pointer to one of the caller's strings, so that null can mean an unknown world, as
// distinct from a text that is empty.
const std::string* ofWorld(int worldNumber, const std::string& w1, const std::string& w2, const std::string& w3) {
    switch (worldNumber) {
        case 1: return &w1;
        case 2: return &w2;
        case 0: return &w3;
        default: break;
    }
    logger().error("LevelsParser: no world " + std::to_string(worldNumber) + " (worlds are 1, 2 and 0)");
    return nullptr;
}
}  // namespace

// The result usually refers into `level` itself, so the caller must keep that entry in a variable;
// a reference taken from a temporary copy would dangle.
const std::string& LevelsParser::unlockedTitle(const LevelStruct& level, int worldNumber) {
    const std::string* t = ofWorld(worldNumber, level.levelUnlockedTitleWorld1, level.levelUnlockedTitleWorld2,
                                   level.levelUnlockedTitleWorld3);
    return t ? *t : noText();
}

const std::string& LevelsParser::unlockedMessage(const LevelStruct& level, int worldNumber) {
    const std::string* m = ofWorld(worldNumber, level.levelUnlockedMessageWorld1, level.levelUnlockedMessageWorld2,
                                   level.levelUnlockedMessageWorld3);
    return m ? *m : noText();
}

}  // namespace gh
