/*
 * Turns tagged label text into styled runs, and builds the visible-text and terminal forms from
 * those runs. One left-to-right scan finds '<...>' spans, hands each body to the tag parser and
 * keeps accepted opening tags on a stack. Text between accepted tags is flushed with the style the
 * stack gives at that moment, while refused spans simply stay in the pending text. No state
 * outlives a call: the stack and the runs are locals of the scan, passed to the helpers by
 * reference.
 */
#include "platform/core/RichText.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace gh {
namespace {

// Alpha is fixed at 1. 0xffa500 splits into 255, 165 and 0, giving about (1, 0.647, 0).
constexpr Rgba hexRgb(unsigned rgb) {
    return Rgba{static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
                static_cast<float>(rgb & 0xff) / 255.f, 1.f};
}

struct NamedColor {
    std::string_view name;
    Rgba color;
};

// The values label renderers use for these names; darkblue is the rich-text one (#0000a0), not the
// web one, because log lines written for that convention are read with it.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", hexRgb(0x00ffff)},     {"black", hexRgb(0x000000)},  {"blue", hexRgb(0x0000ff)},
    {"brown", hexRgb(0xa52a2a)},    {"cyan", hexRgb(0x00ffff)},   {"darkblue", hexRgb(0x0000a0)},
    {"fuchsia", hexRgb(0xff00ff)},  {"green", hexRgb(0x008000)},  {"grey", hexRgb(0x808080)},
    {"gray", hexRgb(0x808080)},     {"lightblue", hexRgb(0xadd8e6)}, {"lime", hexRgb(0x00ff00)},
    {"magenta", hexRgb(0xff00ff)},  {"maroon", hexRgb(0x800000)}, {"navy", hexRgb(0x000080)},
    {"olive", hexRgb(0x808000)},    {"orange", hexRgb(0xffa500)}, {"purple", hexRgb(0x800080)},
    {"red", hexRgb(0xff0000)},      {"silver", hexRgb(0xc0c0c0)}, {"teal", hexRgb(0x008080)},
    {"white", hexRgb(0xffffff)},    {"yellow", hexRgb(0xffff00)},
}};

// ASCII only and independent of the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Gives 0 to 15, or -1 for any other character, which parseHex turns into a refusal of the whole
// colour.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Rgba> parseHex(std::string_view digits) {
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        d[i] = hexDigit(digits[i]);
        if (d[i] < 0) return std::nullopt;
    }
    auto channel = [&](int value) { return static_cast<float>(value) / 255.f; };
    // Without alpha digits the colour stays opaque. In the short forms a digit times 17 is that
    // digit written twice: 8 * 17 = 136 = 0x88.
    switch (digits.size()) {
        case 3:
        case 4: {
            // Short forms repeat each digit: #f80 is #ff8800.
            Rgba c{channel(d[0] * 17), channel(d[1] * 17), channel(d[2] * 17), 1.f};
            if (digits.size() == 4) c.a = channel(d[3] * 17);
            return c;
        }
        case 6:
        case 8: {
            Rgba c{channel(d[0] * 16 + d[1]), channel(d[2] * 16 + d[3]), channel(d[4] * 16 + d[5]), 1.f};
            if (digits.size() == 8) c.a = channel(d[6] * 16 + d[7]);
            return c;
        }
        default:
            return std::nullopt;
    }
}

enum class TagKind { Bold, Italic, Color, Size };

// A tag still waiting for its closing partner. Only the field that belongs to the kind is read:
// color for Color, size for Size.
struct OpenTag {
    TagKind kind;
    Rgba color;
    int size = 0;
};

struct Tag {
    TagKind kind;
    bool closing = false;
    Rgba color;
    int size = 0;
};

// Strips one pair of double quotes, and only when both are present; a lone quote stays and makes
// the later lookup fail.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

std::optional<int> parseSize(std::string_view digits) {
    // Four digits at most keep the value within 9999, so the sum below cannot overflow. Leading
    // zeros count towards the four: 0012 gives 12, 00012 is refused.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value == 0) return std::nullopt;
    return value;
}

// `body` is the text between '<' and '>'.
std::optional<Tag> parseTag(std::string_view body) {
    struct Simple {
        std::string_view name;
        TagKind kind;
    };
    static constexpr std::array<Simple, 4> kSimple{
        {{"b", TagKind::Bold}, {"i", TagKind::Italic}, {"color", TagKind::Color}, {"size", TagKind::Size}}};
    // The rest of a closing tag must be exactly the name, so "/color=red" and "/b " are refused.
    if (!body.empty() && body.front() == '/') {
        for (const Simple& s : kSimple)
            if (equalsNoCase(body.substr(1), s.name)) return Tag{s.kind, true, {}, 0};
        return std::nullopt;
    }
    if (equalsNoCase(body, "b")) return Tag{TagKind::Bold, false, {}, 0};
    if (equalsNoCase(body, "i")) return Tag{TagKind::Italic, false, {}, 0};
    if (startsWithNoCase(body, "color=")) {
        // An empty value matches no name, so "color=" gives no tag and stays visible.
        auto color = colorByName(unquote(body.substr(6)));
        if (!color) return std::nullopt;
        return Tag{TagKind::Color, false, *color, 0};
    }
    if (startsWithNoCase(body, "size=")) {
        auto size = parseSize(unquote(body.substr(5)));
        if (!size) return std::nullopt;
        return Tag{TagKind::Size, false, {}, *size};
    }
    return std::nullopt;
}

// Walks from the outermost tag to the innermost, so an inner colour or size overwrites the outer
// one. As the style is rebuilt from the stack each time, popping a tag brings the outer value back
// without saving it.
TextRun styleOf(const std::vector<OpenTag>& open) {
    TextRun style;
    for (const OpenTag& t : open) {
        switch (t.kind) {
            case TagKind::Bold: style.bold = true; break;
            case TagKind::Italic: style.italic = true; break;
            case TagKind::Color: style.color = t.color; break;
            case TagKind::Size: style.size = t.size; break;
        }
    }
    return style;
}

// Leaves the text out, unlike the == of TextRun, so that runs with different text can be merged.
bool sameStyle(const TextRun& a, const TextRun& b) {
    return a.color == b.color && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
}

// Keeps runs non-empty and neighbours different: in "a<b></b>c" the bold stretch is empty and
// dropped, so c joins a in one run.
void appendText(std::vector<TextRun>& runs, const std::vector<OpenTag>& open, std::string_view text) {
    if (text.empty()) return;
    TextRun style = styleOf(open);
    if (!runs.empty() && sameStyle(runs.back(), style)) {
        runs.back().text += text;
        return;
    }
    style.text = std::string(text);
    runs.push_back(std::move(style));
}

// A closing tag only closes the innermost open tag; any other stays literal.
bool applies(const std::vector<OpenTag>& open, const Tag& tag) {
    return !tag.closing || (!open.empty() && open.back().kind == tag.kind);
}

// Call only after applies() has accepted the tag, since pop_back on an empty stack is undefined.
void applyTag(std::vector<OpenTag>& open, const Tag& tag) {
    if (tag.closing)
        open.pop_back();
    else
        open.push_back(OpenTag{tag.kind, tag.color, tag.size});
}

// Rounds to nearest, so a component parsed as n / 255 comes back as n instead of sometimes n - 1.
int toByte(float channel) {
    float clamped = channel < 0.f ? 0.f : (channel > 1.f ? 1.f : channel);
    return static_cast<int>(std::lround(clamped * 255.f));
}

bool isPlain(const TextRun& run) { return !run.color && !run.bold && !run.italic; }

}  // namespace

std::optional<Rgba> colorByName(std::string_view nameOrHex) {
    if (!nameOrHex.empty() && nameOrHex.front() == '#') return parseHex(nameOrHex.substr(1));
    for (const NamedColor& named : kNamedColors)
        if (equalsNoCase(named.name, nameOrHex)) return named.color;
    return std::nullopt;
}

std::vector<TextRun> parseRichText(std::string_view markup) {
    std::vector<TextRun> runs;
    std::vector<OpenTag> open;
    // First character not yet placed in a run. It moves only past accepted tags, which is how
    // refused ones remain as text.
    std::size_t textStart = 0;
    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        // A tag body never spans another '<': "a < b <b>" keeps the first '<' as text.
        std::size_t end = markup.find_first_of("<>", i + 1);
        if (end == std::string_view::npos || markup[end] != '>') {
            // Steps one character, not to `end`, because `end` may be another '<' that starts a
            // real tag.
            ++i;
            continue;
        }
        auto tag = parseTag(markup.substr(i + 1, end - i - 1));
        if (!tag || !applies(open, *tag)) {
            ++i;
            continue;
        }
        // The text before the tag must be flushed before the stack changes. In "a<b>x</b>", "a" is
        // added with an empty stack, then Bold is pushed and the scan resumes at x.
        appendText(runs, open, markup.substr(textStart, i - textStart));
        applyTag(open, *tag);
        i = end + 1;
        textStart = i;
    }
    appendText(runs, open, markup.substr(textStart));
    return runs;
}

std::string stripRichText(std::string_view markup) {
    std::string visible;
    for (const TextRun& run : parseRichText(markup)) visible += run.text;
    return visible;
}

std::string richTextToAnsi(std::string_view markup) {
    std::string out;
    bool styled = false;
    for (const TextRun& run : parseRichText(markup)) {
        // Size alone does not show in a terminal; such a run is plain there.
        if (styled) out += "\x1b[0m";
        // Kept for the next pass, which resets before its own codes. Terminal attributes add up,
        // so without that reset bold would carry into a following run that is only red.
        styled = !isPlain(run);
        if (styled) {
            out += "\x1b[";
            std::string codes;
            if (run.bold) codes += "1;";
            if (run.italic) codes += "3;";
            if (run.color) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "38;2;%d;%d;%d;", toByte(run.color->r), toByte(run.color->g),
                              toByte(run.color->b));
                codes += buf;
            }
            // A styled run has added at least one code, so there is a trailing ';' to drop: bold
            // red becomes 1;38;2;255;0;0.
            codes.pop_back();
            out += codes;
            out += 'm';
        }
        out += run.text;
    }
    if (styled) out += "\x1b[0m";
    return out;
}

}  // namespace gh
