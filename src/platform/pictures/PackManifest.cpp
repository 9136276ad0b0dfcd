/*
 * Converts a pack manifest between XML text and PackManifest. Reader works in a fixed order: root
 * checks, then the pages, then the pictures, which are tested against the pages already read, and
 * last a search for unknown elements. A failed root check ends the reading with one error; a bad
 * element adds an error and the rest is still read. writePackManifest makes text of the same form.
 */
#include "platform/pictures/PackManifest.h"

#include "platform/pictures/SvgText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

namespace gh::pictures {

namespace {

// Counts the newlines before offset and adds 1. An offset past the end is cut to the text's
// length; a negative one, an unknown position, gives 0.
int lineOf(const std::string& text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// A whole number attribute in [lo, hi]; nothing when missing or not one.
std::optional<int> intAttr(pugi::xml_node n, const char* name, int lo, int hi) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return std::nullopt;
    const std::string v = a.value();
    int out = 0;
    // from_chars skips no spaces and stops at the first character that is no digit, so '12px'
    // fails the end test and ' 12' yields no number. One too large for int sets ec.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size() || out < lo || out > hi) return std::nullopt;
    return out;
}

// "WxH" with both parts in [1, 100000].
std::optional<PictureSize> sizeAttr(pugi::xml_node n, const char* name) {
    const std::string v = n.attribute(name).value();
    const auto x = v.find('x');
    if (x == std::string::npos) return std::nullopt;
    PictureSize s;
    // For '310x120' the x is at 3: the first call reads 310 from characters 0 to 2, the second 120
    // from 4 on. Each must use up its whole part, so '310x' and '1x2x3' fail.
    auto [e1, ec1] = std::from_chars(v.data(), v.data() + x, s.width);
    auto [e2, ec2] = std::from_chars(v.data() + x + 1, v.data() + v.size(), s.height);
    if (ec1 != std::errc() || ec2 != std::errc() || e1 != v.data() + x || e2 != v.data() + v.size()) return std::nullopt;
    if (s.width < 1 || s.height < 1 || s.width > 100000 || s.height > 100000) return std::nullopt;
    return s;
}

// Bounds page sides and picture rectangles alike, so x + width is at most 32768 and cannot
// overflow an int.
constexpr int kMaxSide = 16384;

class Reader {
public:
    Reader(const std::string& text, const std::string& file, std::vector<std::string>& errors)
        : text_(text), file_(file), errors_(errors) {}

    PackManifest read();

private:
    void error(pugi::xml_node n, const std::string& name, const std::string& what) {
        errors_.push_back(file_ + ":" + std::to_string(lineOf(text_, n.offset_debug())) + ": " + name + ": " + what);
    }
    void readPage(pugi::xml_node n, PackManifest& m);
    void readPicture(pugi::xml_node n, PackManifest& m, std::set<std::string>& seen);

    const std::string& text_;
    const std::string& file_;
    std::vector<std::string>& errors_;
};

PackManifest Reader::read() {
    PackManifest m;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text_.data(), text_.size());
    if (!parsed) {
        errors_.push_back(file_ + ":" + std::to_string(lineOf(text_, parsed.offset)) + ": " + parsed.description());
        return m;
    }
    pugi::xml_node root = doc.child("pack");
    // With its default options pugixml leaves comments and the XML declaration out of the tree, so
    // a proper root element is the first child.
    if (!root || doc.first_child() != root) {
        errors_.push_back(file_ + ":" + std::to_string(lineOf(text_, doc.first_child().offset_debug())) +
                          ": root element must be <pack>");
        return m;
    }
    if (intAttr(root, "format", 0, 1 << 30) != kPackFormat) {
        error(root, "pack", "format must be " + std::to_string(kPackFormat));
        return m;
    }
    const double scale = root.attribute("scale").as_double(0);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well. A missing scale reads as 0.
    if (!(scale > 0 && scale <= 16)) {
        error(root, "pack", "scale must be a number above 0 and at most 16");
        return m;
    }
    m.scale = scale;
    for (pugi::xml_node n : root.children("page")) readPage(n, m);
    std::set<std::string> seen;
    for (pugi::xml_node n : root.children("picture")) readPicture(n, m, seen);
    for (pugi::xml_node n : root.children()) {
        const std::string tag = n.name();
        if (n.type() == pugi::node_element && tag != "page" && tag != "picture") error(n, tag, "unknown element");
    }
    std::sort(m.pictures.begin(), m.pictures.end(), [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
    return m;
}

void Reader::readPage(pugi::xml_node n, PackManifest& m) {
    PackPage p;
    p.file = n.attribute("file").value();
    p.line = lineOf(text_, n.offset_debug());
    const std::string label = p.file.empty() ? std::string("page ") + std::to_string(m.pages.size()) : p.file;
    // A page file is a plain name in the pack's own folder.
    const bool plain = !p.file.empty() && p.file.find('/') == std::string::npos &&
                       p.file.find('\\') == std::string::npos && p.file != "." && p.file != "..";
    const auto w = intAttr(n, "width", 1, kMaxSide), h = intAttr(n, "height", 1, kMaxSide);
    if (!plain) error(n, label, "file must name a file in the pack's folder");
    else if (!w || !h) error(n, label, "width and height must be whole numbers from 1 to " + std::to_string(kMaxSide));
    else {
        // A bad page keeps its width of 0. As intAttr accepts nothing below 1 here, readPicture
        // can take that 0 as the mark of an unusable page.
        p.width = *w;
        p.height = *h;
    }
    // A bad page keeps its place, so the indices of the pages after it stay right; its pictures fail.
    m.pages.push_back(std::move(p));
}

// The checks run from the name, which later messages quote, to the rectangle, which needs a valid
// page. The first failure reports one error and leaves the picture out.
void Reader::readPicture(pugi::xml_node n, PackManifest& m, std::set<std::string>& seen) {
    PackEntry e;
    e.name = n.attribute("name").value();
    e.line = lineOf(text_, n.offset_debug());
    if (!svg::validName(e.name)) {
        error(n, e.name.empty() ? "picture" : e.name, "not a valid picture name");
        return;
    }
    const auto page = intAttr(n, "page", 0, 1 << 30);
    const auto x = intAttr(n, "x", 0, kMaxSide), y = intAttr(n, "y", 0, kMaxSide);
    const auto w = intAttr(n, "width", 1, kMaxSide), h = intAttr(n, "height", 1, kMaxSide);
    const auto natural = sizeAttr(n, "natural");
    if (!page || !x || !y || !w || !h) return error(n, e.name, "page, x, y, width and height must be whole numbers");
    if (!natural) return error(n, e.name, "natural must be a size such as 310x120");
    const std::string hash = n.attribute("hash").value();
    std::uint64_t textHash = 0;
    auto [hashEnd, hashEc] = std::from_chars(hash.data(), hash.data() + hash.size(), textHash, 16);
    // Sixteen hex digits fill 64 bits exactly, so the value cannot overflow. The length test
    // refuses shorter forms, the end test a '0x' in front.
    if (hash.size() != 16 || hashEc != std::errc() || hashEnd != hash.data() + hash.size())
        return error(n, e.name, "hash must be sixteen hex digits");
    if (*page >= static_cast<int>(m.pages.size())) return error(n, e.name, "page " + std::to_string(*page) + " is not in the pack");
    const PackPage& pg = m.pages[static_cast<std::size_t>(*page)];
    if (pg.width == 0) return error(n, e.name, "its page '" + pg.file + "' is not usable");
    // Right and bottom edges are exclusive: on a page 512 wide, x 500 with width 12 reaches 512
    // and fits, width 13 does not.
    if (*x + *w > pg.width || *y + *h > pg.height) return error(n, e.name, "its rectangle is not inside its page");
    // Tested last, so an entry refused above does not take the name, and a later good one with the
    // same name is still accepted.
    if (!seen.insert(e.name).second) return error(n, e.name, "given twice");
    e.page = *page;
    e.x = *x;
    e.y = *y;
    e.width = *w;
    e.height = *h;
    e.natural = *natural;
    e.textHash = textHash;
    m.pictures.push_back(std::move(e));
}

}  // namespace

std::string writePackManifest(const PackManifest& m) {
    std::ostringstream out;
    char scale[32];
    // Seventeen significant digits are enough to bring a double back unchanged; 1.5 is still
    // written as 1.5.
    std::snprintf(scale, sizeof scale, "%.17g", m.scale);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out << "<pack format=\"" << kPackFormat << "\" scale=\"" << scale << "\">\n";
    for (const PackPage& p : m.pages)
        out << "  <page file=\"" << p.file << "\" width=\"" << p.width << "\" height=\"" << p.height << "\"/>\n";
    for (const PackEntry& e : m.pictures)
        out << "  <picture name=\"" << e.name << "\" page=\"" << e.page << "\" x=\"" << e.x << "\" y=\"" << e.y
            << "\" width=\"" << e.width << "\" height=\"" << e.height << "\" natural=\"" << e.natural.width << "x"
            << e.natural.height << "\" hash=\"" << svg::hex64(e.textHash) << "\"/>\n";
    out << "</pack>\n";
    return out.str();
}

// errors is appended to, not cleared, so a caller that passes a filled list must compare its size
// before and after to see whether this text had a problem.
PackManifest readPackManifest(const std::string& text, const std::string& file, std::vector<std::string>& errors) {
    return Reader(text, file, errors).read();
}

}  // namespace gh::pictures
