/*
 * Turns the XML manifest into finished SVG texts. Manifest::read loads the file, parseManifest
 * flattens palettes, kits, pictures and sets into one list of DerivedSpec, and derive fills each
 * spec's template with its token values. A value that starts with '@' leads from derive through
 * textForEmbedding to another picture, and back into derive when that one comes from the manifest
 * too. Making carries the state these recursive calls share. The specs must be registered before
 * the first derive, or a picture could not embed one that stands further down.
 */
#include "platform/pictures/DerivedPictures.h"

#include "platform/pictures/SvgText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace gh::pictures {

namespace {

// Token values may name other tokens. A chain of eight references still resolves and the ninth
// ends it, which is how a loop such as a = '{{b}}', b = '{{a}}' is stopped without tracking the
// names visited.
constexpr int kMaxTokenDepth = 8;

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

// Turns byte offsets into 1-based line numbers. The newline offsets are stored once, in rising
// order, so that a lookup is a binary search and not a new scan of the text.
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

// Reads one manifest and makes its pictures, reporting to the host.
class Manifest {
public:
    explicit Manifest(ManifestHost& host) : host_(host) {}
    void read(const std::filesystem::path& artDir);

private:
    // State for one run of read. derive keeps references into specs while it recurses, so nothing
    // may be removed from that map or replaced in it once deriving has begun.
    struct Making {
        std::map<std::string, DerivedSpec, std::less<>> specs;
        std::map<std::string, std::optional<std::string>, std::less<>> done;  // nothing: failed
        std::set<std::string, std::less<>> inProgress;
        std::set<std::string> reported;  // "where + name" of missing embeds, so a name used twice is told once
        int embeds = 0;
    };

    void error(std::string message) { host_.error(std::move(message)); }
    std::vector<DerivedSpec> parseManifest(const std::string& text, const LineIndex& lines);
    std::optional<std::string> derive(Making& m, const std::string& name);
    std::optional<std::string> textForEmbedding(Making& m, const std::string& value, const std::string& where);
    std::optional<std::string> resolveValue(const Tokens& tokens, const std::string& value, int depth,
                                            std::string& problem, std::set<std::string>* used = nullptr);

    ManifestHost& host_;
};

// Replaces the tokens in value, and the tokens in their values by calling itself one level deeper.
// With size = '{{w}}0' and w = '4', '{{size}}' becomes '40'. A failure at any depth makes the
// whole result nothing, with the reason in problem. used, when given, also collects the names
// reached through other values.
std::optional<std::string> Manifest::resolveValue(const Tokens& tokens, const std::string& value,
                                                               int depth, std::string& problem,
                                                               std::set<std::string>* used) {
    if (depth > kMaxTokenDepth) {
        problem = "values refer to each other in a loop";
        return std::nullopt;
    }
    bool ok = true;
    std::string out = svg::replaceTokens(value, [&](const std::string& id) -> std::string {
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
std::optional<std::string> Manifest::textForEmbedding(Making& m, const std::string& value,
                                                                   const std::string& where) {
    std::vector<std::string> words = svg::splitWords(value);
    static const std::map<std::string, std::string, std::less<>> fits = {
        {"meet", "xMidYMid meet"}, {"slice", "xMidYMid slice"}, {"stretch", "none"}};
    // A lone name falls back to meet. So does an empty list, which keeps words[1] from being read;
    // the test below then rejects it.
    auto fit = fits.find(words.size() == 2 ? words[1] : "meet");
    if (words.empty() || words.size() > 2 || fit == fits.end()) {
        error(where + "'@" + value + "' is not '@picture' or '@picture meet|slice|stretch'");
        return std::nullopt;
    }
    const std::string& name = words[0];
    std::optional<std::string> text;
    if (const std::string* picture = host_.pictureText(name))
        text = *picture;
    else if (m.specs.count(name))
        text = derive(m, name);
    else {
        // where names the embedding picture, so a missing name is told once for each picture that
        // asks for it, not once overall.
        if (m.reported.insert(where + name).second) error(where + "embedded picture '" + name + "' not found");
        return std::nullopt;
    }
    if (!text) return std::nullopt;  // its own error is already reported
    // Every embedding gets a fresh prefix, e1-, e2- and so on, even when the same picture is
    // embedded twice, so that the copies can be told apart inside one SVG.
    auto nested = svg::nestedSvg(*text, "e" + std::to_string(++m.embeds) + "-", fit->second);
    if (!nested) error(where + "embedded picture '" + name + "' has no usable root <svg>");
    return nested;
}

// Makes one picture's text, or reports why not and returns nothing. Results, failures included,
// are kept in done, so a picture embedded by several others is made once. name must be in specs,
// since at throws otherwise; both callers see to that.
std::optional<std::string> Manifest::derive(Making& m, const std::string& name) {
    if (auto d = m.done.find(name); d != m.done.end()) return d->second;
    const DerivedSpec& spec = m.specs.at(name);
    const std::string where = std::string(kManifestFile) + ":" + std::to_string(spec.line) + ": " + name + ": ";
    // In a loop A, B, A the second call for A lands here. It returns without finish because the
    // first call still owns the inProgress entry; B then fails, A fails with it, and each records
    // its own failure.
    if (m.inProgress.count(name)) {
        error(where + "embeds itself (through '@' values)" + spec.partNote);
        return std::nullopt;
    }
    m.inProgress.insert(name);
    // Each exit from here on must go through finish: a name left in inProgress would look like a
    // loop later, and one missing from done would be made again.
    auto finish = [&](std::optional<std::string> result) {
        m.inProgress.erase(name);
        m.done[name] = result;
        return result;
    };

    // Filled by the template name as well as by the template's text, so a strict value that serves
    // just to choose the template counts as used.
    std::set<std::string> used;
    std::string problem;
    auto templateName = resolveValue(spec.tokens, spec.templateExpr, 0, problem, &used);
    if (!templateName) {
        error(where + "template: " + problem + spec.partNote);
        return finish(std::nullopt);
    }
    const std::string* tpl = host_.fileText(*templateName);
    if (!tpl) {
        error(where + "template '" + *templateName + "' not found" + spec.partNote);
        return finish(std::nullopt);
    }

    // A failing token clears ok and leaves empty text in its place instead of ending the call, so
    // further bad tokens of the same template are reported in one run.
    bool ok = true;
    std::string text = svg::replaceTokens(*tpl, [&](const std::string& id) -> std::string {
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
        // Tested after the value's own tokens are resolved, so '@{{prefix}}base slice' can name a
        // picture of the same set. The nested SVG is returned before the markup check below, which
        // it could not pass.
        if (!value->empty() && value->front() == '@') {
            auto nested = textForEmbedding(m, value->substr(1), where);
            if (!nested) ok = false;
            return nested.value_or("");
        }
        // Values go into the template's XML as they are, without escaping. A quote would end the
        // attribute they stand in, and '<' or '&' would start markup.
        if (value->find_first_of("<>&\"") != std::string::npos) {
            error(where + "value of '" + id + "' contains markup characters: '" + *value + "'" + spec.partNote);
            ok = false;
            return {};
        }
        return *value;
    });
    // Runs even when a token has failed. It catches misspelt attributes: fil="red" beside a
    // template that asks for {{fill}} is reported here.
    for (const auto& key : spec.strict) {
        if (!used.count(key)) {
            error(where + "value '" + key + "' is not used by template '" + *templateName + "'" + spec.partNote);
            ok = false;
        }
    }
    if (!ok) return finish(std::nullopt);
    return finish(text);
}

// Works in two passes. Palettes and kits are gathered first, so pictures and sets may name ones
// defined below them. A bad element is reported and left out while the rest is read; a text that
// does not parse or has another root yields no specs.
std::vector<DerivedSpec> Manifest::parseManifest(const std::string& text, const LineIndex& lines) {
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
                // Tests that the attributes are present, not that they hold text: with name="" the
                // picture is named by the set's prefix alone.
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

    // Merges the named palettes from left to right, so with palette="base dark" a token found in
    // both takes its value from dark. An unknown name does not end the loop, so the others are
    // still checked; on false the caller drops the element.
    auto mergePalettes = [&](pugi::xml_node n, Tokens& into) {
        bool ok = true;
        for (const std::string& p : svg::splitWords(n.attribute("palette").value())) {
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
            // Set last, so {{prefix}} stands for the set's prefix even if a palette has a token of
            // that name; a part's own attribute may still override it.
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

// Registers the usable specs in manifest order, so the earlier of two equal names wins, then
// derives them in name order. A picture already made as an embedding comes straight from done, and
// one that fails does not stop the rest.
void Manifest::read(const std::filesystem::path& artDir) {
    std::filesystem::path path = artDir / std::string(kManifestFile);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LineIndex lines(text);

    Making m;
    for (DerivedSpec& s : parseManifest(text, lines)) {
        const std::string where = std::string(kManifestFile) + ":" + std::to_string(s.line) + ": ";
        if (!svg::validName(s.name)) {
            error(where + "'" + s.name + "' is not a valid picture name" + s.partNote);
        } else if (host_.isPictureFile(s.name)) {
            error(where + s.name + ": a picture file of that name exists already" + s.partNote);
        } else if (auto old = m.specs.find(s.name); old != m.specs.end()) {
            error(where + s.name + ": defined twice (first at line " + std::to_string(old->second.line) + ")" +
                  s.partNote);
        } else {
            // Copied out first, because s, its name included, is moved into the map by the same
            // call.
            std::string name = s.name;
            m.specs.emplace(std::move(name), std::move(s));
        }
    }
    for (const auto& [name, spec] : m.specs) {
        if (auto text = derive(m, name))
            host_.addPicture(name, *text, std::string(kManifestFile) + ":" + std::to_string(spec.line));
    }
}

}  // namespace

void readDerivedPictures(const std::filesystem::path& artDir, ManifestHost& host) { Manifest(host).read(artDir); }

}  // namespace gh::pictures
