/*
 * Finds and rewrites pieces of SVG by plain string search, without building a document tree.
 * Reading a picture's size goes from the root tag to its attributes to the numbers in them, and
 * each stage passes on "nothing" when the one before found nothing usable. Nesting reuses that
 * path, then wraps the content between the root tags in a new element with its ids renamed. The
 * functions share no state, so they can be called in any order.
 */
#include "platform/pictures/SvgText.h"

#include <cstdio>
#include <sstream>

namespace gh::svg {

namespace {

// Commas count as spaces, so "0,0,64,32" and "0 0 64 32" both give four values. Reading stops at
// the first piece that is not a number and keeps those before it; callers check the count.
std::vector<double> numbers(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    std::vector<double> out;
    std::istringstream in(text);
    for (double v; in >> v;) out.push_back(v);
    return out;
}

}  // namespace

std::uint64_t fnv1a(std::string_view text, std::uint64_t h) {
    // Read as unsigned char so bytes from 0x80 up are not sign-extended into the hash. Because h
    // carries the whole state, hashing "b" from the hash of "a" equals hashing "ab", which is how
    // a salt can be put before a text.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex64(std::uint64_t v) {
    // Sixteen digits and the closing zero byte. Padding keeps the length fixed: 255 becomes
    // "00000000000000ff".
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool validName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    char prev = 0;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '/';
        // Together with the checks on both ends this rules out empty parts such as "a//b". A dot
        // is not accepted either, so a name cannot contain "..".
        if (!ok || (c == '/' && prev == '/')) return false;
        prev = c;
    }
    return true;
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::vector<std::string> tokensIn(std::string_view text) {
    std::vector<std::string> ids;
    // Uses the replacement walk only for its callbacks and discards the text it builds. A token
    // used twice is listed twice.
    replaceTokens(text, [&](const std::string& id) {
        ids.push_back(id);
        return std::string();
    });
    return ids;
}

std::optional<std::pair<std::size_t, std::size_t>> rootTag(std::string_view svg) {
    std::size_t pos = 0;
    while ((pos = svg.find("<svg", pos)) != std::string_view::npos) {
        char next = pos + 4 < svg.size() ? svg[pos + 4] : '\0';
        // The name must end right after "<svg", so a longer one such as "<svg:rect" is passed over
        // and the search goes on.
        if (next == ' ' || next == '\n' || next == '\t' || next == '\r' || next == '>') {
            std::size_t end = svg.find('>', pos);
            if (end == std::string_view::npos) return std::nullopt;
            return std::make_pair(pos, end + 1);
        }
        pos += 4;
    }
    return std::nullopt;
}

std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    std::size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        bool startsWord = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        std::size_t eq = pos + name.size();
        while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
        // The space required in front keeps "width" from matching inside "stroke-width", and the
        // "=" rejects longer names that merely begin with it.
        if (startsWord && eq < tag.size() && tag[eq] == '=') {
            std::size_t q = eq + 1;
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                // The value ends at the same kind of quote that opened it, so the other kind may
                // occur inside.
                std::size_t endq = tag.find(tag[q], q + 1);
                if (endq == std::string_view::npos) return std::nullopt;
                return std::string(tag.substr(q + 1, endq - q - 1));
            }
        }
        pos += name.size();
    }
    return std::nullopt;
}

std::optional<ViewBox> readViewBox(std::string_view svg) {
    auto tag = rootTag(svg);
    if (!tag) return std::nullopt;
    std::string_view t = svg.substr(tag->first, tag->second - tag->first);
    if (auto vb = attribute(t, "viewBox")) {
        auto v = numbers(*vb);
        if (v.size() == 4 && v[2] > 0 && v[3] > 0) return ViewBox{v[0], v[1], v[2], v[3]};
        // A viewBox that is present but malformed, or has no positive size, fails here; width and
        // height are consulted only when the attribute is absent.
        return std::nullopt;
    }
    auto w = attribute(t, "width"), h = attribute(t, "height");
    if (!w || !h) return std::nullopt;
    auto wv = numbers(*w), hv = numbers(*h);
    if (wv.size() != 1 || hv.size() != 1 || wv[0] <= 0 || hv[0] <= 0) return std::nullopt;
    return ViewBox{0, 0, wv[0], hv[0]};
}

std::string prefixIds(std::string_view content, const std::string& prefix) {
    std::string out(content);
    // Builds a new string and resumes after each hit, so inserted text is never searched again,
    // even if the prefix contained the pattern.
    auto replaceAll = [&](std::string_view from, std::string_view to) {
        std::string result;
        std::size_t pos = 0, hit;
        while ((hit = out.find(from, pos)) != std::string::npos) {
            result.append(out, pos, hit - pos);
            result.append(to);
            pos = hit + from.size();
        }
        result.append(out, pos, std::string::npos);
        out.swap(result);
    };
    // Definitions and references must change together or links inside the picture break: with
    // prefix "a-", id="g" becomes id="a-g" and url(#g) becomes url(#a-g). The href pattern also
    // covers xlink:href.
    replaceAll(" id=\"", " id=\"" + prefix);
    replaceAll("url(#", "url(#" + prefix);
    replaceAll("href=\"#", "href=\"#" + prefix);
    return out;
}

std::optional<std::string> nestedSvg(std::string_view svg, const std::string& idPrefix, std::string_view fit) {
    auto tag = rootTag(svg);
    auto vb = readViewBox(svg);
    // The last closing tag is taken, so nested svg elements stay within the content. If it lies
    // before the end of the root tag there is no content to cut out, and the substr length below
    // would wrap around.
    std::size_t close = svg.rfind("</svg>");
    if (!tag || !vb || close == std::string_view::npos || close < tag->second) return std::nullopt;
    std::ostringstream out;
    out << "<svg viewBox=\"" << vb->x << ' ' << vb->y << ' ' << vb->w << ' ' << vb->h
        << "\" preserveAspectRatio=\"" << fit << "\">"
        << prefixIds(svg.substr(tag->second, close - tag->second), idPrefix) << "</svg>";
    return out.str();
}

}  // namespace gh::svg
