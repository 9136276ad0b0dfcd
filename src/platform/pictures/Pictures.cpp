#include "platform/pictures/Pictures.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace gh {

namespace {

constexpr std::string_view kManifestFile = "derived.xml";
constexpr std::uint32_t kCacheFormat = 1;
constexpr char kCacheMagic[4] = {'G', 'H', 'P', 'X'};
constexpr int kMaxRasterSide = 8192;
constexpr int kMaxTokenDepth = 8;

// ---- small text helpers -------------------------------------------------------------------

std::uint64_t fnv1a(std::string_view text, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A checksum for cache payloads (megabytes): eight bytes per step.
std::uint64_t payloadHash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

std::string hex64(std::uint64_t v) {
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

// Calls onToken(name) for every "{{name}}" in text and copies the rest through; onToken returns the
// replacement. Marks that are not well-formed tokens are copied as they are.
template <class F>
std::string replaceTokens(std::string_view text, F&& onToken) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        std::size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        std::string_view id = text.substr(open + 2, close - open - 2);
        bool wellFormed = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
        out.append(text.substr(pos, open - pos));
        if (wellFormed)
            out += onToken(std::string(id));
        else
            out.append(text.substr(open, close + 2 - open));
        pos = close + 2;
    }
    out.append(text.substr(pos));
    return out;
}

std::vector<std::string> tokensIn(std::string_view text) {
    std::vector<std::string> ids;
    replaceTokens(text, [&](const std::string& id) {
        ids.push_back(id);
        return std::string();
    });
    return ids;
}

// The root <svg ...> start tag: [begin of "<svg", one past its ">"), or nothing.
std::optional<std::pair<std::size_t, std::size_t>> rootTag(std::string_view svg) {
    std::size_t pos = 0;
    while ((pos = svg.find("<svg", pos)) != std::string_view::npos) {
        char next = pos + 4 < svg.size() ? svg[pos + 4] : '\0';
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
        if (startsWord && eq < tag.size() && tag[eq] == '=') {
            std::size_t q = eq + 1;
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                std::size_t endq = tag.find(tag[q], q + 1);
                if (endq == std::string_view::npos) return std::nullopt;
                return std::string(tag.substr(q + 1, endq - q - 1));
            }
        }
        pos += name.size();
    }
    return std::nullopt;
}

std::vector<double> numbers(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    std::vector<double> out;
    std::istringstream in(text);
    for (double v; in >> v;) out.push_back(v);
    return out;
}

struct ViewBox {
    double x = 0, y = 0, w = 0, h = 0;
};

std::optional<ViewBox> readViewBox(std::string_view svg) {
    auto tag = rootTag(svg);
    if (!tag) return std::nullopt;
    std::string_view t = svg.substr(tag->first, tag->second - tag->first);
    if (auto vb = attribute(t, "viewBox")) {
        auto v = numbers(*vb);
        if (v.size() == 4 && v[2] > 0 && v[3] > 0) return ViewBox{v[0], v[1], v[2], v[3]};
        return std::nullopt;
    }
    auto w = attribute(t, "width"), h = attribute(t, "height");
    if (!w || !h) return std::nullopt;
    auto wv = numbers(*w), hv = numbers(*h);
    if (wv.size() != 1 || hv.size() != 1 || wv[0] <= 0 || hv[0] <= 0) return std::nullopt;
    return ViewBox{0, 0, wv[0], hv[0]};
}

// Gives every id in an embedded picture a prefix so it cannot clash with the host's ids.
std::string prefixIds(std::string_view content, const std::string& prefix) {
    std::string out(content);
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
    replaceAll(" id=\"", " id=\"" + prefix);
    replaceAll("url(#", "url(#" + prefix);
    replaceAll("href=\"#", "href=\"#" + prefix);
    return out;
}

// The picture as a nested <svg> element that fills the viewport of its parent element; fit is an
// SVG preserveAspectRatio value ("xMidYMid meet" keeps it whole, "... slice" fills and crops).
std::optional<std::string> nestedSvg(std::string_view svg, const std::string& idPrefix, std::string_view fit) {
    auto tag = rootTag(svg);
    auto vb = readViewBox(svg);
    std::size_t close = svg.rfind("</svg>");
    if (!tag || !vb || close == std::string_view::npos || close < tag->second) return std::nullopt;
    std::ostringstream out;
    out << "<svg viewBox=\"" << vb->x << ' ' << vb->y << ' ' << vb->w << ' ' << vb->h
        << "\" preserveAspectRatio=\"" << fit << "\">"
        << prefixIds(svg.substr(tag->second, close - tag->second), idPrefix) << "</svg>";
    return out.str();
}

// ---- the manifest -------------------------------------------------------------------------

using Tokens = std::map<std::string, std::string>;

// One derived picture as the manifest describes it, before its text is made.
struct DerivedSpec {
    std::string name;
    std::string templateExpr;
    Tokens tokens;                  // palettes, then set or picture attributes, then part attributes
    std::set<std::string> strict;   // tokens given on the picture or part itself: must be used
    int line = 0;                   // line of the picture or set element
    std::string partNote;           // " (kit part at line N)" for pictures made by a set
};

struct Kit {
    struct Part {
        std::string suffix, templateExpr;
        Tokens tokens;
        int line = 0;
    };
    std::vector<Part> parts;
};

class LineIndex {
public:
    explicit LineIndex(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') breaks_.push_back(i);
    }
    int lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        return 1 + static_cast<int>(std::lower_bound(breaks_.begin(), breaks_.end(),
                                                     static_cast<std::size_t>(offset)) - breaks_.begin());
    }

private:
    std::vector<std::size_t> breaks_;
};

}  // namespace

// ---- library state ------------------------------------------------------------------------

struct PictureLibrary::State {
    struct Picture {
        std::string text;
        PictureSize size;
        ViewBox viewBox;
    };

    std::filesystem::path artDir, cacheDir;
    std::map<std::string, std::string, std::less<>> files;       // every SVG file, templates included
    std::set<std::string, std::less<>> templateFiles;            // names of files inside "templates"
    std::map<std::string, Picture, std::less<>> pictures;        // what has() answers for

    mutable std::mutex mutex;
    std::vector<std::string> errors;
    std::map<std::string, std::shared_ptr<const Raster>> rasters;
    Stats stats;
    bool cacheWriteFailed = false;

    void error(std::string message) {
        std::lock_guard lock(mutex);
        errors.push_back(std::move(message));
    }

    // --- reading ---
    void readFiles();
    void readManifest();
    std::vector<DerivedSpec> parseManifest(const std::string& text, const LineIndex& lines);
    void addPicture(const std::string& name, std::string text, const std::string& where);

    // --- deriving ---
    struct Making {
        std::map<std::string, DerivedSpec, std::less<>> specs;
        std::map<std::string, std::optional<std::string>, std::less<>> done;  // nothing: failed
        std::set<std::string, std::less<>> inProgress;
        std::set<std::string> reported;  // "where + name" of missing embeds, so a name used twice is told once
        int embeds = 0;
    };
    std::optional<std::string> derive(Making& m, const std::string& name);
    std::optional<std::string> textForEmbedding(Making& m, const std::string& value, const std::string& where);
    std::optional<std::string> resolveValue(const Tokens& tokens, const std::string& value, int depth,
                                            std::string& problem, std::set<std::string>* used = nullptr);

    // --- rasters ---
    std::string cacheKey(const std::string& text, int w, int h) const;
    std::shared_ptr<Raster> readCache(const std::filesystem::path& file, std::uint64_t textHash, int w, int h);
    void writeCache(const std::filesystem::path& file, std::uint64_t textHash, const Raster& r);
    std::shared_ptr<Raster> rasterise(const std::string& name, const Picture& p, int w, int h);
};

void PictureLibrary::State::readFiles() {
    std::error_code ec;
    if (!std::filesystem::is_directory(artDir, ec)) {
        error(artDir.string() + ": art directory not found");
        return;
    }
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(artDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".svg") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        std::filesystem::path rel = std::filesystem::relative(path, artDir);
        std::string name = rel.replace_extension().generic_string();
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            error(name + ".svg: cannot be read");
            continue;
        }
        if (!validName(name)) {
            error(name + ".svg: not a valid picture name (letters, digits, '_', '-' and '/')");
            continue;
        }
        bool isTemplate = false;
        for (const auto& part : rel) isTemplate = isTemplate || part == "templates";
        files[name] = text;
        if (isTemplate) {
            templateFiles.insert(name);
            continue;
        }
        if (auto tokens = tokensIn(text); !tokens.empty()) {
            error(name + ".svg: token '{{" + tokens.front() + "}}' outside a templates directory");
            continue;
        }
        addPicture(name, std::move(text), name + ".svg");
    }
}

void PictureLibrary::State::addPicture(const std::string& name, std::string text, const std::string& where) {
    auto vb = readViewBox(text);
    if (!vb) {
        error(where + ": " + name + ": the root <svg> has no usable viewBox (or width and height)");
        return;
    }
    PictureSize size{static_cast<int>(std::lround(vb->w)), static_cast<int>(std::lround(vb->h))};
    pictures[name] = Picture{std::move(text), size, *vb};
}

std::optional<std::string> PictureLibrary::State::resolveValue(const Tokens& tokens, const std::string& value,
                                                               int depth, std::string& problem,
                                                               std::set<std::string>* used) {
    if (depth > kMaxTokenDepth) {
        problem = "values refer to each other in a loop";
        return std::nullopt;
    }
    bool ok = true;
    std::string out = replaceTokens(value, [&](const std::string& id) -> std::string {
        if (used) used->insert(id);
        auto it = tokens.find(id);
        if (it == tokens.end()) {
            if (ok) problem = "token '{{" + id + "}}' has no value";
            ok = false;
            return {};
        }
        auto inner = resolveValue(tokens, it->second, depth + 1, problem, used);
        if (!inner) ok = false;
        return inner.value_or("");
    });
    if (!ok) return std::nullopt;
    return out;
}

// value: "NAME" or "NAME FIT" with FIT one of meet (the default), slice, stretch.
std::optional<std::string> PictureLibrary::State::textForEmbedding(Making& m, const std::string& value,
                                                                   const std::string& where) {
    std::vector<std::string> words = splitWords(value);
    static const std::map<std::string, std::string, std::less<>> fits = {
        {"meet", "xMidYMid meet"}, {"slice", "xMidYMid slice"}, {"stretch", "none"}};
    auto fit = fits.find(words.size() == 2 ? words[1] : "meet");
    if (words.empty() || words.size() > 2 || fit == fits.end()) {
        error(where + "'@" + value + "' is not '@picture' or '@picture meet|slice|stretch'");
        return std::nullopt;
    }
    const std::string& name = words[0];
    std::optional<std::string> text;
    if (auto p = pictures.find(name); p != pictures.end())
        text = p->second.text;
    else if (m.specs.count(name))
        text = derive(m, name);
    else {
        if (m.reported.insert(where + name).second) error(where + "embedded picture '" + name + "' not found");
        return std::nullopt;
    }
    if (!text) return std::nullopt;  // its own error is already reported
    auto nested = nestedSvg(*text, "e" + std::to_string(++m.embeds) + "-", fit->second);
    if (!nested) error(where + "embedded picture '" + name + "' has no usable root <svg>");
    return nested;
}

std::optional<std::string> PictureLibrary::State::derive(Making& m, const std::string& name) {
    if (auto d = m.done.find(name); d != m.done.end()) return d->second;
    const DerivedSpec& spec = m.specs.at(name);
    const std::string where = std::string(kManifestFile) + ":" + std::to_string(spec.line) + ": " + name + ": ";
    if (m.inProgress.count(name)) {
        error(where + "embeds itself (through '@' values)" + spec.partNote);
        return std::nullopt;
    }
    m.inProgress.insert(name);
    auto finish = [&](std::optional<std::string> result) {
        m.inProgress.erase(name);
        m.done[name] = result;
        return result;
    };

    std::set<std::string> used;
    std::string problem;
    auto templateName = resolveValue(spec.tokens, spec.templateExpr, 0, problem, &used);
    if (!templateName) {
        error(where + "template: " + problem + spec.partNote);
        return finish(std::nullopt);
    }
    auto tpl = files.find(*templateName);
    if (tpl == files.end()) {
        error(where + "template '" + *templateName + "' not found" + spec.partNote);
        return finish(std::nullopt);
    }

    bool ok = true;
    std::string text = replaceTokens(tpl->second, [&](const std::string& id) -> std::string {
        used.insert(id);
        auto it = spec.tokens.find(id);
        if (it == spec.tokens.end()) {
            error(where + "token '{{" + id + "}}' of template '" + *templateName + "' has no value" + spec.partNote);
            ok = false;
            return {};
        }
        std::string why;
        auto value = resolveValue(spec.tokens, it->second, 0, why, &used);
        if (!value) {
            error(where + "value of '" + id + "': " + why + spec.partNote);
            ok = false;
            return {};
        }
        if (!value->empty() && value->front() == '@') {
            auto nested = textForEmbedding(m, value->substr(1), where);
            if (!nested) ok = false;
            return nested.value_or("");
        }
        if (value->find_first_of("<>&\"") != std::string::npos) {
            error(where + "value of '" + id + "' contains markup characters: '" + *value + "'" + spec.partNote);
            ok = false;
            return {};
        }
        return *value;
    });
    for (const auto& key : spec.strict) {
        if (!used.count(key)) {
            error(where + "value '" + key + "' is not used by template '" + *templateName + "'" + spec.partNote);
            ok = false;
        }
    }
    if (!ok) return finish(std::nullopt);
    return finish(text);
}

std::vector<DerivedSpec> PictureLibrary::State::parseManifest(const std::string& text, const LineIndex& lines) {
    std::vector<DerivedSpec> specs;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    const std::string file(kManifestFile);
    if (!parsed) {
        error(file + ":" + std::to_string(lines.lineOf(parsed.offset)) + ": " + parsed.description());
        return specs;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "art") {
        error(file + ":" + std::to_string(lines.lineOf(root.offset_debug())) + ": root element must be <art>");
        return specs;
    }
    auto at = [&](pugi::xml_node n) { return file + ":" + std::to_string(lines.lineOf(n.offset_debug())) + ": "; };
    auto lineOf = [&](pugi::xml_node n) { return lines.lineOf(n.offset_debug()); };

    // Reserved attributes per element; every other attribute is a token value.
    auto tokensOf = [](pugi::xml_node n, std::initializer_list<std::string_view> reserved) {
        Tokens t;
        for (auto a : n.attributes())
            if (std::find(reserved.begin(), reserved.end(), std::string_view(a.name())) == reserved.end())
                t[a.name()] = a.value();
        return t;
    };

    std::map<std::string, Tokens> palettes;
    std::map<std::string, Kit> kits;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string_view kind = n.name();
        std::string name = n.attribute("name").value();
        if (kind == "palette" || kind == "kit") {
            if (name.empty()) {
                error(at(n) + "<" + std::string(kind) + "> needs a name");
                continue;
            }
            if (kind == "palette") {
                if (!palettes.emplace(name, tokensOf(n, {"name"})).second)
                    error(at(n) + "palette '" + name + "' defined twice");
                continue;
            }
            Kit kit;
            for (pugi::xml_node p : n.children()) {
                if (p.type() != pugi::node_element) continue;
                if (std::string_view(p.name()) != "part" || !p.attribute("name") || !p.attribute("template")) {
                    error(at(p) + "a kit holds only <part name=\"...\" template=\"...\"/>");
                    continue;
                }
                kit.parts.push_back({p.attribute("name").value(), p.attribute("template").value(),
                                     tokensOf(p, {"name", "template"}), lineOf(p)});
            }
            if (!kits.emplace(name, std::move(kit)).second) error(at(n) + "kit '" + name + "' defined twice");
        } else if (kind != "picture" && kind != "set") {
            error(at(n) + "unknown element <" + std::string(kind) + ">");
        }
    }

    auto mergePalettes = [&](pugi::xml_node n, Tokens& into) {
        bool ok = true;
        for (const std::string& p : splitWords(n.attribute("palette").value())) {
            auto it = palettes.find(p);
            if (it == palettes.end()) {
                error(at(n) + "palette '" + p + "' not found");
                ok = false;
                continue;
            }
            for (const auto& [k, v] : it->second) into[k] = v;
        }
        return ok;
    };

    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string_view kind = n.name();
        if (kind == "picture") {
            DerivedSpec s;
            s.name = n.attribute("name").value();
            s.templateExpr = n.attribute("template").value();
            s.line = lineOf(n);
            if (s.name.empty() || s.templateExpr.empty()) {
                error(at(n) + "<picture> needs a name and a template");
                continue;
            }
            if (!mergePalettes(n, s.tokens)) continue;
            for (const auto& [k, v] : tokensOf(n, {"name", "template", "palette"})) {
                s.tokens[k] = v;
                s.strict.insert(k);
            }
            specs.push_back(std::move(s));
        } else if (kind == "set") {
            std::string prefix = n.attribute("prefix").value();
            std::string kitName = n.attribute("kit").value();
            auto kit = kits.find(kitName);
            if (kit == kits.end()) {
                error(at(n) + "kit '" + kitName + "' not found");
                continue;
            }
            Tokens base;
            if (!mergePalettes(n, base)) continue;
            for (const auto& [k, v] : tokensOf(n, {"prefix", "kit", "palette"})) base[k] = v;
            base["prefix"] = prefix;
            for (const Kit::Part& part : kit->second.parts) {
                DerivedSpec s;
                s.name = prefix + part.suffix;
                s.templateExpr = part.templateExpr;
                s.tokens = base;
                for (const auto& [k, v] : part.tokens) {
                    s.tokens[k] = v;
                    s.strict.insert(k);
                }
                s.line = lineOf(n);
                s.partNote = " (kit '" + kitName + "' part at line " + std::to_string(part.line) + ")";
                specs.push_back(std::move(s));
            }
        }
    }
    return specs;
}

void PictureLibrary::State::readManifest() {
    std::filesystem::path path = artDir / std::string(kManifestFile);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LineIndex lines(text);

    Making m;
    for (DerivedSpec& s : parseManifest(text, lines)) {
        const std::string where = std::string(kManifestFile) + ":" + std::to_string(s.line) + ": ";
        if (!validName(s.name)) {
            error(where + "'" + s.name + "' is not a valid picture name" + s.partNote);
        } else if (files.count(s.name) && !templateFiles.count(s.name)) {
            error(where + s.name + ": a picture file of that name exists already" + s.partNote);
        } else if (auto old = m.specs.find(s.name); old != m.specs.end()) {
            error(where + s.name + ": defined twice (first at line " + std::to_string(old->second.line) + ")" +
                  s.partNote);
        } else {
            std::string name = s.name;
            m.specs.emplace(std::move(name), std::move(s));
        }
    }
    for (const auto& [name, spec] : m.specs) {
        if (auto text = derive(m, name))
            addPicture(name, *text, std::string(kManifestFile) + ":" + std::to_string(spec.line));
    }
}

// ---- rasters ------------------------------------------------------------------------------

std::string PictureLibrary::State::cacheKey(const std::string& text, int w, int h) const {
    // The renderer's version is part of the key: a new librsvg may draw differently.
    std::string salt = "v" + std::to_string(kCacheFormat) + " rsvg " + LIBRSVG_VERSION + " cairo " + CAIRO_VERSION_STRING;
    return hex64(fnv1a(text, fnv1a(salt))) + "-" + std::to_string(w) + "x" + std::to_string(h);
}

namespace {
struct CacheHeader {
    char magic[4];
    std::uint32_t format;
    std::uint32_t width, height;
    std::uint64_t textHash;
    std::uint64_t payloadHash;
};
static_assert(sizeof(CacheHeader) == 32);
}  // namespace

std::shared_ptr<PictureLibrary::Raster> PictureLibrary::State::readCache(const std::filesystem::path& file,
                                                                        std::uint64_t textHash, int w, int h) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    CacheHeader head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return nullptr;
    if (std::memcmp(head.magic, kCacheMagic, 4) != 0 || head.format != kCacheFormat ||
        head.width != static_cast<std::uint32_t>(w) || head.height != static_cast<std::uint32_t>(h) ||
        head.textHash != textHash)
        return nullptr;
    auto r = std::make_shared<Raster>();
    r->width = w;
    r->height = h;
    r->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (!in.read(reinterpret_cast<char*>(r->rgba.data()), static_cast<std::streamsize>(r->rgba.size())))
        return nullptr;
    if (in.peek() != std::char_traits<char>::eof()) return nullptr;
    if (payloadHash(r->rgba.data(), r->rgba.size()) != head.payloadHash) return nullptr;
    return r;
}

void PictureLibrary::State::writeCache(const std::filesystem::path& file, std::uint64_t textHash, const Raster& r) {
    CacheHeader head{};
    std::memcpy(head.magic, kCacheMagic, 4);
    head.format = kCacheFormat;
    head.width = static_cast<std::uint32_t>(r.width);
    head.height = static_cast<std::uint32_t>(r.height);
    head.textHash = textHash;
    head.payloadHash = payloadHash(r.rgba.data(), r.rgba.size());

    // Written aside and renamed, so a reader never sees half a file.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    bool ok;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(r.rgba.data()), static_cast<std::streamsize>(r.rgba.size()));
        ok = static_cast<bool>(out);
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        std::lock_guard lock(mutex);
        if (!cacheWriteFailed) errors.push_back(cacheDir.string() + ": cannot write picture cache files");
        cacheWriteFailed = true;
        return;
    }
    std::lock_guard lock(mutex);
    ++stats.cacheWrites;
}

std::shared_ptr<PictureLibrary::Raster> PictureLibrary::State::rasterise(const std::string& name, const Picture& p,
                                                                        int w, int h) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(p.text.data()), p.text.size(), &err);
    if (!handle) {
        error(name + ": librsvg cannot read it: " + (err ? err->message : "unknown error"));
        if (err) g_error_free(err);
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Stretch the viewBox onto exactly w x h pixels.
    cairo_scale(cr, w / p.viewBox.w, h / p.viewBox.h);
    RsvgRectangle viewport{0, 0, p.viewBox.w, p.viewBox.h};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
    cairo_destroy(cr);
    g_object_unref(handle);

    std::shared_ptr<Raster> r;
    if (!drawn) {
        error(name + ": librsvg cannot draw it: " + (err ? err->message : "unknown error"));
        if (err) g_error_free(err);
    } else {
        cairo_surface_flush(surface);
        r = std::make_shared<Raster>();
        r->width = w;
        r->height = h;
        r->rgba.resize(static_cast<std::size_t>(w) * h * 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            std::uint8_t* dst = r->rgba.data() + static_cast<std::size_t>(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                // Cairo keeps premultiplied ARGB in native-endian words; hand out straight RGBA bytes.
                std::uint32_t px = row[x];
                std::uint32_t a = px >> 24;
                std::uint32_t cr8 = (px >> 16) & 0xff, cg = (px >> 8) & 0xff, cb = px & 0xff;
                if (a != 0 && a != 255) {
                    cr8 = (cr8 * 255 + a / 2) / a;
                    cg = (cg * 255 + a / 2) / a;
                    cb = (cb * 255 + a / 2) / a;
                }
                dst[x * 4 + 0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cr8, 255));
                dst[x * 4 + 1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cg, 255));
                dst[x * 4 + 2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(cb, 255));
                dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
            }
        }
    }
    cairo_surface_destroy(surface);
    return r;
}

// ---- public API ---------------------------------------------------------------------------

PictureLibrary::PictureLibrary() : state_(std::make_unique<State>()) {}
PictureLibrary::~PictureLibrary() = default;

bool PictureLibrary::open(std::filesystem::path artDir, std::filesystem::path cacheDir) {
    state_ = std::make_unique<State>();
    state_->artDir = std::move(artDir);
    state_->cacheDir = std::move(cacheDir);
    if (!state_->cacheDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(state_->cacheDir, ec);
        if (ec) state_->error(state_->cacheDir.string() + ": cannot create the picture cache: " + ec.message());
    }
    state_->readFiles();
    state_->readManifest();
    return state_->errors.empty();
}

bool PictureLibrary::has(std::string_view name) const { return state_->pictures.count(name) != 0; }

std::optional<PictureSize> PictureLibrary::naturalSize(std::string_view name) const {
    auto it = state_->pictures.find(name);
    if (it == state_->pictures.end()) return std::nullopt;
    return it->second.size;
}

std::optional<std::string> PictureLibrary::svgText(std::string_view name) const {
    auto it = state_->pictures.find(name);
    if (it == state_->pictures.end()) return std::nullopt;
    return it->second.text;
}

bool PictureLibrary::addPicture(const std::string& name, std::string svgText, const std::string& where) {
    state_->addPicture(name, std::move(svgText), where);
    return has(name);
}

void PictureLibrary::removePictures(std::string_view prefix) {
    auto& pictures = state_->pictures;
    for (auto it = pictures.lower_bound(prefix); it != pictures.end() && it->first.starts_with(prefix);)
        it = pictures.erase(it);
}

std::shared_ptr<const PictureLibrary::Raster> PictureLibrary::raster(std::string_view name, int width, int height) {
    State& s = *state_;
    auto it = s.pictures.find(name);
    if (it == s.pictures.end()) return nullptr;
    if (width < 1 || height < 1 || width > kMaxRasterSide || height > kMaxRasterSide) {
        s.error(std::string(name) + ": cannot rasterise at " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    const State::Picture& picture = it->second;
    std::string key = s.cacheKey(picture.text, width, height);
    {
        std::lock_guard lock(s.mutex);
        if (auto hit = s.rasters.find(key); hit != s.rasters.end()) {
            ++s.stats.fromMemory;
            return hit->second;
        }
    }
    std::uint64_t textHash = fnv1a(picture.text);
    std::filesystem::path file = s.cacheDir.empty() ? std::filesystem::path() : s.cacheDir / (key + ".px");
    std::shared_ptr<Raster> r = file.empty() ? nullptr : s.readCache(file, textHash, width, height);
    bool fromDisk = r != nullptr;
    if (!r) {
        r = s.rasterise(std::string(name), picture, width, height);
        if (!r) return nullptr;
        if (!file.empty()) s.writeCache(file, textHash, *r);
    }
    std::lock_guard lock(s.mutex);
    ++(fromDisk ? s.stats.fromDisk : s.stats.rasterised);
    auto [pos, inserted] = s.rasters.emplace(key, std::move(r));
    return pos->second;
}

void PictureLibrary::releaseRasters() {
    std::lock_guard lock(state_->mutex);
    state_->rasters.clear();
}

std::vector<std::string> PictureLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(state_->pictures.size());
    for (const auto& [name, p] : state_->pictures) out.push_back(name);
    return out;
}

std::vector<std::string> PictureLibrary::lastErrors() const {
    std::lock_guard lock(state_->mutex);
    return state_->errors;
}

PictureLibrary::Stats PictureLibrary::stats() const {
    std::lock_guard lock(state_->mutex);
    return state_->stats;
}

}  // namespace gh
