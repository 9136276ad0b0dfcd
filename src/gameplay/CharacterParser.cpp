#include "gameplay/CharacterParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Binder.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace gh {

std::vector<CharacterStruct> CharacterParser::ListOfCharacters;
int CharacterParser::rowsOfFirstRead = 0;
std::vector<int> CharacterParser::reportedMissingKinds_;

namespace {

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

void appendText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        else if (c.type() == pugi::node_element) appendText(c, out);
    }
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

// Reads the number of child element `name` into `out`; a missing or malformed one leaves `out` at 0
// and adds its description to `faults`.
void readNumber(const pugi::xml_node& row, const char* name, int& out, std::vector<std::string>& faults) {
    pugi::xml_node child = row.child(name);
    if (!child) {
        faults.push_back(std::string("no <") + name + "> element, read as 0");
        return;
    }
    std::string text;
    appendText(child, text);
    if (!parseWholeNumber(text, out))
        faults.push_back(std::string("<") + name + "> \"" + text + "\" is not a whole number, read as 0");
}

CharacterStruct readRow(const pugi::xml_node& row, std::vector<std::string>& faults) {
    CharacterStruct c;
    if (pugi::xml_attribute name = row.attribute("name")) c.characterName = name.value();
    else faults.push_back("no \"name\" attribute, name left empty");
    readNumber(row, "maxtip", c.maxTip, faults);
    readNumber(row, "patience", c.patience, faults);
    return c;
}

void logAt(const std::string& fileName, int line, const std::string& what) {
    logger().error(fileName + ":" + std::to_string(line) + ": " + what);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// Appends the rows of a parsed document; returns how many were read.
int appendRows(const pugi::xml_document& doc, const Source& source) {
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "xml") {
        logAt(source.fileName, lineOf(source.text, root.offset_debug()),
              std::string("the document element is <") + root.name() + ">, not <xml>; no customer kinds read");
        return 0;
    }
    int read = 0;
    // The children "character" of the document element "xml": the nodes of the path "/xml/character".
    for (pugi::xml_node row : root.children("character")) {
        std::vector<std::string> faults;
        CharacterParser::ListOfCharacters.push_back(readRow(row, faults));
        ++read;
        if (!faults.empty())
            logAt(source.fileName, lineOf(source.text, row.offset_debug()),
                  "character element " + std::to_string(read) + ": " + joined(faults));
    }
    int rootLine = lineOf(source.text, root.offset_debug());
    if (read == 0)
        logAt(source.fileName, rootLine, "no <character> elements under <xml>; no customer kinds read");
    else if (read < CharacterParser::kCustomerKinds)
        logAt(source.fileName, rootLine,
              "only " + std::to_string(read) + (read == 1 ? " customer kind" : " customer kinds") + "; the game needs " +
                  std::to_string(CharacterParser::kCustomerKinds));
    return read;
}

// How many rows lookups may reach: the first copy of the table.
int reachableRows() {
    int size = static_cast<int>(CharacterParser::ListOfCharacters.size());
    return CharacterParser::rowsOfFirstRead > 0 ? std::min(CharacterParser::rowsOfFirstRead, size) : size;
}

}  // namespace

void CharacterParser::describe(Binder<CharacterParser>& b) {
    b.op("ParseXML", &CharacterParser::ParseXML);
    b.classField("ListOfCharacters", &CharacterParser::ListOfCharacters);
    b.classField("rowsOfFirstRead", &CharacterParser::rowsOfFirstRead);
    b.classField("reportedMissingKinds", &CharacterParser::reportedMissingKinds_);
}

void CharacterParser::Start() { ParseXML(); }

void CharacterParser::ParseXML() {
    std::optional<Source> source = loadSource(kResourceName);
    if (!source) {
        logger().error(std::string(kResourceName) + ": the characters table is missing; no customer kinds read");
        return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(source->text.data(), source->text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        logAt(source->fileName, lineOf(source->text, parsed.offset),
              std::string("not an XML document (") + parsed.description() + "); no customer kinds read");
        return;
    }
    int read = appendRows(doc, *source);
    if (rowsOfFirstRead == 0 && read > 0) rowsOfFirstRead = static_cast<int>(ListOfCharacters.size());
}

std::optional<CharacterStruct> CharacterParser::characterOfKind(int kind) {
    int reachable = reachableRows();
    if (kind >= 0 && kind < reachable) return ListOfCharacters[static_cast<std::size_t>(kind)];
    if (std::find(reportedMissingKinds_.begin(), reportedMissingKinds_.end(), kind) == reportedMissingKinds_.end()) {
        reportedMissingKinds_.push_back(kind);
        logger().error(std::string(kResourceName) + ": no customer kind " + std::to_string(kind) +
                       " in the characters table (" + std::to_string(reachable) + " kinds)");
    }
    return std::nullopt;
}

int CharacterParser::maxTipOfKind(int kind) {
    std::optional<CharacterStruct> row = characterOfKind(kind);
    return row ? row->maxTip : 0;
}

}  // namespace gh
