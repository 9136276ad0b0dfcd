/*
 * Loads the customer table from an XML resource and answers lookups by kind. ParseXML fetches and
 * parses the text, then appendRows turns each row element into a CharacterStruct, gathering that
 * row's faults into a single log entry. The rows and the size of the first copy are class-wide, so
 * lookups need no component instance. They do need an earlier read that found rows, or they find
 * none.
 */
#include "gameplay/CharacterParser.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/scene/Binder.h"
#include "platform/core/Log.h"
#include "platform/storage/XmlDocument.h"

namespace gh {

std::vector<CharacterStruct> CharacterParser::ListOfCharacters;
int CharacterParser::rowsOfFirstRead = 0;
std::vector<int> CharacterParser::reportedMissingKinds_;

namespace {

// Reads the number of child element `name` into `out`; a missing or malformed one leaves `out` at 0
// and adds its description to `faults`.
// A number within its range but outside min..max is read as the nearest bound.
void readNumber(const XmlNode& row, const char* name, int& out, int min, int max, std::vector<std::string>& faults) {
    // A missing or malformed element returns early with a fault, so the range check below sees
    // only numbers that were parsed.
    XmlNode child = row.child(name);
    if (!child) {
        faults.push_back(std::string("no <") + name + "> element, read as 0");
        return;
    }
    std::string text = child.text();
    if (!parseWholeNumber(text, out)) {
        faults.push_back(std::string("<") + name + "> \"" + text + "\" is not a whole number, read as 0");
        return;
    }
    // Both bounds are allowed values. For maxtip, 1500 is kept as 1000 and -5 as 0; for patience,
    // 0 becomes 1.
    if (out < min || out > max) {
        const int kept = std::clamp(out, min, max);
        faults.push_back(std::string("<") + name + "> " + std::to_string(out) + " is outside " + std::to_string(min) +
                         ".." + std::to_string(max) + ", read as " + std::to_string(kept));
        out = kept;
    }
}

// Always yields a row, whatever is wrong with the element: dropping one would shift every later
// row to a lower kind.
CharacterStruct readRow(const XmlNode& row, std::vector<std::string>& faults) {
    CharacterStruct c;
    if (std::optional<std::string_view> name = row.attribute("name")) c.characterName = *name;
    else faults.push_back("no \"name\" attribute, name left empty");
    readNumber(row, "maxtip", c.maxTip, 0, CharacterParser::kMaxTip, faults);
    readNumber(row, "patience", c.patience, CharacterParser::kMinPatience, CharacterParser::kMaxPatience, faults);
    return c;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    // The separator depends on what has been gathered so far, so "a" and "b" give "a; b" with
    // nothing before the first part.
    for (const auto& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// Appends the rows of a parsed document; returns how many were read.
int appendRows(const XmlDocument& doc, const std::string& fileName) {
    XmlNode root = doc.root();
    if (root.name() != "xml") {
        logDataError(fileName, root.line(),
                     "the document element is <" + std::string(root.name()) + ">, not <xml>; no customer kinds read");
        return 0;
    }
    int read = 0;
    for (const XmlNode& row : doc.select("/xml/character")) {
        // A fresh list per row keeps one row's faults out of the next row's message.
        std::vector<std::string> faults;
        CharacterParser::ListOfCharacters.push_back(readRow(row, faults));
        // Counted before logging, so the message numbers elements from 1: "character element 3" is
        // kind 2 in the first copy.
        ++read;
        if (!faults.empty())
            logDataError(fileName, row.line(), "character element " + std::to_string(read) + ": " + joined(faults));
    }
    // A short table is logged but its rows stay in use: with 5 rows, kinds 0 to 4 still resolve.
    // More than 7 rows pass without a message.
    int rootLine = root.line();
    if (read == 0)
        logDataError(fileName, rootLine, "no <character> elements under <xml>; no customer kinds read");
    else if (read < CharacterParser::kCustomerKinds)
        logDataError(fileName, rootLine,
                     "only " + std::to_string(read) + (read == 1 ? " customer kind" : " customer kinds") +
                         "; the game needs " + std::to_string(CharacterParser::kCustomerKinds));
    return read;
}

// How many rows lookups may reach: the first copy of the table.
int reachableRows() {
    int size = static_cast<int>(CharacterParser::ListOfCharacters.size());
    // After two reads of a 7-row file the list holds 14 rows, yet 7 are reachable. The minimum
    // keeps lookups inside the list should it become shorter than the recorded count; while that
    // count is 0, the whole list is reachable.
    return CharacterParser::rowsOfFirstRead > 0 ? std::min(CharacterParser::rowsOfFirstRead, size) : size;
}

}  // namespace

// The list and rowsOfFirstRead must be reset together. If the list alone were emptied with the
// count left at 7, two reads of a 5-row table would give 10 rows, and kind 5 would reach row 0 of
// the second copy.
void CharacterParser::describe(Binder<CharacterParser>& b) {
    b.op("ParseXML", &CharacterParser::ParseXML);
    b.classField("ListOfCharacters", &CharacterParser::ListOfCharacters);
    b.classField("rowsOfFirstRead", &CharacterParser::rowsOfFirstRead);
    b.classField("reportedMissingKinds", &CharacterParser::reportedMissingKinds_);
}

void CharacterParser::Start() { ParseXML(); }

void CharacterParser::ParseXML() {
    std::optional<ResourceSource> source = loadResourceSource(kResourceName);
    if (!source) {
        logger().error(std::string(kResourceName) + ": the characters table is missing; no customer kinds read");
        return;
    }
    XmlDocument doc;
    XmlParseError error;
    // Parsing finishes before any row is appended, so a broken document cannot leave part of a
    // table in the list.
    if (!doc.parse(source->text, error)) {
        logDataError(source->fileName, error.line,
                     "not an XML document (" + error.description + "); no customer kinds read");
        return;
    }
    int read = appendRows(doc, source->fileName);
    // Set once, by the first read that adds rows; a read that finds none leaves it at 0 for a
    // later one to set. It takes the list's size rather than the read count, so rows already
    // present are included.
    if (rowsOfFirstRead == 0 && read > 0) rowsOfFirstRead = static_cast<int>(ListOfCharacters.size());
}

std::optional<CharacterStruct> CharacterParser::characterOfKind(int kind) {
    int reachable = reachableRows();
    if (kind >= 0 && kind < reachable) return ListOfCharacters[static_cast<std::size_t>(kind)];
    // Only the log entry is limited to one per kind; every failed lookup still returns nullopt.
    if (std::find(reportedMissingKinds_.begin(), reportedMissingKinds_.end(), kind) == reportedMissingKinds_.end()) {
        reportedMissingKinds_.push_back(kind);
        logger().error(std::string(kResourceName) + ": no customer kind " + std::to_string(kind) +
                       " in the characters table (" + std::to_string(reachable) + " kinds)");
    }
    return std::nullopt;
}

int CharacterParser::maxTipOfKind(int kind) {
    std::optional<CharacterStruct> row = characterOfKind(kind);
    // A caller cannot tell a missing kind from a row whose maximum tip is 0; characterOfKind makes
    // that distinction.
    return row ? row->maxTip : 0;
}

}  // namespace gh
