#include "platform/storage/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <filesystem>

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"

namespace gh {

struct XmlTree {
    pugi::xml_document document;
    std::vector<std::size_t> newlines;  // offsets of every '\n' of the parsed text, ascending

    // 1 + the newlines before `offset`; 0 for an unknown (negative) offset. Offsets past the end
    // count every newline.
    int lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        auto before = std::lower_bound(newlines.begin(), newlines.end(), static_cast<std::size_t>(offset));
        return 1 + static_cast<int>(before - newlines.begin());
    }
};

namespace {

// Handles carry pugixml's node pointer under an opaque type so the header needs no pugixml.
pugi::xml_node toPugi(XmlNodeData* node) { return pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(node)); }
XmlNodeData* fromPugi(const pugi::xml_node& node) { return reinterpret_cast<XmlNodeData*>(node.internal_object()); }

std::vector<std::size_t> newlinesOf(std::string_view text) {
    std::vector<std::size_t> out;
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) out.push_back(i);
    return out;
}

// Walks the subtree in document order without recursion: a table may nest elements as deep as its
// parser takes them.
void appendText(const pugi::xml_node& node, std::string& out) {
    pugi::xml_node c = node.first_child();
    while (c) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
        if (c.type() == pugi::node_element && c.first_child()) {
            c = c.first_child();
            continue;
        }
        while (c && !c.next_sibling()) {
            c = c.parent();
            if (c == node) return;
        }
        if (c) c = c.next_sibling();
    }
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// "/a/b/c" with non-empty steps of name characters: the only shape select() promises, and one the
// XPath compiler cannot reject.
bool isElementPath(std::string_view path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    bool stepStart = true;
    for (char c : path.substr(1)) {
        if (c == '/') {
            if (stepStart) return false;
            stepStart = true;
        } else if (!isNameChar(c) || (stepStart && (c == '-' || c == '.' || (c >= '0' && c <= '9')))) {
            return false;
        } else {
            stepStart = false;
        }
    }
    return true;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// ---- XmlNode ----

std::string_view XmlNode::name() const { return node_ ? toPugi(node_).name() : std::string_view(); }

std::optional<std::string_view> XmlNode::attribute(std::string_view attributeName) const {
    if (!node_) return std::nullopt;
    for (pugi::xml_attribute a : toPugi(node_).attributes())
        if (a.name() == attributeName) return std::string_view(a.value());
    return std::nullopt;
}

XmlNode XmlNode::child(std::string_view elementName) const {
    if (!node_) return {};
    for (pugi::xml_node c : toPugi(node_).children())
        if (c.type() == pugi::node_element && c.name() == elementName) return XmlNode(tree_, fromPugi(c));
    return {};
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (pugi::xml_node c : toPugi(node_).children())
        if (c.type() == pugi::node_element) out.push_back(XmlNode(tree_, fromPugi(c)));
    return out;
}

std::string XmlNode::text() const {
    std::string out;
    if (node_) appendText(toPugi(node_), out);
    return out;
}

int XmlNode::line() const { return node_ ? tree_->lineOf(toPugi(node_).offset_debug()) : 0; }

// ---- XmlDocument ----

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::parse(std::string_view text, XmlParseError& error) {
    auto tree = std::make_unique<XmlTree>();
    tree->newlines = newlinesOf(text);
    // White-space-only text is kept: a data text is the element's content unchanged.
    pugi::xml_parse_result parsed =
        tree->document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed) {
        error = {tree->lineOf(parsed.offset), parsed.description()};
        tree_.reset();
        return false;
    }
    tree_ = std::move(tree);
    return true;
}

XmlNode XmlDocument::root() const {
    if (!tree_) return {};
    pugi::xml_node element = tree_->document.document_element();
    return element ? XmlNode(tree_.get(), fromPugi(element)) : XmlNode();
}

std::vector<XmlNode> XmlDocument::select(std::string_view path) const {
    std::vector<XmlNode> out;
    if (!isElementPath(path)) {
        assert(false && "XmlDocument::select takes an absolute path of element names, such as \"/xml/level\"");
        return out;
    }
    if (!tree_) return out;
    pugi::xpath_node_set found = tree_->document.select_nodes(std::string(path).c_str());
    found.sort();
    for (const pugi::xpath_node& n : found)
        if (n.node().type() == pugi::node_element) out.push_back(XmlNode(tree_.get(), fromPugi(n.node())));
    return out;
}

// ---- resources, errors, numbers ----

std::optional<ResourceSource> loadResourceSource(std::string_view name) {
    std::optional<std::string> text = engine().resourceText(name);
    if (!text) return std::nullopt;
    // The extensions in the order Engine::resourceText tries them, so the name is the file it read.
    std::string fileName(name);
    for (std::string_view ext : {".xml", ".txt", ""}) {
        auto file = engine().resourceFile(name, ext);
        if (file && !std::filesystem::is_directory(*file)) {
            fileName += ext;
            break;
        }
    }
    return ResourceSource{std::move(fileName), std::move(*text)};
}

void logDataError(std::string_view fileName, int line, std::string_view what) {
    logger().error(std::string(fileName) + ":" + std::to_string(line) + ": " + std::string(what));
}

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
        // One past the largest int still fits a negative number; stop before 64 bits overflow.
        if (value > std::int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace gh
