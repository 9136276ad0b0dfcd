// Every #include of src/ checked against the layer line written in src/layers.txt: a folder may include
// its own headers and those of the folders before it in the line, never one after it; only the back
// ends and the app include a back end; game code includes no third-party header. The folder include
// graph of the game subsystems must also be free of cycles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The kind decides which rows a folder may include from. Position in the line matters only between
// two Game rows.
enum class Kind { Platform, Backend, Game, App };

// A layer's rank is its index in the vector. Other functions keep pointers to these elements and
// compare them, so the vector must outlive those pointers and must not be resized meanwhile.
struct Layer {
    Kind kind;
    std::string folder;  // relative to src/, e.g. "platform/sdl"
};

// Reads the line: one "kind folder" row per layer, lowest first; '#' starts a comment. Malformed rows
// are reported in `errors` with their line number.
std::vector<Layer> parseLine(std::istream& in, std::vector<std::string>& errors) {
    static const std::map<std::string, Kind> kinds{
        {"platform", Kind::Platform}, {"backend", Kind::Backend}, {"game", Kind::Game}, {"app", Kind::App}};
    std::vector<Layer> line;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // Without a '#', find returns npos and substr keeps the whole line.
        text = text.substr(0, text.find('#'));
        std::istringstream row(text);
        std::string kind, folder, extra;
        // Blank and comment-only rows hold no word and are skipped without an error; the loop
        // still counts them, so reported numbers match the file.
        if (!(row >> kind)) continue;
        auto k = kinds.find(kind);
        // The tests run left to right and consume the row as they go: "library net" fails on the
        // kind, "game" on the absent folder, and "game a b" because a third word can be read.
        if (k == kinds.end() || !(row >> folder) || (row >> extra)) {
            errors.push_back("layers.txt:" + std::to_string(number) + ": expected '<kind> <folder>', got '" +
                             text + "'");
            continue;
        }
        line.push_back({k->second, folder});
    }
    return line;
}

// What a folder may not include: prefixes of "..." include paths, and whether a <...> header other
// than the C++ standard library's (no extension, no directory) is refused.
struct Rule {
    std::vector<std::string> forbidden;
    bool thirdPartyForbidden = false;
};

// The TABLE folder -> forbidden prefixes, derived from the line alone.
std::map<std::string, Rule> rulesOf(const std::vector<Layer>& line) {
    // Keyed by folder, so two rows naming the same folder would share one rule and the later row
    // would decide thirdPartyForbidden. A test below requires the folders of the shipped line to
    // be distinct.
    std::map<std::string, Rule> table;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // operator[] creates the entry even when nothing is refused, which lets check() use
        // table.at for any layer of the same line.
        Rule& rule = table[line[i].folder];
        for (std::size_t j = 0; j < line.size(); ++j) {
            const Layer& other = line[j];
            bool refuse = false;
            switch (line[i].kind) {
                // Platform rows may include one another in either direction, but not a back end,
                // even one whose folder lies inside platform/.
                case Kind::Platform: refuse = other.kind != Kind::Platform; break;
                case Kind::Backend: refuse = other.kind == Kind::Game || other.kind == Kind::App; break;
                case Kind::Game:
                    // Only later game rows are refused. In the line platform, platform/sdl,
                    // platform/headless, low, mid, high, app, the folder mid gets the prefixes
                    // platform/sdl/, platform/headless/, high/ and app/, while low/ stays allowed.
                    refuse = other.kind == Kind::Backend || other.kind == Kind::App ||
                             (other.kind == Kind::Game && j > i);
                    break;
                case Kind::App: break;
            }
            // The closing slash makes the prefix match whole folder names: "low/" does not match
            // "lower/X.h".
            if (refuse) rule.forbidden.push_back(other.folder + "/");
        }
        rule.thirdPartyForbidden = line[i].kind == Kind::Game;
    }
    return table;
}

// The row a source file falls under: the longest folder of the line that holds it.
const Layer* layerOf(const std::vector<Layer>& line, const std::string& file) {
    // "platform/sdl/Renderer.h" lies under both platform and platform/sdl; the longer name wins,
    // so it counts as a back end. rfind with position 0 can match only at the start, which makes
    // it a prefix test. The result points into `line`, or is null when no row holds the file.
    const Layer* best = nullptr;
    for (const Layer& layer : line)
        if (file.rfind(layer.folder + "/", 0) == 0 && (!best || layer.folder.size() > best->folder.size()))
            best = &layer;
    return best;
}

struct Include {
    std::string file;  // relative to src/
    int line = 0;
    std::string path;  // as written
    bool angled = false;
    std::string resolved;  // relative to src/ ("..." includes only)
};

// Every #include of one file. A "..." path that names a file next to the includer is taken relative to
// it (and normalised), any other is relative to src/.
std::vector<Include> includesOf(const fs::path& src, const fs::path& file) {
    // The scan is textual and works line by line. It does not evaluate preprocessor conditions, so
    // an include inside an #if block is listed whether or not that block is compiled.
    std::vector<Include> out;
    std::ifstream in(file);
    const std::string rel = file.lexically_relative(src).generic_string();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::size_t p = text.find_first_not_of(" \t");
        if (p == std::string::npos || text[p] != '#') continue;
        // Blanks are allowed around the '#', so "  #  include" is recognised too.
        p = text.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos || text.compare(p, 7, "include") != 0) continue;
        p = text.find_first_not_of(" \t", p + 7);
        // After the word there must be a quote or an angle bracket; this drops include_next and
        // includes whose path comes from a macro.
        if (p == std::string::npos || (text[p] != '"' && text[p] != '<')) continue;
        const char close = text[p] == '"' ? '"' : '>';
        const std::size_t end = text.find(close, p + 1);
        if (end == std::string::npos) continue;
        Include inc{rel, number, text.substr(p + 1, end - p - 1), close == '>', {}};
        if (!inc.angled) {
            const fs::path beside = file.parent_path() / inc.path;
            // Normalising is what lets a prefix test see through "..": from low/sub/A.cpp,
            // "../../mid/B.h" becomes "mid/B.h". That happens only if the file exists beside the
            // includer; otherwise the path is just normalised as written.
            inc.resolved = fs::exists(beside) ? beside.lexically_normal().lexically_relative(src).generic_string()
                                              : fs::path(inc.path).lexically_normal().generic_string();
        }
        out.push_back(inc);
    }
    return out;
}

std::vector<fs::path> sourcesUnder(const fs::path& src) {
    std::vector<fs::path> files;
    // The directory iterator would throw on a path that does not exist; here such a path yields an
    // empty list.
    if (!fs::exists(src)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc"))
            files.push_back(entry.path());
    }
    // Directory iteration has no specified order. Sorting keeps the order of reports stable, as
    // well as the choice of the include that stands for an edge in check().
    std::sort(files.begin(), files.end());
    return files;
}

// Decides by the form of the name alone: <vector> passes, <unistd.h> does not, and neither does
// <math.h>, for which <cmath> is the accepted form.
bool standardHeader(const std::string& path) {
    return path.find('.') == std::string::npos && path.find('/') == std::string::npos;
}

struct Report {
    std::vector<std::string> violations;  // "file:line: includes \"path\" (reason)"
    std::vector<std::string> cycles;      // "a -> b -> a (a/x.h:3 \"b/y.h\", ...)"
};

// Each file is matched to its row, then its includes are tested against that row's rule. Includes
// between different game folders also become edges of a graph, which is searched for cycles once
// the files have been read.
Report check(const fs::path& src, const std::vector<Layer>& line) {
    Report report;
    const auto table = rulesOf(line);
    // Edges between game folders, with one include that makes each.
    std::map<std::string, std::map<std::string, std::string>> edges;
    for (const fs::path& file : sourcesUnder(src)) {
        const std::string rel = file.lexically_relative(src).generic_string();
        const Layer* layer = layerOf(line, rel);
        // Such a file gets one violation without a line number and its includes are not examined.
        // This also applies to a source lying directly in src/, since a row matches only files
        // inside its folder.
        if (!layer) {
            report.violations.push_back(src.filename().string() + "/" + rel +
                                        ": its folder has no row in the layer line (src/layers.txt)");
            continue;
        }
        const Rule& rule = table.at(layer->folder);
        for (const Include& inc : includesOf(src, file)) {
            const std::string where = "src/" + inc.file + ":" + std::to_string(inc.line) + ": includes " +
                                      (inc.angled ? "<" + inc.path + ">" : "\"" + inc.path + "\"");
            // Angled includes are judged by the third-party rule alone; they have no resolved
            // path, so they take no part in the prefix test or the graph.
            if (inc.angled) {
                if (rule.thirdPartyForbidden && !standardHeader(inc.path))
                    report.violations.push_back(where + " (game code includes no third-party or system header; " +
                                                "it reaches them through the platform)");
                continue;
            }
            // Stops at the first matching prefix, so one include gives at most one violation.
            for (const std::string& prefix : rule.forbidden)
                if (inc.resolved.rfind(prefix, 0) == 0) {
                    report.violations.push_back(where + " (" + layer->folder + " may not include " + prefix + ")");
                    break;
                }
            const Layer* target = layerOf(line, inc.resolved);
            // An include already reported as a violation still becomes an edge, since a cycle
            // needs one that goes up the line. emplace keeps the first include found for a pair of
            // folders. Comparing the layer pointers leaves out includes within a folder.
            if (layer->kind == Kind::Game && target && target->kind == Kind::Game && target != layer)
                edges[layer->folder].emplace(target->folder, "src/" + inc.file + ":" + std::to_string(inc.line) +
                                                                  " \"" + inc.path + "\"");
        }
    }
    // Cycles: every strongly connected set of game folders, found by a depth-first search (Tarjan).
    std::map<std::string, int> index, low;
    // Holds the folders visited but not yet assigned to a finished set; onStack mirrors it for
    // quick lookup.
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    int counter = 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        // index is the order of discovery; low becomes the smallest index found to be reachable
        // through folders still on the stack.
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        // edges[v] adds an empty entry for a folder without outgoing edges. Inserting into a
        // std::map leaves iterators and references valid, so the loops of the outer calls are not
        // disturbed.
        for (const auto& [w, via] : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                // A visited folder that has left the stack belongs to a finished set and cannot be
                // on a cycle with v, so it is ignored.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // v can reach a folder found earlier, so it stays on the stack for that folder's call to
        // collect.
        if (low[v] != index[v]) return;
        std::vector<std::string> members;
        std::string w;
        // What lies above v on the stack, together with v, is one set. With high -> mid, mid ->
        // low and low -> mid, the indexes are high 0, mid 1, low 2; low gets the low value 1 and
        // waits, then mid pops both. high is popped alone afterwards.
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            members.push_back(w);
        } while (w != v);
        // A set of one is no cycle, because edges from a folder to itself are not recorded.
        if (members.size() < 2) return;
        std::sort(members.begin(), members.end());
        std::string text = "cycle between";
        for (const std::string& m : members) text += " " + m;
        text += ":";
        const std::set<std::string> in(members.begin(), members.end());
        // Lists the edges that stay inside the set; an include leading out of it does not help to
        // close the cycle.
        for (const std::string& m : members)
            for (const auto& [to, via] : edges[m])
                if (in.count(to)) text += "\n    " + m + " -> " + to + " at " + via;
        report.cycles.push_back(text);
    };
    // The names are copied first because visit can add keys to edges while it runs. Folders
    // without outgoing edges are absent here, but they cannot lie on a cycle.
    std::vector<std::string> folders;
    for (const auto& [from, to] : edges) folders.push_back(from);
    // The graph may fall into separate parts, so a search starts from each folder not reached yet.
    for (const std::string& f : folders)
        if (!index.count(f)) visit(f);
    return report;
}

// A class-wide field is looked up by the name its component type was registered under
// (TypeRegistry::findClassField("Type", "field")). Code that names a type of a subsystem after its own
// depends on that subsystem as surely as an include would, without the include to show it.
std::vector<std::string> upwardNameReaches(const fs::path& src, const std::vector<Layer>& line) {
    // The captured name is the quoted one, not the C++ type: registerComponent<gh::Banner>(
    // "Banner" ) records Banner. Matching is done per line, so the call and its literal must stand
    // on the same line.
    static const std::regex registration(R"(registerComponent<[A-Za-z_0-9:]+>\(\s*"([A-Za-z_0-9]+)\")");
    static const std::regex lookup(R"((findClassField|classFieldOf)\(\s*"([A-Za-z_0-9]+)\")");
    // Two passes are needed: a lookup may stand in a file that sorts before the one registering
    // the type, so owner has to be complete before any lookup is judged.
    std::map<std::string, const Layer*> owner;  // component type -> the layer that registers it
    std::vector<std::pair<fs::path, const Layer*>> files;
    for (const fs::path& file : sourcesUnder(src)) {
        const Layer* layer = layerOf(line, file.lexically_relative(src).generic_string());
        if (!layer) continue;
        files.emplace_back(file, layer);
        std::ifstream in(file);
        std::string text;
        while (std::getline(in, text))
            for (std::sregex_iterator m(text.begin(), text.end(), registration), end; m != end; ++m)
                owner.emplace((*m)[1], layer);
    }
    // Vector elements are contiguous, so subtracting the start gives the row's index in the line.
    auto position = [&](const Layer* l) { return l - line.data(); };
    std::vector<std::string> out;
    for (const auto& [file, layer] : files) {
        // Only game folders are judged here; a lookup in the app, such as the one in
        // app/Driver.cpp in the test below, is not reported.
        if (layer->kind != Kind::Game) continue;
        std::ifstream in(file);
        std::string text;
        for (int number = 1; std::getline(in, text); ++number)
            for (std::sregex_iterator m(text.begin(), text.end(), lookup), end; m != end; ++m) {
                auto o = owner.find((*m)[2]);
                // Names that no scanned file registers are passed over, as are the folder's own
                // types and those of the platform.
                if (o == owner.end() || o->second == layer || o->second->kind == Kind::Platform) continue;
                // An earlier game folder is allowed. What is left to report is a type of a later
                // game folder, a back end or the app.
                if (o->second->kind == Kind::Game && position(o->second) < position(layer)) continue;
                out.push_back("src/" + file.lexically_relative(src).generic_string() + ":" + std::to_string(number) +
                              ": reaches \"" + std::string((*m)[2]) + "\" of " + o->second->folder + " by name (" +
                              layer->folder + " may not depend on " + o->second->folder + "/)");
            }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Uses EXPECT because a gtest ASSERT returns without a value and so cannot stand in a function
// that returns one. If the file cannot be opened, the failure is recorded and the line comes back
// empty.
std::vector<Layer> shippedLine(std::vector<std::string>& errors) {
    std::ifstream in(GH_SOURCE_DIR "/src/layers.txt");
    EXPECT_TRUE(in) << "src/layers.txt is missing";
    return parseLine(in, errors);
}

// ---- The checker itself, on small trees ----

class LayerCheck : public ::testing::Test {
protected:
    LayerCheck() {
        // The process id keeps test processes running at the same time out of each other's tree;
        // remove_all clears what an earlier run with the same id may have left.
        root_ = fs::temp_directory_path() / ("gh-layers-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        src_ = root_ / "src";
        std::istringstream text(
            "platform platform\nbackend platform/sdl\nbackend platform/headless\n"
            "game low\ngame mid\ngame high\napp app\n");
        std::vector<std::string> errors;
        line_ = parseLine(text, errors);
        EXPECT_EQ(errors, std::vector<std::string>{});
    }
    ~LayerCheck() override { fs::remove_all(root_); }
    // Writing a file again replaces its content. The temporary stream closes at the end of the
    // statement, so the text is on disk before check() reads it.
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((src_ / file).parent_path());
        std::ofstream(src_ / file) << text;
    }
    Report run() { return check(src_, line_); }

    fs::path root_, src_;
    std::vector<Layer> line_;
};

TEST_F(LayerCheck, IncludesDownTheLineOrWithinAFolderPass) {
    write("platform/core/Log.h", "#pragma once\n#include <string>\n");
    write("platform/scene/Engine.h", "#include \"platform/core/Log.h\"\n#include <pugixml.hpp>\n");
    write("platform/headless/Backend.cpp", "#include \"platform/sdl/Renderer.h\"\n#include <SDL.h>\n");
    write("platform/sdl/Renderer.h", "#include \"platform/scene/Engine.h\"\n");
    write("low/A.h", "#include \"platform/scene/Engine.h\"\n#include <vector>\n");
    // "B.h" is found beside the includer and resolves to mid/B.h, an include within the folder.
    write("mid/B.cpp", "#include \"B.h\"\n#include \"low/A.h\"\n");
    write("mid/B.h", "#include \"low/A.h\"\n");
    write("high/C.cpp", "#include \"mid/B.h\"\n#include \"low/A.h\"\n");
    // high/C.h is not written in this test: an included file need not exist to be judged, as its
    // path is then taken relative to src/.
    write("app/App.cpp", "#include \"high/C.h\"\n#include \"platform/sdl/Renderer.h\"\n#include <SDL.h>\n");
    const Report r = run();
    EXPECT_EQ(r.violations, std::vector<std::string>{});
    EXPECT_EQ(r.cycles, std::vector<std::string>{});
}

TEST_F(LayerCheck, EachWrongWayIncludeIsReportedWithFileLineAndPath) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;  // the start of the one violation
    };
    const Case cases[] = {
        {"low/A.cpp", "#include <string>\n#include \"mid/B.h\"\n", "src/low/A.cpp:2: includes \"mid/B.h\""},
        {"mid/B.cpp", "  #  include \"high/C.h\"\n", "src/mid/B.cpp:1: includes \"high/C.h\""},
        {"low/A.cpp", "#include \"app/App.h\"\n", "src/low/A.cpp:1: includes \"app/App.h\""},
        {"high/C.cpp", "#include \"platform/sdl/Renderer.h\"\n", "src/high/C.cpp:1: includes \"platform/sdl/Renderer.h\""},
        {"high/C.cpp", "#include \"platform/headless/Backend.h\"\n",
         "src/high/C.cpp:1: includes \"platform/headless/Backend.h\""},
        {"high/C.cpp", "#include <SDL2/SDL.h>\n", "src/high/C.cpp:1: includes <SDL2/SDL.h>"},
        {"low/A.h", "#include <nlohmann/json.hpp>\n", "src/low/A.h:1: includes <nlohmann/json.hpp>"},
        {"low/A.h", "#include <unistd.h>\n", "src/low/A.h:1: includes <unistd.h>"},
        {"low/sub/A.cpp", "#include \"../../mid/B.h\"\n", "src/low/sub/A.cpp:1: includes \"../../mid/B.h\""},
        {"platform/ui/Button.h", "#include \"low/A.h\"\n", "src/platform/ui/Button.h:1: includes \"low/A.h\""},
        {"platform/scene/Engine.cpp", "#include \"platform/headless/Backend.h\"\n",
         "src/platform/scene/Engine.cpp:1: includes \"platform/headless/Backend.h\""},
        {"platform/sdl/Renderer.cpp", "#include \"high/C.h\"\n", "src/platform/sdl/Renderer.cpp:1: includes \"high/C.h\""},
        {"stray/D.h", "#include <string>\n", "src/stray/D.h: its folder has no row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(": ") + c.text);
        // Each case starts from a fresh tree, so a violation from the previous one cannot add to
        // the count. mid/B.h has to exist for "../../mid/B.h" to resolve; a case that names
        // low/A.h overwrites the empty one.
        fs::remove_all(src_);
        write("mid/B.h", "\n");
        write("low/A.h", "\n");
        write(c.file, c.text);
        const Report r = run();
        // ASSERT, because the next line reads element 0.
        ASSERT_EQ(r.violations.size(), 1u) << joined(r.violations);
        EXPECT_EQ(r.violations[0].rfind(c.expected, 0), 0u) << r.violations[0];
    }
}

TEST_F(LayerCheck, AClassFieldOfALaterSubsystemLookedUpByNameIsReported) {
    write("platform/scene/EngineComponents.cpp", "registerComponent<Camera>(\"Camera\");\n");
    write("low/LowComponents.cpp", "void f() { registerComponent<Coins>(\"Coins\"); }\n");
    write("high/HighComponents.cpp", "registerComponent<gh::Banner>( \"Banner\" );\n");
    write("mid/B.cpp",
          "auto* a = TypeRegistry::instance().findClassField(\"Coins\", \"count\");\n"
          "auto* b = TypeRegistry::instance().findClassField(\"Camera\", \"main\");\n"
          "auto* c = TypeRegistry::instance().findClassField(\"Unknown\", \"x\");\n"
          "\n"
          "const Value v = classFieldOf(\"Banner\", \"shown\");\n");
    write("low/A.cpp", "auto* d = TypeRegistry::instance().findClassField(\"Banner\", \"shown\");\n");
    write("app/Driver.cpp", "auto* e = TypeRegistry::instance().findClassField(\"Banner\", \"shown\");\n");
    // low comes before mid because the files are read in sorted order.
    const std::vector<std::string> expected{
        "src/low/A.cpp:1: reaches \"Banner\" of high by name (low may not depend on high/)",
        "src/mid/B.cpp:5: reaches \"Banner\" of high by name (mid may not depend on high/)",
    };
    EXPECT_EQ(upwardNameReaches(src_, line_), expected);
}

TEST_F(LayerCheck, ACycleBetweenGameFoldersIsReportedWithTheIncludesThatCloseIt) {
    // Rows in a different order than the folders' includes: low and mid include each other.
    write("low/A.h", "#include \"mid/B.h\"\n");
    write("mid/B.h", "#include \"low/A.h\"\n");
    // high leads into the cycle but nothing leads back to it, so the report must not name it.
    write("high/C.h", "#include \"mid/B.h\"\n");
    const Report r = run();
    ASSERT_EQ(r.cycles.size(), 1u) << joined(r.cycles);
    EXPECT_NE(r.cycles[0].find("cycle between low mid:"), std::string::npos) << r.cycles[0];
    EXPECT_NE(r.cycles[0].find("low -> mid at src/low/A.h:1 \"mid/B.h\""), std::string::npos) << r.cycles[0];
    EXPECT_NE(r.cycles[0].find("mid -> low at src/mid/B.h:1 \"low/A.h\""), std::string::npos) << r.cycles[0];
    EXPECT_EQ(r.cycles[0].find("high"), std::string::npos) << r.cycles[0];
}

TEST(LayerLineText, AMalformedRowIsReportedWithItsLine) {
    // Rows 3, 4 and 5 fail in turn on an unknown kind, a missing folder and an extra word. The
    // comment row gives no error, and the valid row is kept although others are malformed.
    std::istringstream text("# comment\ngame util\nlibrary net\ngame\ngame a b\n");
    std::vector<std::string> errors;
    const auto line = parseLine(text, errors);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].folder, "util");
    ASSERT_EQ(errors.size(), 3u) << joined(errors);
    EXPECT_EQ(errors[0].rfind("layers.txt:3:", 0), 0u);
    EXPECT_EQ(errors[1].rfind("layers.txt:4:", 0), 0u);
    EXPECT_EQ(errors[2].rfind("layers.txt:5:", 0), 0u);
}

// ---- The source tree ----

TEST(Layering, TheLayerLineNamesEveryFolderOfTheTreeOnceAndHasItsKinds) {
    std::vector<std::string> errors;
    const auto line = shippedLine(errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    std::set<std::string> seen;
    // insert returns false in .second when the folder is already in the set.
    for (const Layer& layer : line) EXPECT_TRUE(seen.insert(layer.folder).second) << layer.folder << " twice";
    // front() and back() are undefined on an empty vector, so the test must stop here if the line
    // has no rows.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.front().kind, Kind::Platform);
    EXPECT_EQ(line.back().kind, Kind::App);
}

TEST(Layering, NoIncludeOfTheSourceTreeCrossesTheLayerLineTheWrongWay) {
    std::vector<std::string> errors;
    const auto line = shippedLine(errors);
    // parseLine drops malformed rows, so going on after an error would blame files for a folder
    // whose row was merely misspelt.
    ASSERT_EQ(errors, std::vector<std::string>{});
    const Report r = check(GH_SOURCE_DIR "/src", line);
    EXPECT_TRUE(r.violations.empty()) << r.violations.size() << " includes against the layer line:\n"
                                      << joined(r.violations);
}

TEST(Layering, NoSubsystemLooksUpAClassFieldOfOneAfterItByName) {
    std::vector<std::string> errors;
    const auto line = shippedLine(errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    const auto reaches = upwardNameReaches(GH_SOURCE_DIR "/src", line);
    EXPECT_TRUE(reaches.empty()) << reaches.size() << " lookups against the layer line:\n" << joined(reaches);
}

TEST(Layering, TheGameSubsystemsIncludeEachOtherWithoutACycle) {
    std::vector<std::string> errors;
    const auto line = shippedLine(errors);
    ASSERT_EQ(errors, std::vector<std::string>{});
    // With distinct rows, a cycle has at least one include up the line, which the violation test
    // reports as well; this report shows the edges of the whole cycle together.
    const Report r = check(GH_SOURCE_DIR "/src", line);
    EXPECT_TRUE(r.cycles.empty()) << joined(r.cycles);
}

}  // namespace
