/*
 * Exercises PictureLibrary through its public calls, first on the art in the source tree and then
 * on small art directories written for a single test. A typical test writes SVG files and a
 * derived.xml into an ArtDir, opens a library on it, and then checks names, sizes, pixels, error
 * texts or the counters from stats(). Errors gather in the library from open() onwards, so a test
 * may read lastErrors() after several calls, and another open() starts afresh. The ShippedArt
 * tests share one library for the whole suite; the others build their own, often several over the
 * same directory to see what survives on disk.
 */
#include "platform/pictures/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace gh {
namespace {

namespace fs = std::filesystem;

// A throwaway art directory (and cache directory) for one test.
class ArtDir {
public:
    // The random name keeps tests that run at the same time out of each other's files. Just art/
    // is made here; the cache directory is left for the library to create.
    ArtDir() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("gh_pictures_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_ / "art");
    }
    // Removal takes an error_code because a destructor that throws would end the whole test
    // program; leftover files are the lesser harm.
    ~ArtDir() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path art() const { return root_ / "art"; }
    fs::path cache() const { return root_ / "cache"; }
    // Creates the parent directories and replaces a file that exists already, which lets a test
    // change a picture between two opens. The temporary stream is closed at the end of the
    // statement, so the text is on disk before the library looks for it.
    void write(const std::string& relative, const std::string& text) const {
        fs::path p = art() / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void manifest(const std::string& body) const {
        write("derived.xml", "<?xml version=\"1.0\"?>\n<art>\n" + body + "</art>\n");
    }

private:
    fs::path root_;
};

// The root element has a viewBox but no width or height, so the natural size can come from the
// viewBox alone. The fill is pasted in as it stands, so a test may pass a token such as {{colour}}
// instead of a colour.
std::string rectSvg(int w, int h, const std::string& fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill +
           "\"/></svg>";
}

// The channels are ints so that failed checks print numbers instead of characters.
struct Rgba {
    int r, g, b, a;
};
// Rows are stored from the top without padding, four bytes to a pixel. In a raster 40 wide, pixel
// (35, 10) starts at byte (10 * 40 + 35) * 4 = 1740. The caller must keep x and y inside the
// raster, as nothing is checked here.
Rgba pixel(const PictureLibrary::Raster& r, int x, int y) {
    const std::uint8_t* p = &r.rgba[(static_cast<std::size_t>(y) * r.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// ---- the real art ----------------------------------------------------------------------------

// Expands "a{1,2}b{01..03}" into every name it stands for.
std::vector<std::string> expandBraces(const std::string& pattern) {
    // Only the first group is expanded at this level; recursion on the text behind it handles the
    // others. The example above gives six names, a1b01, a1b02, a1b03, a2b01 and so on. Groups
    // cannot nest, because the first '}' closes the group.
    std::size_t open = pattern.find('{');
    if (open == std::string::npos) return {pattern};
    std::size_t close = pattern.find('}', open);
    std::string head = pattern.substr(0, open), body = pattern.substr(open + 1, close - open - 1);
    std::vector<std::string> choices;
    if (std::size_t dots = body.find(".."); dots != std::string::npos) {
        std::string from = body.substr(0, dots), to = body.substr(dots + 2);
        // Both ends belong to the range, and a range whose start is above its end yields no names.
        for (int i = std::stoi(from); i <= std::stoi(to); ++i) {
            std::string n = std::to_string(i);
            // Numbers are padded to the width of the first bound: {08..12} gives 08, 09, 10, 11,
            // 12, while {8..12} starts with a plain 8.
            choices.push_back(std::string(from.size() > n.size() ? from.size() - n.size() : 0, '0') + n);
        }
    } else {
        std::stringstream in(body);
        // An empty choice counts at the front, so {,_blur} gives two names, but not at the end,
        // because getline finds no more text after a last comma.
        for (std::string c; std::getline(in, c, ',');) choices.push_back(c);
    }
    // With nothing behind the group the recursive call returns one empty string, not an empty
    // list, so each choice still gives its name.
    std::vector<std::string> out;
    for (const auto& c : choices)
        for (auto& rest : expandBraces(pattern.substr(close + 1))) out.push_back(head + c + rest);
    return out;
}

// Every picture name the catalogue of docs/art.md mentions.
std::set<std::string> catalogueNames() {
    std::ifstream in(fs::path(GH_SOURCE_DIR) / "docs" / "art.md");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The newline and the two signs pick a second-level heading. Without that heading begin is
    // npos and substr throws std::out_of_range, which fails the calling test.
    std::size_t begin = text.find("\n## Catalogue");
    // The search starts one character on so that it does not find the same heading again.
    // Third-level headings do not match and stay in the section; if no other heading follows, the
    // section runs to the end of the text.
    std::size_t end = text.find("\n## ", begin + 1);
    std::string section = text.substr(begin, end - begin);
    std::set<std::string> names;
    // isalnum is undefined for negative values, which bytes of non-ASCII text can have where char
    // is signed, hence the cast.
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_{}.,/", c); };
    // Every `code span` made only of name characters and holding a '/' is a picture name pattern.
    for (std::size_t open = section.find('`'); open != std::string::npos; open = section.find('`', open + 1)) {
        std::size_t close = section.find('`', open + 1);
        if (close == std::string::npos) break;
        std::string pattern = section.substr(open + 1, close - open - 1);
        // Continue from the closing backtick. Otherwise it would be taken for an opening one, and
        // the prose between two spans would be read as a name.
        open = close;
        // This drops spans that are not picture names, such as ones with spaces or hyphens, or a
        // single word without a directory.
        if (pattern.find('/') == std::string::npos || !std::all_of(pattern.begin(), pattern.end(), isNameChar)) continue;
        for (auto& n : expandBraces(pattern)) names.insert(n);
    }
    return names;
}

// One library serves the whole suite, so the art is opened once. Its error list and rasters are
// shared too: a test that provokes an error here would upset the tests that expect an empty list.
class ShippedArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        library_ = new PictureLibrary;
        // The result is stored instead of checked here, so that OpensWithoutErrors can report a
        // failure together with the library's messages.
        opened_ = library_->open(fs::path(GH_SOURCE_DIR) / "data" / "art", {});
    }
    static void TearDownTestSuite() { delete library_; }
    static PictureLibrary* library_;
    static bool opened_;
};
PictureLibrary* ShippedArt::library_ = nullptr;
bool ShippedArt::opened_ = false;

TEST_F(ShippedArt, OpensWithoutErrors) {
    EXPECT_TRUE(opened_) << joined(library_->lastErrors());
}

TEST_F(ShippedArt, CatalogueAndLibraryListTheSamePictures) {
    std::set<std::string> catalogue = catalogueNames();
    // An empty catalogue would let the first loop below pass without checking a single name.
    ASSERT_FALSE(catalogue.empty());
    // Each loop covers one direction, since either side may hold a name the other lacks. EXPECT
    // rather than ASSERT lists all the differences in one run.
    for (const auto& name : catalogue) EXPECT_TRUE(library_->has(name)) << "in docs/art.md, not in data/art: " << name;
    for (const auto& name : library_->names())
        EXPECT_TRUE(catalogue.count(name)) << "in data/art, not in the docs/art.md catalogue: " << name;
}

TEST_F(ShippedArt, EveryPictureRasterisesAtItsNaturalSizeAndShowsSomething) {
    for (const auto& name : library_->names()) {
        SCOPED_TRACE(name);
        auto size = library_->naturalSize(name);
        ASSERT_TRUE(size);
        auto r = library_->raster(name, size->width, size->height);
        ASSERT_TRUE(r) << joined(library_->lastErrors());
        bool visible = false;
        // Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4. One byte
        // that is not zero is enough to call the picture visible.
        for (std::size_t i = 3; i < r->rgba.size() && !visible; i += 4) visible = r->rgba[i] != 0;
        // The picture of an empty tray or order slot is the one that must stay blank.
        if (name == "ui/empty")
            EXPECT_FALSE(visible) << "the empty slot picture shows something";
        else
            EXPECT_TRUE(visible) << "the picture is blank";
        // Without this the library would keep the rasters of all pictures seen so far in memory
        // until the suite ends.
        library_->releaseRasters();
    }
    // This also catches an error that was reported although a raster came back, as well as errors
    // left from opening.
    EXPECT_TRUE(library_->lastErrors().empty()) << joined(library_->lastErrors());
}

TEST_F(ShippedArt, GameplayListsAreComplete) {
    // The counts the gameplay controller and the customer figure read from their picture lists.
    const char* lookFields[] = {"head", "body", "upperArm", "lowerArm", "neck", "fist1", "fist2", "leg",
                                "eyeOutlineNormal", "eyeWhiteNormal", "eyeOutlineMad", "eyeWhiteMad",
                                "eyeLidOpen", "eyeLidClosed", "mouthSad", "mouthNormal", "mouthMad", "mouthHappy",
                                "eyeBall", "eyeBag", "eyeBrown", "nose", "whiteCircle", "downAccessory", "upAccessory"};
    // The longest name, customers/look20/eyeOutlineNormal, has 33 characters, so no name is cut
    // short by snprintf.
    char buf[64];
    // Looks count from 00 to 20, whereas worlds, layers, buttons and sides count from 1. That
    // makes 21 * 25 = 525 customer pictures to check.
    for (int v = 0; v < 21; ++v)
        for (const char* f : lookFields) {
            std::snprintf(buf, sizeof buf, "customers/look%02d/%s", v, f);
            EXPECT_TRUE(library_->has(buf)) << buf;
        }
    for (int w = 1; w <= 3; ++w) {
        for (const char* e : {"background", "background_blur", "restaurant", "tray", "plate", "table_leg", "table",
                              "poster", "button_slot", "table_decor"})
            EXPECT_TRUE(library_->has("world" + std::to_string(w) + "/" + e)) << w << e;
        // Layers and buttons have two digits, as in world1/layer/01, but the sides below are not
        // padded, as in world1/side/1.
        for (int i = 1; i <= 14; ++i) {
            std::snprintf(buf, sizeof buf, "world%d/layer/%02d", w, i);
            EXPECT_TRUE(library_->has(buf)) << buf;
            std::snprintf(buf, sizeof buf, "world%d/button/%02d", w, i);
            EXPECT_TRUE(library_->has(buf)) << buf;
        }
        for (int i = 1; i <= 4; ++i) EXPECT_TRUE(library_->has("world" + std::to_string(w) + "/side/" + std::to_string(i)));
    }
}

// ---- derived pictures ------------------------------------------------------------------------

constexpr const char* kSwatch =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 20\">"
    "<rect width=\"20\" height=\"20\" fill=\"{{left}}\"/><rect x=\"20\" width=\"20\" height=\"20\" fill=\"{{right}}\"/></svg>";

// The two halves of the swatch show which value won for left and for right. Every case mixes the
// sources differently: for s/two the left grey comes from the set, over the palette's red, and the
// right cyan from the part, over the palette's yellow. A set names its pictures by its prefix plus
// the part's name.
TEST(PictureLibraryDerived, TokensTakeTheirValuesByPrecedence) {
    ArtDir dir;
    dir.write("t/templates/swatch.svg", kSwatch);
    dir.manifest(R"(
  <palette name="warm" left="#ff0000" right="#ffff00"/>
  <palette name="cool" right="#0000ff"/>
  <picture name="a/plain" template="t/templates/swatch" left="#00ff00" right="#000000"/>
  <picture name="a/palettes" template="t/templates/swatch" palette="warm cool"/>
  <picture name="a/override" template="t/templates/swatch" palette="warm" right="#ffffff"/>
  <kit name="k">
    <part name="one" template="t/templates/swatch"/>
    <part name="two" template="t/templates/swatch" right="#00ffff"/>
  </kit>
  <set prefix="s/" kit="k" palette="warm" left="#808080"/>
)");
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir.art(), {})) << joined(lib.lastErrors());

    struct Case {
        const char* name;
        Rgba left, right;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a/plain", {0, 255, 0, 255}, {0, 0, 0, 255}},
             {"a/palettes", {255, 0, 0, 255}, {0, 0, 255, 255}},       // the later palette wins
             {"a/override", {255, 0, 0, 255}, {255, 255, 255, 255}},   // the picture's own value wins
             {"s/one", {128, 128, 128, 255}, {255, 255, 0, 255}},      // set value over palette
             {"s/two", {128, 128, 128, 255}, {0, 255, 255, 255}},      // part value over set and palette
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lib.has(c.name));
        EXPECT_EQ(lib.naturalSize(c.name), (PictureSize{40, 20}));
        // No token may remain in the finished text, not even one that would leave the sampled
        // pixels unchanged.
        EXPECT_EQ(lib.svgText(c.name)->find("{{"), std::string::npos);
        auto r = lib.raster(c.name, 40, 20);
        ASSERT_TRUE(r);
        // Both samples lie well inside their halves, away from the edge at x = 20, where smoothing
        // could mix the colours.
        Rgba l = pixel(*r, 5, 10), rt = pixel(*r, 35, 10);
        // Rgba has no comparison operator, so the channels are compared as tuples.
        EXPECT_EQ(std::tie(l.r, l.g, l.b, l.a), std::tie(c.left.r, c.left.g, c.left.b, c.left.a));
        EXPECT_EQ(std::tie(rt.r, rt.g, rt.b, rt.a), std::tie(c.right.r, c.right.g, c.right.b, c.right.a));
    }
    // Templates are not pictures themselves.
    EXPECT_FALSE(lib.has("t/templates/swatch"));
    // The expected list is in alphabetical order, not in the order of the manifest, which has
    // a/plain first.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"a/override", "a/palettes", "a/plain", "s/one", "s/two"}));
}

// The right half takes two steps: right refers to left, and left refers to base, which is green.
// The template name is filled in the same way, from swatch_{{kind}} to swatch_red. The swatch has
// no token for base or kind, yet the palette may carry them without an error.
TEST(PictureLibraryDerived, ValuesMayReferToOtherValuesAndChooseTheTemplate) {
    ArtDir dir;
    dir.write("t/templates/swatch_red.svg", kSwatch);
    dir.write("t/templates/other.svg", rectSvg(10, 10, "#123456"));
    dir.manifest(R"(
  <palette name="p" base="#00ff00" left="{{base}}" right="{{left}}" kind="red"/>
  <picture name="x/indirect" template="t/templates/swatch_{{kind}}" palette="p"/>
)");
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir.art(), {})) << joined(lib.lastErrors());
    auto r = lib.raster("x/indirect", 40, 20);
    ASSERT_TRUE(r);
    EXPECT_EQ(pixel(*r, 35, 10).g, 255);
    // Green at 255 would also fit white or yellow; red at 0 rules those out.
    EXPECT_EQ(pixel(*r, 35, 10).r, 0);
}

// In a merged document with two gradients called "g", one reference would find the wrong one, and
// host and embedded picture would show the same colour. Red for the host and blue for the part
// make such a mix-up visible.
TEST(PictureLibraryDerived, EmbeddedPicturesAreNestedWithTheirOwnIds) {
    ArtDir dir;
    // Both the host and the embedded picture use the gradient id "g"; each must keep its own.
    dir.write("parts/blue.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><defs><linearGradient id=\"g\">"
              "<stop offset=\"0\" stop-color=\"#0000ff\"/><stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient>"
              "</defs><rect width=\"10\" height=\"10\" fill=\"url(#g)\"/></svg>");
    dir.write("t/templates/frame.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><defs><linearGradient id=\"g\">"
              "<stop offset=\"0\" stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#ff0000\"/></linearGradient>"
              "</defs><rect width=\"100\" height=\"100\" fill=\"url(#g)\"/>"
              "<svg x=\"50\" y=\"0\" width=\"50\" height=\"50\">{{item}}</svg>"
              "<svg x=\"0\" y=\"50\" width=\"100\" height=\"50\">{{wide}}</svg></svg>");
    // The item viewport covers x 50 to 100 and y 0 to 50, the wide one x 0 to 100 and y 50 to 100.
    // Stretched, the square part fills the wide viewport. Without a mode it becomes 50 x 50 and
    // centred, from x = 25 to 75, so (5, 75) shows the host's red and (50, 75) the part's blue.
    dir.manifest(R"(
  <picture name="x/framed" template="t/templates/frame" item="@parts/blue" wide="@parts/blue stretch"/>
  <picture name="x/meet" template="t/templates/frame" item="@parts/blue" wide="@parts/blue"/>
)");
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir.art(), {})) << joined(lib.lastErrors());
    EXPECT_EQ(lib.naturalSize("x/framed"), (PictureSize{100, 100}));
    auto r = lib.raster("x/framed", 100, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(pixel(*r, 20, 20).r, 255);  // the host's own gradient
    EXPECT_EQ(pixel(*r, 75, 25).b, 255);  // the embedded one, inside its viewport
    EXPECT_EQ(pixel(*r, 75, 25).r, 0);
    EXPECT_EQ(pixel(*r, 5, 75).b, 255);   // stretched over the whole wide viewport
    auto meet = lib.raster("x/meet", 100, 100);
    ASSERT_TRUE(meet);
    EXPECT_EQ(pixel(*meet, 5, 75).r, 255);  // kept square: the host shows beside it
    EXPECT_EQ(pixel(*meet, 50, 75).b, 255);
}

// ---- data errors -----------------------------------------------------------------------------

TEST(PictureLibraryErrors, BadManifestEntriesAreReportedWithTheirLineAndTheRestIsKept) {
    struct Case {
        const char* entry;   // goes on line 3 of derived.xml
        const char* expect;  // fragment of the error
    };
    // The misspelt 'rigth' and <pictur> are the errors under test and must stay as they are. The
    // entities in the markup case decode to a quote, a slash and a bracket, which would close the
    // fill attribute and its element if they were pasted into the template.
    for (const Case& c : std::initializer_list<Case>{
             {R"(<picture name="x/bad" template="t/templates/missing"/>)",
              "derived.xml:3: x/bad: template 't/templates/missing' not found"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="#ff0000"/>)",
              "derived.xml:3: x/bad: token '{{right}}' of template 't/templates/swatch' has no value"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="#f00" right="#f00" rigth="#0f0"/>)",
              "derived.xml:3: x/bad: value 'rigth' is not used by template 't/templates/swatch'"},
             {R"(<picture name="x/bad" template="t/templates/swatch" palette="nope"/>)",
              "derived.xml:3: palette 'nope' not found"},
             {R"(<set prefix="x/" kit="nope"/>)", "derived.xml:3: kit 'nope' not found"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="@x/none" right="#fff"/>)",
              "derived.xml:3: x/bad: embedded picture 'x/none' not found"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="@x/bad" right="#fff"/>)",
              "derived.xml:3: x/bad: embeds itself"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="@x/good sideways" right="#fff"/>)",
              "'@x/good sideways' is not '@picture' or '@picture meet|slice|stretch'"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="red&quot;/&gt;" right="#fff"/>)",
              "derived.xml:3: x/bad: value of 'left' contains markup characters"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="{{nothing}}" right="#fff"/>)",
              "derived.xml:3: x/bad: value of 'left': token '{{nothing}}' has no value"},
             {R"(<picture name="x/good" template="t/templates/swatch" left="#fff" right="#fff"/>)",
              "derived.xml:3: x/good: defined twice (first at line 2)"},
             {R"(<picture name="files/plain" template="t/templates/swatch" left="#fff" right="#fff"/>)",
              "derived.xml:3: files/plain: a picture file of that name exists already"},
             {R"(<picture name="x/bad"/>)", "derived.xml:3: <picture> needs a name and a template"},
             {R"(<pictur name="x/bad"/>)", "derived.xml:3: unknown element <pictur>"},
             {R"(<picture name="x/bad" template="t/templates/swatch" left="#fff" right="#fff">)",
              "derived.xml:4:"},  // not well-formed: the error points at the end of the broken element
         }) {
        SCOPED_TRACE(c.entry);
        ArtDir dir;
        dir.write("t/templates/swatch.svg", kSwatch);
        dir.write("files/plain.svg", rectSvg(10, 10, "#ffffff"));
        dir.write("derived.xml", std::string("<art>\n") +
                                     R"(<picture name="x/good" template="t/templates/swatch" left="#fff" right="#fff"/>)" +
                                     "\n" + c.entry + "\n</art>\n");
        PictureLibrary lib;
        // False means that something was reported, not that the library is empty.
        EXPECT_FALSE(lib.open(dir.art(), {}));
        std::string errors = joined(lib.lastErrors());
        EXPECT_NE(errors.find(c.expect), std::string::npos) << errors;
        EXPECT_FALSE(lib.has("x/bad"));
        // Picture files do not depend on the manifest: they stay available even when derived.xml
        // is not well-formed.
        EXPECT_TRUE(lib.has("files/plain"));
    }
}

TEST(PictureLibraryErrors, BrokenPictureFilesAreReportedAndSkipped) {
    ArtDir dir;
    dir.write("ok.svg", rectSvg(10, 10, "#ffffff"));
    dir.write("tokens.svg", rectSvg(10, 10, "{{colour}}"));
    dir.write("nobox.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>");
    // The root element and its viewBox are readable and the damage comes after them, so this file
    // gets through open() and fails only when it is drawn.
    dir.write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"5\"</svg>");
    PictureLibrary lib;
    EXPECT_FALSE(lib.open(dir.art(), dir.cache()));
    std::string errors = joined(lib.lastErrors());
    EXPECT_NE(errors.find("tokens.svg: token '{{colour}}' outside a templates directory"), std::string::npos) << errors;
    EXPECT_NE(errors.find("nobox.svg: nobox: the root <svg> has no usable viewBox"), std::string::npos) << errors;
    EXPECT_FALSE(lib.has("tokens"));
    EXPECT_FALSE(lib.has("nobox"));
    EXPECT_TRUE(lib.has("ok"));

    // A file librsvg cannot parse is known by name but gives no raster, and says why.
    ASSERT_TRUE(lib.has("broken"));
    EXPECT_EQ(lib.raster("broken", 10, 10), nullptr);
    EXPECT_NE(joined(lib.lastErrors()).find("broken: librsvg cannot read it"), std::string::npos);
}

TEST(PictureLibraryErrors, AMissingArtDirectoryIsReportedAndLeavesAnEmptyLibrary) {
    ArtDir dir;
    PictureLibrary lib;
    // The directory is missing because ArtDir creates art/ but nothing called nowhere inside it.
    EXPECT_FALSE(lib.open(dir.art() / "nowhere", {}));
    EXPECT_NE(joined(lib.lastErrors()).find("nowhere: art directory not found"), std::string::npos);
    EXPECT_TRUE(lib.names().empty());
    // Opening again replaces what the library held, errors included.
    dir.write("ok.svg", rectSvg(10, 10, "#ffffff"));
    EXPECT_TRUE(lib.open(dir.art(), {}));
    EXPECT_TRUE(lib.lastErrors().empty());
    EXPECT_EQ(lib.names(), std::vector<std::string>{"ok"});
}

TEST(PictureLibraryErrors, UnknownNamesAndBadSizesGiveNothing) {
    ArtDir dir;
    dir.write("ok.svg", rectSvg(10, 10, "#ffffff"));
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir.art(), {}));
    EXPECT_FALSE(lib.has("nothing/here"));
    EXPECT_FALSE(lib.naturalSize("nothing/here"));
    EXPECT_FALSE(lib.svgText("nothing/here"));
    EXPECT_EQ(lib.raster("nothing/here", 10, 10), nullptr);
    // Each side must be from 1 to 8192. The pairs break the lower bound in width and in height,
    // and go one past the upper bound in width.
    for (auto [w, h] : std::initializer_list<std::pair<int, int>>{{0, 10}, {10, -1}, {8193, 1}}) {
        EXPECT_EQ(lib.raster("ok", w, h), nullptr);
    }
    // The 0x10 in the message is a width of 0 by a height of 10, not a hexadecimal number.
    EXPECT_NE(joined(lib.lastErrors()).find("ok: cannot rasterise at 0x10"), std::string::npos);
    // The largest width is still accepted; a height of 1 keeps the raster to 32,768 bytes.
    EXPECT_EQ(lib.raster("ok", 8192, 1)->width, 8192);
}

// ---- rasters and caches ----------------------------------------------------------------------

TEST(PictureLibraryRaster, PixelsAreStraightRgbaStretchedToTheRequestedSize) {
    ArtDir dir;
    dir.write("half.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\">"
              "<rect width=\"50\" height=\"50\" fill=\"#ff8000\" fill-opacity=\"0.5\"/>"
              "<rect x=\"50\" width=\"50\" height=\"50\" fill=\"#0040ff\"/></svg>");
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir.art(), {}));
    EXPECT_EQ(lib.naturalSize("half"), (PictureSize{100, 50}));
    // The 100 x 50 picture is scaled by 0.2 across and 0.6 down, which puts the colour boundary at
    // x = 10. Had the aspect been kept, the picture would be 20 x 10 in the middle, and the
    // samples in rows 1 and 29 would both be transparent.
    auto r = lib.raster("half", 20, 30);  // a different aspect: the picture is stretched, not boxed
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 20);
    EXPECT_EQ(r->height, 30);
    ASSERT_EQ(r->rgba.size(), 20u * 30u * 4u);
    Rgba half = pixel(*r, 2, 1), solid = pixel(*r, 19, 29);
    // Half of 255 is 127.5 and may round either way. The colour channels get a little more room
    // because dividing by the alpha again loses precision. Premultiplied red would be about 128
    // here, far outside the tolerance.
    EXPECT_NEAR(half.a, 128, 1);
    EXPECT_NEAR(half.r, 255, 2);  // not premultiplied: the colour stays full while alpha is half
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_EQ(half.b, 0);
    EXPECT_EQ(solid.a, 255);
    EXPECT_EQ(solid.r, 0);
    EXPECT_EQ(solid.g, 64);
    EXPECT_EQ(solid.b, 255);
}

TEST(PictureLibraryRaster, MemoryCacheSharesOneRasterPerPictureAndSize) {
    ArtDir dir;
    dir.write("a.svg", rectSvg(10, 10, "#ff0000"));
    dir.write("b.svg", rectSvg(10, 10, "#ff0000"));  // same text: same pixels, shared
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir.art(), {}));
    auto first = lib.raster("a", 16, 16);
    // These checks compare the returned pointers, not the pixels: a hit must hand out the same
    // raster object.
    EXPECT_EQ(lib.raster("a", 16, 16), first);
    EXPECT_EQ(lib.raster("b", 16, 16), first);
    EXPECT_NE(lib.raster("a", 17, 16), first);
    // Drawn were a at 16 x 16 and a at 17 x 16; the repeated a and the identical b came from
    // memory.
    EXPECT_EQ(lib.stats().rasterised, 2);
    EXPECT_EQ(lib.stats().fromMemory, 2);
    lib.releaseRasters();
    auto again = lib.raster("a", 16, 16);
    // The first raster is still held here, so a newly drawn one cannot have the same address by
    // chance.
    EXPECT_NE(again, first);
    EXPECT_EQ(first->rgba, again->rgba);  // the released raster is still the caller's to use
}

// Lists every entry, cache file or not, in no fixed order. directory_iterator throws if the
// directory does not exist, so call this after a library has created it.
std::vector<fs::path> cacheFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    return files;
}

TEST(PictureLibraryRaster, SecondLibraryReadsTheDiskCacheAndDamagedFilesAreRebuilt) {
    ArtDir dir;
    dir.write("pic.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
              "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#20a040\"/></svg>");
    // A copy of the pixels, since the library that drew them is gone by the time they are
    // compared.
    std::vector<std::uint8_t> pixels;
    {
        PictureLibrary lib;
        ASSERT_TRUE(lib.open(dir.art(), dir.cache()));
        auto r = lib.raster("pic", 24, 24);
        ASSERT_TRUE(r);
        pixels = r->rgba;
        EXPECT_EQ(lib.stats().rasterised, 1);
        EXPECT_EQ(lib.stats().cacheWrites, 1);
    }
    auto files = cacheFiles(dir.cache());
    ASSERT_EQ(files.size(), 1u);
    const fs::path file = files.front();

    // Each call starts a new library, whose memory cache is empty and whose counters are at zero,
    // so the raster comes from disk or is drawn. The checks are EXPECT because ASSERT returns
    // without a value and cannot be used in a lambda that returns one.
    auto reopen = [&](PictureLibrary::Stats& stats) {
        PictureLibrary lib;
        EXPECT_TRUE(lib.open(dir.art(), dir.cache()));
        auto r = lib.raster("pic", 24, 24);
        EXPECT_TRUE(r);
        stats = lib.stats();
        return r ? r->rgba : std::vector<std::uint8_t>();
    };
    PictureLibrary::Stats stats;
    EXPECT_EQ(reopen(stats), pixels);
    EXPECT_EQ(stats.fromDisk, 1);
    EXPECT_EQ(stats.rasterised, 0);

    // Each kind of damage: the file is ignored, the picture drawn again and the file rewritten.
    struct Damage {
        const char* what;
        void (*apply)(const fs::path&);
    };
    for (const Damage& d : std::initializer_list<Damage>{
             {"a flipped pixel byte",
              [](const fs::path& f) {
                  // Opening for input as well as output keeps the existing content; output alone
                  // would empty the file. The length stays the same, so a test of the size alone
                  // would not notice this damage.
                  std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                  io.seekp(100);
                  io.put('\x5a');
              }},
             {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
             {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "xx"; }},
             {"a wrong header", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "not a cache file"; }},
         }) {
        SCOPED_TRACE(d.what);
        // Each round damages the file that the round before had rewritten, so the library must
        // write it again under the same name.
        d.apply(file);
        EXPECT_EQ(reopen(stats), pixels);
        EXPECT_EQ(stats.fromDisk, 0);
        EXPECT_EQ(stats.rasterised, 1);
        EXPECT_EQ(stats.cacheWrites, 1);
        EXPECT_EQ(reopen(stats), pixels);  // and the rewritten file serves the next start
        EXPECT_EQ(stats.fromDisk, 1);
    }

    // A changed picture is a different key: it is drawn, not read from the old file.
    dir.write("pic.svg", rectSvg(10, 10, "#ff0000"));
    auto changed = reopen(stats);
    EXPECT_EQ(stats.rasterised, 1);
    ASSERT_FALSE(changed.empty());
    // The first byte is the red of the top left corner. The circle left that corner transparent,
    // so 255 can only come from the new picture.
    EXPECT_EQ(changed[0], 255);
    // The file of the old picture is not removed; it stays until the size limit pushes it out.
    EXPECT_EQ(cacheFiles(dir.cache()).size(), 2u);
}

// Adds up the size of every entry, so it is compared with the limit only while the directory holds
// nothing but rasters.
std::uintmax_t cacheBytes(const fs::path& dir) {
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir)) total += e.file_size();
    return total;
}

TEST(PictureLibraryRaster, TheDiskCacheStaysWithinItsLimitAndKeepsTheMostRecentlyUsed) {
    ArtDir dir;
    dir.write("pic.svg", rectSvg(10, 10, "#3060c0"));
    constexpr std::uintmax_t kLimit = 200000;  // a little over four 100 x 100 rasters (40,000 bytes each)
    PictureLibrary lib;
    // The limit is set before open() because opening already trims a cache that is too large.
    lib.setCacheLimit(kLimit);
    ASSERT_TRUE(lib.open(dir.art(), dir.cache()));
    // Ten sizes, each written once; the four newest stay, except that the fifth newest (104), read
    // from disk again before the last two, outlives two that were written after it (105, 106).
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(lib.raster("pic", 100, 100 + i));
        if (i == 7) {
            // With the raster still in memory, the next request would not touch the disk file, and
            // 104 would not count as recently used.
            lib.releaseRasters();
            ASSERT_TRUE(lib.raster("pic", 100, 104));
            EXPECT_EQ(lib.stats().fromDisk, 1);
        }
        EXPECT_LE(cacheBytes(dir.cache()), kLimit) << "after size " << i;
    }
    EXPECT_EQ(lib.stats().cacheWrites, 10);
    EXPECT_EQ(cacheFiles(dir.cache()).size(), 4u);

    // A new library finds the most recently used rasters on disk and draws the pruned ones again.
    PictureLibrary again;
    again.setCacheLimit(kLimit);
    ASSERT_TRUE(again.open(dir.art(), dir.cache()));
    // The four stored heights come first on purpose: drawing 100 or 105 writes a file and pushes
    // out an older one, which could be one still to be read.
    for (int h : {109, 108, 107, 104, 100, 105}) ASSERT_TRUE(again.raster("pic", 100, h));
    EXPECT_EQ(again.stats().fromDisk, 4) << "109, 108, 107 and 104";
    EXPECT_EQ(again.stats().rasterised, 2) << "100 and 105";

    // A raster larger than the whole limit comes, but is not written over everything else.
    const std::size_t before = cacheFiles(dir.cache()).size();
    // This needs 640,000 bytes against a limit of 200,000; making room for it would empty the
    // cache and still not be enough.
    auto big = again.raster("pic", 400, 400);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->rgba.size(), 400u * 400u * 4u);
    EXPECT_EQ(cacheFiles(dir.cache()).size(), before);

    // A cache left larger than the limit (an earlier run, a lower limit) is cut down at the next open;
    // files that are not rasters are left alone.
    std::ofstream(dir.cache() / "notes.txt") << "kept";
    PictureLibrary small;
    // Two of the remaining rasters need less than 85,000 bytes and three at least 120,000, so
    // exactly two stay.
    small.setCacheLimit(90000);
    ASSERT_TRUE(small.open(dir.art(), dir.cache()));
    EXPECT_EQ(cacheFiles(dir.cache()).size(), 3u);  // two rasters and the notes
    EXPECT_TRUE(fs::exists(dir.cache() / "notes.txt"));
}

TEST(PictureLibraryRaster, AnUnwritableCacheIsReportedOnceAndPicturesStillCome) {
    ArtDir dir;
    dir.write("a.svg", rectSvg(10, 10, "#ff0000"));
    dir.write("b.svg", rectSvg(10, 10, "#00ff00"));
    // A file where the cache directory should be: nothing can be written below it.
    std::ofstream(dir.art().parent_path() / "blocked") << "x";
    PictureLibrary lib;
    // Opening reports the problem and returns false, yet the pictures are loaded and can be drawn.
    // A plain file in the way stops every user, even one whom permission bits would not stop. It
    // lies beside art/, so it is not taken for art and is removed with the rest.
    EXPECT_FALSE(lib.open(dir.art(), dir.art().parent_path() / "blocked" / "cache"));
    EXPECT_TRUE(lib.raster("a", 8, 8));
    EXPECT_TRUE(lib.raster("b", 8, 8));
    auto errors = lib.lastErrors();
    // Both rasters above were drawn after the cache had failed, so a message for each attempt
    // would show up as a count above one.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& e) { return e.find("cannot write picture cache files") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace gh
