#include "progress/LevelsParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/Binder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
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

// The resource as the engine reads it, and the file name messages give for it. The extensions are
// tried in the order Engine::resourceText tries them, so the name is the file that was read.
struct Source {
    std::string fileName;
    std::string text;
};

std::optional<Source> loadSource(std::string_view resource) {
    std::optional<std::string> text = engine().resourceText(resource);
    if (!text) return std::nullopt;
    std::string fileName(resource);
    for (std::string_view ext : {".xml", ".txt", ""}) {
        auto file = engine().resourceFile(resource, ext);
        if (file && !std::filesystem::is_directory(*file)) {
            fileName += ext;
            break;
        }
    }
    return Source{std::move(fileName), std::move(*text)};
}

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

int lineOf(const std::string& text, const pugi::xml_node& node) { return lineOf(text, node.offset_debug()); }

void appendText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        else if (c.type() == pugi::node_element) appendText(c, out);
    }
}

// The whole text content of an element: its own and its descendants' text, in document order.
std::string innerText(const pugi::xml_node& node) {
    std::string out;
    appendText(node, out);
    return out;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal 32-bit integer with optional surrounding white space and one leading sign.
bool parseWholeNumber(std::string_view s, int& out) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The eight child elements of a level, in the order they are read.
constexpr std::array<const char*, 8> kChildren = {
    "goal",                  "unlockedItem",          "unlockedTitleWorld1", "unlockedMessageWorld1",
    "unlockedTitleWorld2",   "unlockedMessageWorld2", "unlockedTitleWorld3", "unlockedMessageWorld3"};

// Reads one level element into `out`; false with `fault` filled when it lacks an item or a number
// does not parse.
bool readLevel(const pugi::xml_node& element, const std::string& text, LevelStruct& out, Fault& fault) {
    pugi::xml_attribute number = element.attribute("number");
    if (!number) {
        fault = {lineOf(text, element), "no \"number\" attribute"};
        return false;
    }
    if (!parseWholeNumber(number.value(), out.levelNumber)) {
        fault = {lineOf(text, element), "number " + inQuotes(number.value()) + " is not a whole number"};
        return false;
    }
    std::array<std::string, kChildren.size()> texts;
    for (std::size_t i = 0; i < kChildren.size(); ++i) {
        pugi::xml_node child = element.child(kChildren[i]);
        if (!child) {
            fault = {lineOf(text, element), std::string("no <") + kChildren[i] + "> element"};
            return false;
        }
        texts[i] = innerText(child);
        if (i < 2) {
            int& target = i == 0 ? out.levelGoal : out.levelUnlockedItem;
            if (!parseWholeNumber(texts[i], target)) {
                fault = {lineOf(text, child),
                         std::string("<") + kChildren[i] + "> " + inQuotes(texts[i]) + " is not a whole number"};
                return false;
            }
        }
    }
    out.levelUnlockedTitleWorld1 = std::move(texts[2]);
    out.levelUnlockedMessageWorld1 = std::move(texts[3]);
    out.levelUnlockedTitleWorld2 = std::move(texts[4]);
    out.levelUnlockedMessageWorld2 = std::move(texts[5]);
    out.levelUnlockedTitleWorld3 = std::move(texts[6]);
    out.levelUnlockedMessageWorld3 = std::move(texts[7]);
    return true;
}

std::string levels(int count) { return std::to_string(count) + (count == 1 ? " level" : " levels"); }

void logAt(const std::string& fileName, int line, const std::string& what) {
    logger().error(fileName + ":" + std::to_string(line) + ": " + what);
}

// Appends the levels of a parsed document; returns how many were read.
int appendLevels(const pugi::xml_document& doc, const Source& source) {
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "xml") {
        logAt(source.fileName, lineOf(source.text, root.offset_debug()),
              std::string("the document element is <") + root.name() + ">, not <xml>; no levels read");
        return 0;
    }
    int read = 0;
    // The children "level" of the document element "xml": the nodes of the path "/xml/level".
    for (pugi::xml_node element : root.children("level")) {
        LevelStruct level;
        Fault fault;
        if (!readLevel(element, source.text, level, fault)) {
            logAt(source.fileName, fault.line,
                  "level element " + std::to_string(read + 1) + ": " + fault.what + "; reading stops here with " +
                      levels(read) + " read");
            return read;
        }
        LevelsParser::ListOfLevels.push_back(std::move(level));
        ++read;
    }
    int rootLine = lineOf(source.text, root);
    if (read == 0)
        logAt(source.fileName, rootLine, "no <level> elements under <xml>; no levels read");
    else if (read < LevelsParser::kLevelsPerWorld)
        logAt(source.fileName, rootLine,
              "only " + levels(read) + "; a world needs " + std::to_string(LevelsParser::kLevelsPerWorld));
    return read;
}

// How many entries lookups may reach: the first copy of the table.
int reachableLevels() {
    int size = static_cast<int>(LevelsParser::ListOfLevels.size());
    return LevelsParser::levelsOfFirstRead > 0 ? std::min(LevelsParser::levelsOfFirstRead, size) : size;
}

const std::string& noText() {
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
    std::optional<Source> source = loadSource(kResourceName);
    if (!source) {
        logger().error(std::string(kResourceName) + ": the level table is missing; no levels read");
        return;
    }
    pugi::xml_document doc;
    // White-space-only text is kept: a text is the element's content unchanged.
    pugi::xml_parse_result parsed =
        doc.load_buffer(source->text.data(), source->text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        logAt(source->fileName, lineOf(source->text, parsed.offset),
              std::string("not an XML document (") + parsed.description() + "); no levels read");
        return;
    }
    int read = appendLevels(doc, *source);
    if (levelsOfFirstRead == 0 && read > 0) levelsOfFirstRead = static_cast<int>(ListOfLevels.size());
}

std::optional<LevelStruct> LevelsParser::levelEntry(int level) {
    int reachable = reachableLevels();
    if (level >= 1 && level <= reachable) return ListOfLevels[static_cast<std::size_t>(level - 1)];
    if (std::find(reportedMissingLevels_.begin(), reportedMissingLevels_.end(), level) == reportedMissingLevels_.end()) {
        reportedMissingLevels_.push_back(level);
        logger().error(std::string(kResourceName) + ": no level " + std::to_string(level) + " in the level table (" +
                       levels(reachable) + ")");
    }
    return std::nullopt;
}

std::optional<LevelStruct> LevelsParser::currentLevelEntry() { return levelEntry(GlobalVariables::currentLevel); }

namespace {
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
