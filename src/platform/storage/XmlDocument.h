#pragma once
// XML for the game's data tables: a parsed document and light node handles, the resource text with
// the name of the file it came from, and the number form those tables use.
//
// Text is kept exactly as written: white-space-only text between tags is kept, entities are
// expanded, CDATA sections are text. Line numbers are 1-based lines of the parsed text; 0 means the
// position is not known.
//
// Not thread-safe; a document and its nodes are used from one thread at a time.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

struct XmlTree;      // the parsed tree and its line table; defined in XmlDocument.cpp
struct XmlNodeData;  // one node of a parsed tree; opaque

// A handle on one element (or the null handle). Cheap to copy. It and every string_view it returns
// stay valid as long as the document it came from (moving the document keeps them valid; parsing
// again or destroying it ends them).
class XmlNode {
public:
    XmlNode() = default;  // the null handle: no name, no attributes, no children, empty text, line 0

    explicit operator bool() const { return node_ != nullptr; }

    // The element name; empty for the null handle.
    std::string_view name() const;
    // The value of the attribute `attributeName`, nullopt when the element has no such attribute.
    std::optional<std::string_view> attribute(std::string_view attributeName) const;
    // The first child element called `elementName`; the null handle when there is none.
    XmlNode child(std::string_view elementName) const;
    // The child elements, in document order (text, comments and the like are left out).
    std::vector<XmlNode> children() const;
    // The element's whole text: its own text and CDATA and those of every descendant element, in
    // document order, unchanged (no trimming).
    std::string text() const;
    // The 1-based line of the parsed text on which the element starts; 0 for the null handle.
    int line() const;

private:
    friend class XmlDocument;
    XmlNode(const XmlTree* tree, XmlNodeData* node) : tree_(tree), node_(node) {}

    const XmlTree* tree_ = nullptr;
    XmlNodeData* node_ = nullptr;
};

// Why a text is not an XML document: the parser's description and the line it stopped on.
struct XmlParseError {
    int line = 0;
    std::string description;
};

// A parsed XML document. Owns its tree; movable, not copyable.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses `text` (copied; the caller's buffer is not kept), replacing what was parsed before and
    // ending the handles on it. On failure returns false, fills `error` and leaves the document empty.
    bool parse(std::string_view text, XmlParseError& error);

    // The document element; the null handle when nothing was parsed.
    XmlNode root() const;
    // The elements at an absolute path of element names ("/xml/level": every <level> child of the
    // document element <xml>), in document order. Empty when nothing matches or nothing was parsed.
    // The path is written by the programmer: anything but "/name/name/..." is an assertion.
    std::vector<XmlNode> select(std::string_view path) const;

private:
    std::unique_ptr<XmlTree> tree_;
};

// A resource text and the name of the file it was read from: the resource name with the extension
// that Engine::resourceText chose ("Levels/Levels" → "Levels/Levels.xml"), for messages.
struct ResourceSource {
    std::string fileName;
    std::string text;
};

// Reads the resource `name` through the running engine; nullopt when it is missing.
std::optional<ResourceSource> loadResourceSource(std::string_view name);

// Logs a data error at error level as "fileName:line: what".
void logDataError(std::string_view fileName, int line, std::string_view what);

// A whole number as data tables write it: decimal digits with at most one leading sign ('+' or '-'),
// optionally surrounded by white space (space, \t, \n, \v, \f, \r), within the 32-bit range. On
// success stores it in `out`; otherwise returns false and leaves `out` unchanged. Stricter than
// parseInt of FieldTraits.h, which reads 64 bits and takes "+-5".
bool parseWholeNumber(std::string_view text, int& out);

}  // namespace gh
