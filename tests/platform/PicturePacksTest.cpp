/*
 * Follows picture packs from manifest text to drawn pixels. The manifest and pack choice tests
 * work in memory, on text and numbers alone. The others, built only with GH_SVG_RASTER, write real
 * packs into a temporary folder from a source library, then open a second library on them and
 * compare its answers with the source's. The second library opens the art folder first and the
 * packs after it. Its stats() counters tell whether a raster came out of a pack or was drawn from
 * SVG, which the pixels alone would not show.
 */
#include "platform/pictures/PackManifest.h"
#include "platform/pictures/PackWriter.h"
#include "platform/pictures/PicturePacks.h"
#include "platform/pictures/Pictures.h"
#include "platform/pictures/SvgRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <set>

namespace gh {
namespace {

namespace fs = std::filesystem;
using pictures::PackEntry;
using pictures::PackManifest;
using pictures::PackPage;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A folder of its own for one test, removed with the object. Two random numbers in the name keep
// test processes running at the same time apart. Just the art folder is made here; packs() is a
// path that does not exist until something writes into it.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("gh_packs_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_ / "art");
    }
    ~TempDir() {
        // The overload taking an error code is used because a failed removal would otherwise throw
        // out of a destructor and end the test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path art() const { return root_ / "art"; }
    fs::path packs() const { return root_ / "packs"; }
    void write(const fs::path& file, const std::string& text) const {
        fs::create_directories(file.parent_path());
        // Binary mode keeps line ends as given, so the bytes on disk are those of the string. The
        // temporary stream closes at the end of the statement, so the file is complete when this
        // returns.
        std::ofstream(file, std::ios::binary) << text;
    }
    void art(const std::string& relative, const std::string& text) const { write(art() / relative, text); }

private:
    fs::path root_;
};

// ---- the manifest ------------------------------------------------------------------------------

TEST(PackManifest, ReadsBackWhatItWrote) {
    PackManifest m;
    m.scale = 0.5;
    // The last value of each page and picture is its line in the manifest. It is 0 here because
    // the reader fills it in, and so it is checked on its own below instead of against the
    // original.
    m.pages = {{"page-0.png", 2048, 1000, 0}, {"page-1.png", 3840, 2160, 0}};
    // The values sit at the edges: a hash with its top bit set, a hash of 0 that must keep sixteen
    // digits, and a last picture that just fits its page, since 2047 + 1 = 2048 and 999 + 1 =
    // 1000.
    m.pictures = {{"ui/button_green", 0, 10, 20, 155, 60, {310, 120}, 0x0123456789abcdefull, 0},
                  {"world1/background", 1, 0, 0, 3840, 2160, {1920, 1080}, 0xfedcba9876543210ull, 0},
                  {"z/last", 0, 2047, 999, 1, 1, {1, 1}, 0, 0}};
    std::vector<std::string> errors;
    const PackManifest back = pictures::readPackManifest(pictures::writePackManifest(m), "pack.xml", errors);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    EXPECT_EQ(back.scale, m.scale);
    ASSERT_EQ(back.pages.size(), m.pages.size());
    for (std::size_t i = 0; i < m.pages.size(); ++i) {
        EXPECT_EQ(back.pages[i].file, m.pages[i].file);
        EXPECT_EQ(back.pages[i].width, m.pages[i].width);
        EXPECT_EQ(back.pages[i].height, m.pages[i].height);
    }
    ASSERT_EQ(back.pictures.size(), m.pictures.size());
    for (std::size_t i = 0; i < m.pictures.size(); ++i) {
        const PackEntry &a = m.pictures[i], &b = back.pictures[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(std::tie(b.page, b.x, b.y, b.width, b.height), std::tie(a.page, a.x, a.y, a.width, a.height)) << a.name;
        EXPECT_EQ(b.natural, a.natural) << a.name;
        EXPECT_EQ(b.textHash, a.textHash) << a.name;
        EXPECT_EQ(b.line, static_cast<int>(5 + i)) << a.name;  // declaration, <pack>, two pages, then pictures
    }
    // An odd scale survives the text exactly.
    m.scale = 2.0 / 3.0;
    // Two thirds has no finite decimal form, so this equality holds only if the scale is written
    // with enough digits to read back as the same double.
    EXPECT_EQ(pictures::readPackManifest(pictures::writePackManifest(m), "pack.xml", errors).scale, m.scale);
}

constexpr const char* kGood =
    R"(<picture name="a/good" page="0" x="0" y="0" width="10" height="10" natural="20x20" hash="00000000000000ff"/>)";

struct BadLine {
    const char* what;
    std::string element;   // put on line 6 of the manifest, after two pages and a good picture
    std::string expected;  // the whole error after "pack.xml:6: "
};

TEST(PackManifest, ABadLineIsLeftOutAndToldWithFileLineAndName) {
    // These attributes are valid in themselves, so in the cases using them the name alone is at
    // fault: invalid, absent, or the same as that of the good picture.
    const std::string p = R"(page="0" x="0" y="0" width="10" height="10" natural="20x20" hash="00000000000000ff")";
    // One fault a case, so the expected message is settled. The rectangle off its page starts at x
    // 60 and is 5 wide, ending at 65 on a page 64 wide. The unusable page still counts as page 1:
    // a picture on it is told that its page is not usable, not that the page is missing.
    const std::vector<BadLine> cases = {
        {"unknown page", R"(<picture name="a/b" page="7" x="0" y="0" width="1" height="1" natural="1x1" hash="00000000000000ff"/>)",
         "a/b: page 7 is not in the pack"},
        {"off its page", R"(<picture name="a/b" page="0" x="60" y="0" width="5" height="1" natural="1x1" hash="00000000000000ff"/>)",
         "a/b: its rectangle is not inside its page"},
        {"no natural size", R"(<picture name="a/b" page="0" x="0" y="0" width="1" height="1" hash="00000000000000ff"/>)",
         "a/b: natural must be a size such as 310x120"},
        {"bad natural size", R"(<picture name="a/b" page="0" x="0" y="0" width="1" height="1" natural="0x4" hash="00000000000000ff"/>)",
         "a/b: natural must be a size such as 310x120"},
        {"short hash", R"(<picture name="a/b" page="0" x="0" y="0" width="1" height="1" natural="1x1" hash="ff"/>)",
         "a/b: hash must be sixteen hex digits"},
        {"not a number", R"(<picture name="a/b" page="0" x="0" y="0" width="ten" height="1" natural="1x1" hash="00000000000000ff"/>)",
         "a/b: page, x, y, width and height must be whole numbers"},
        {"negative", R"(<picture name="a/b" page="0" x="-1" y="0" width="1" height="1" natural="1x1" hash="00000000000000ff"/>)",
         "a/b: page, x, y, width and height must be whole numbers"},
        {"bad name", "<picture name=\"../etc\" " + p + "/>", "../etc: not a valid picture name"},
        {"no name", "<picture " + p + "/>", "picture: not a valid picture name"},
        {"twice", "<picture name=\"a/good\" " + p + "/>", "a/good: given twice"},
        {"on the unusable page", R"(<picture name="a/b" page="1" x="0" y="0" width="1" height="1" natural="1x1" hash="00000000000000ff"/>)",
         "a/b: its page '../up.png' is not usable"},
        {"unknown element", "<sprite name=\"a/b\"/>", "sprite: unknown element"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.what);
        // The line numbers checked below depend on this layout: declaration 1, pack 2, good page
        // 3, bad page 4, good picture 5, tested element 6. A line added here shifts them.
        const std::string text = std::string("<?xml version=\"1.0\"?>\n<pack format=\"1\" scale=\"1\">\n"
                                             "  <page file=\"page-0.png\" width=\"64\" height=\"32\"/>\n"
                                             "  <page file=\"../up.png\" width=\"64\" height=\"32\"/>\n  ") +
                                 kGood + "\n" + c.element + "\n</pack>\n";
        std::vector<std::string> errors;
        const PackManifest m = pictures::readPackManifest(text, "1x/pack.xml", errors);
        // Exactly two, so one fault may not set off further messages. It is an ASSERT because both
        // entries are indexed next.
        ASSERT_EQ(errors.size(), 2u) << joined(errors);  // the bad page, then the bad line
        EXPECT_EQ(errors[0], "1x/pack.xml:4: ../up.png: file must name a file in the pack's folder");
        EXPECT_EQ(errors[1], "1x/pack.xml:6: " + c.expected);
        ASSERT_EQ(m.pictures.size(), 1u);
        EXPECT_EQ(m.pictures[0].name, "a/good");
        EXPECT_EQ(m.pictures[0].line, 5);
    }
}

TEST(PackManifest, AFileThatIsNoPackGivesNothingAndOneError) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<pack format=\"1\" scale=\"1\">\n<page file=\"a.png\"\n</pack>", "p.xml:3: "},  // malformed, at the fault
        {"<?xml version=\"1.0\"?>\n<art/>", "p.xml:2: root element must be <pack>"},
        {"\n<pack format=\"2\" scale=\"1\"/>", "p.xml:2: pack: format must be 1"},
        {"<pack format=\"1\" scale=\"-1\"/>", "p.xml:1: pack: scale must be a number above 0 and at most 16"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::vector<std::string> errors;
        // A good picture follows the root element in each text. It must neither be picked up nor
        // add a second error.
        const PackManifest m = pictures::readPackManifest(text + std::string("\n") + kGood, "p.xml", errors);
        ASSERT_EQ(errors.size(), 1u) << joined(errors);
        EXPECT_EQ(errors[0].substr(0, expected.size()), expected);
        EXPECT_TRUE(m.pictures.empty());
    }
}

// ---- choosing a pack ---------------------------------------------------------------------------

TEST(PackChoice, TheSmallestPackAtOrAboveTheNeededScaleElseTheLargest) {
    struct Case {
        std::vector<double> scales;
        double needed;
        int expected;
    };
    // The expected value is an index into the scales as given, not a scale, and the list need not
    // be sorted: for 2, 0.5, 1 a need of 0.7 gives index 2, the scale 1, and a need of 9 gives
    // index 0, the largest. An equal scale is enough, so 0.5 takes the 0.5 pack while 0.51 moves
    // on to 1. No packs give -1.
    const std::vector<Case> cases = {
        {{0.5, 1, 2}, 0.2, 0}, {{0.5, 1, 2}, 0.5, 0}, {{0.5, 1, 2}, 0.51, 1}, {{0.5, 1, 2}, 1.0, 1},
        {{0.5, 1, 2}, 1.01, 2}, {{0.5, 1, 2}, 2.0, 2}, {{0.5, 1, 2}, 3.5, 2},
        {{2, 0.5, 1}, 0.7, 2}, {{2, 0.5, 1}, 9, 0}, {{1}, 0.1, 0}, {{1}, 4, 0}, {{}, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictures::choosePackScale(c.scales, c.needed), c.expected)
            << "needed " << c.needed << " of " << c.scales.size() << " scales";
    }
    // The needed scale is that of the axis stretched most.
    EXPECT_DOUBLE_EQ(pictures::neededScale({200, 100}, 100, 100), 1.0);
    // The width asks for 300 / 200 = 1.5 and the height for 100 / 100 = 1, so 1.5 wins. With the
    // smaller one the width would be enlarged from too few pixels.
    EXPECT_DOUBLE_EQ(pictures::neededScale({200, 100}, 300, 100), 1.5);
}

// ---- packs made and drawn from ------------------------------------------------------------------

// A small picture with what resampling can get wrong: an outline on transparency, a gradient, thin lines.
constexpr const char* kBadge =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 80\">"
    "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#ffe58a\"/>"
    "<stop offset=\"1\" stop-color=\"#d29b14\"/></linearGradient></defs>"
    "<rect x=\"8\" y=\"8\" width=\"104\" height=\"64\" rx=\"18\" fill=\"url(#g)\" stroke=\"#3b2418\" stroke-width=\"6\"/>"
    "<circle cx=\"40\" cy=\"40\" r=\"14\" fill=\"#ec5a4a\" stroke=\"#3b2418\" stroke-width=\"4\"/>"
    "<path d=\"M70 30 L100 50\" stroke=\"#2a70b8\" stroke-width=\"3\" stroke-linecap=\"round\"/></svg>";

// Two flat halves whose colours are placeholders, filled from the left and right attributes in
// derived.xml. The template itself is not among the pictures expected in the packs; the ones
// derived from it are.
constexpr const char* kSwatch =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 20\">"
    "<rect width=\"20\" height=\"20\" fill=\"{{left}}\"/><rect x=\"20\" width=\"20\" height=\"20\" fill=\"{{right}}\"/></svg>";

// Mean and largest difference of two rasters of one size, colour weighted by alpha (the colour of a
// transparent pixel does not show), in 0..255 units.
struct Difference {
    // Averaged over channels, not pixels: each pixel adds four differences, and the sum is divided
    // by the number of bytes.
    double mean = 0;
    int largest = 0;
};
// Rasters of different sizes fail the checks but do not stop the function, so the loop runs over
// the shorter buffer to stay inside both.
Difference difference(const PictureLibrary::Raster& a, const PictureLibrary::Raster& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    Difference d;
    const std::size_t n = std::min(a.rgba.size(), b.rgba.size());
    for (std::size_t i = 0; i + 3 < n; i += 4) {
        for (int c = 0; c < 4; ++c) {
            // Alpha is compared as it is, a colour after scaling by its own alpha: 200 at alpha 51
            // counts as 200 * 51 / 255 = 40. Without this, leftover colour under clear pixels
            // would count as a difference.
            const int va = c == 3 ? a.rgba[i + 3] : a.rgba[i + c] * a.rgba[i + 3] / 255;
            const int vb = c == 3 ? b.rgba[i + 3] : b.rgba[i + c] * b.rgba[i + 3] / 255;
            d.mean += std::abs(va - vb);
            d.largest = std::max(d.largest, std::abs(va - vb));
        }
    }
    // Two empty rasters would divide by zero without the lower bound of 1, and the NaN would fail
    // any comparison made with it.
    d.mean /= static_cast<double>(std::max<std::size_t>(n, 1));
    return d;
}

#if GH_SVG_RASTER

// Gives each test fresh packs at scales 1 and 2, in the folders 1x and 2x, made from one plain
// picture and two derived ones. The packs are finished before the test body starts, so a test can
// change the art or damage a pack afterwards and see how a library opened later copes. If an
// ASSERT in SetUp fails, the body does not run.
class MadePacks : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.art("ui/badge.svg", kBadge);
        dir_.art("t/templates/swatch.svg", kSwatch);
        dir_.art("derived.xml", R"(<?xml version="1.0"?>
<art>
  <picture name="d/red" template="t/templates/swatch" left="#ff0000" right="#800000"/>
  <picture name="d/framed" template="t/templates/swatch" left="#00ff00" right="#0000ff"/>
</art>
)");
        ASSERT_TRUE(source_.open(dir_.art(), "")) << joined(source_.lastErrors());
        pictures::PackOptions options;
        options.scales = {1, 2};
        options.jobs = 2;
        ASSERT_TRUE(pictures::writePacks(source_, dir_.packs(), options, reports_, errors_)) << joined(errors_);
    }
    // A library over the same art, drawing from the packs where they fit.
    void openFromPacks(PictureLibrary& lib) {
        // The art is opened before the packs. A failed ASSERT here leaves only this helper; the
        // calling test goes on with the failure recorded.
        ASSERT_TRUE(lib.open(dir_.art(), "")) << joined(lib.lastErrors());
        ASSERT_TRUE(lib.openPacks(dir_.packs())) << joined(lib.lastErrors());
    }
    // Declared before the library, so it is destroyed after it: the folder stays on disk for as
    // long as source_ exists.
    TempDir dir_;
    PictureLibrary source_;
    std::vector<pictures::PackReport> reports_;
    std::vector<std::string> errors_;
};

TEST_F(MadePacks, EveryPictureAndEveryDerivedPictureIsInEveryPack) {
    ASSERT_EQ(reports_.size(), 2u);
    for (const char* folder : {"1x", "2x"}) {
        SCOPED_TRACE(folder);
        std::ifstream in(dir_.packs() / folder / "pack.xml");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> errors;
        const PackManifest m = pictures::readPackManifest(text, "pack.xml", errors);
        EXPECT_TRUE(errors.empty()) << joined(errors);
        std::set<std::string> names;
        for (const PackEntry& e : m.pictures) names.insert(e.name);
        EXPECT_EQ(names, (std::set<std::string>{"d/framed", "d/red", "ui/badge"}));
        for (const PackEntry& e : m.pictures) {
            // The stored size is the natural size times the pack's scale, rounded: the 120 wide
            // badge takes 120 pixels in the 1x pack and 240 in the 2x one.
            EXPECT_EQ(e.width, static_cast<int>(std::lround(e.natural.width * m.scale))) << e.name;
            // The hash covers the SVG text the library gives for the name, which for a derived
            // picture is the template with its colours filled in. A library holding other text for
            // the name can tell by it that the packed pixels are out of date.
            EXPECT_EQ(e.textHash, svg::fnv1a(*source_.svgText(e.name))) << e.name;
        }
        for (const PackPage& p : m.pages) EXPECT_TRUE(fs::is_regular_file(dir_.packs() / folder / p.file)) << p.file;
    }
}

TEST_F(MadePacks, APictureFromAPackMatchesTheRasteriserAtTheSameSize) {
    PictureLibrary packed;
    openFromPacks(packed);
    // The natural size (the 1x pack as it is), a size between packs (2x scaled down) and the 1x pack
    // scaled down to half.
    const std::vector<std::pair<int, int>> sizes = {{120, 80}, {180, 120}, {60, 40}};
    for (const char* name : {"ui/badge", "d/red"}) {
        const PictureSize natural = *source_.naturalSize(name);
        for (auto [w, h] : sizes) {
            // The sizes are written for the 120x80 badge and carried over to the picture's own
            // natural size. For the 40x20 swatch 180x120 becomes 60x30, again one and a half times
            // natural. The binding is a copy, so the list stays as it was for the next name.
            w = w * natural.width / 120;
            h = h * natural.height / 80;
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const auto fromPack = packed.raster(name, w, h);
            const auto drawn = source_.raster(name, w, h);
            ASSERT_TRUE(fromPack && drawn) << joined(packed.lastErrors());
            const Difference d = difference(*fromPack, *drawn);
            EXPECT_LT(d.mean, 1.5);
            EXPECT_LT(d.largest, 110);  // a pixel on an anti-aliased edge may differ, not the picture
        }
    }
    const auto stats = packed.stats();
    // Two names at three sizes make six draws. That none was rasterised matters as much as the
    // small differences: otherwise SVG output might have been compared with itself.
    EXPECT_EQ(stats.fromPack, 6);
    EXPECT_EQ(stats.rasterised, 0);
    // The natural size comes out of the 1x pack unchanged: the PNG round trip is lossless.
    EXPECT_EQ(difference(*packed.raster("ui/badge", 120, 80), *source_.raster("ui/badge", 120, 80)).largest, 0);
}

TEST_F(MadePacks, TheDesktopRasterisesWhatAPackWouldEnlargeOrDrewFromOtherText) {
    // One fill colour changes after SetUp has written the packs, so their hash for the badge no
    // longer fits the art. Opening the packs still succeeds; the mismatch shows in which way the
    // badge is drawn.
    dir_.art("ui/badge.svg", std::string(kBadge).replace(std::string(kBadge).find("#ec5a4a"), 7, "#43a6e8"));
    PictureLibrary packed;
    openFromPacks(packed);
    ASSERT_TRUE(packed.raster("ui/badge", 120, 80));  // the packs drew the red badge: not used
    // 200 / 40 and 100 / 20 both ask for scale 5, above the largest pack at 2. A library that has
    // the SVG draws it afresh instead of enlarging packed pixels.
    ASSERT_TRUE(packed.raster("d/red", 200, 100));    // 5x: no pack is large enough
    ASSERT_TRUE(packed.raster("d/red", 40, 20));      // the 1x pack as it is
    const auto stats = packed.stats();
    EXPECT_EQ(stats.rasterised, 2);
    EXPECT_EQ(stats.fromPack, 1);
}

TEST_F(MadePacks, ADamagedPackIsToldWithFileLineAndNameAndTheGameGoesOn) {
    // The 2x pack loses its page: what it would draw is rasterised instead, and the fault is told;
    // the 1x pack still works.
    std::ifstream in(dir_.packs() / "2x" / "pack.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> readErrors;
    // The manifest is read here to learn which page holds the badge and on which lines both stand.
    // How pictures are spread over pages is the writer's choice, so the test does not assume it.
    const PackManifest m2 = pictures::readPackManifest(text, "pack.xml", readErrors);
    const PackEntry& badge = *std::find_if(m2.pictures.begin(), m2.pictures.end(),
                                           [](const PackEntry& e) { return e.name == "ui/badge"; });
    const PackPage& badgePage = m2.pages[static_cast<std::size_t>(badge.page)];
    fs::remove(dir_.packs() / "2x" / badgePage.file);
    dir_.write(dir_.packs() / "0.5x" / "pack.xml", "<pack format=\"1\" scale=\"0.5\">\n<page file=\"p.png\" width=\"9\" height=\"9\"/>\n"
                                                  "<picture name=\"ui/gone\" page=\"3\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" natural=\"2x2\" hash=\"0000000000000000\"/>\n</pack>\n");
    PictureLibrary lib;
    ASSERT_TRUE(lib.open(dir_.art(), ""));
    // One faulty pack makes the call return false, yet the usable packs stay open: the last draw
    // of this test still comes from the 1x pack.
    EXPECT_FALSE(lib.openPacks(dir_.packs()));
    const std::string packed = (dir_.packs() / "0.5x" / "pack.xml").string();
    EXPECT_NE(joined(lib.lastErrors()).find(packed + ":3: ui/gone: page 3 is not in the pack"), std::string::npos)
        << joined(lib.lastErrors());
    // The rejected entry leaves no trace, so its name is not offered as a picture that could be
    // drawn.
    EXPECT_FALSE(lib.has("ui/gone"));

    // The height decides: 140 / 80 = 1.75 against 200 / 120 = 1.67. Only the 2x pack is large
    // enough, and its page is gone, so the picture has to come from the SVG.
    EXPECT_TRUE(lib.raster("ui/badge", 200, 140));  // needs the 2x pack
    const std::string errors = joined(lib.lastErrors());
    const std::string manifest2 = (dir_.packs() / "2x" / "pack.xml").string();
    // The message starts with the manifest and the line of the picture, then names the page file
    // with its own line, so both places can be found from one error.
    EXPECT_NE(errors.find(manifest2 + ":" + std::to_string(badge.line) + ": ui/badge: page '" + badgePage.file +
                          "' (line " + std::to_string(badgePage.line) + "): cannot be read"),
              std::string::npos)
        << errors;
    EXPECT_TRUE(lib.raster("ui/badge", 120, 80));  // the 1x pack
    EXPECT_EQ(lib.stats().rasterised, 1);
    EXPECT_EQ(lib.stats().fromPack, 1);
}

TEST(ShippedArtPacks, EveryPictureTheGameCanAskForIsInThePackAndDrawsFromIt) {
    TempDir dir;
    PictureLibrary source;
    ASSERT_TRUE(source.open(fs::path(GH_SOURCE_DIR) / "data" / "art", "")) << joined(source.lastErrors());
    pictures::PackOptions options;
    options.scales = {0.125};  // small: the test is about coverage, not pixels
    options.jobs = 2;
    std::vector<pictures::PackReport> reports;
    std::vector<std::string> errors;
    ASSERT_TRUE(pictures::writePacks(source, dir.packs(), options, reports, errors)) << joined(errors);
    // A library that knows the pictures from the pack alone, as a build without SVG art would.
    PictureLibrary packed;
    // This art folder is empty, so whatever the library knows afterwards comes from the pack. The
    // result of the call is left unchecked, as there is no art to find.
    packed.open(dir.art(), "");
    ASSERT_TRUE(packed.openPacks(dir.packs())) << joined(packed.lastErrors());
    EXPECT_EQ(packed.names(), source.names());
    for (const std::string& name : source.names()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(packed.naturalSize(name), source.naturalSize(name));
        // No SVG text for the name proves that the raster below cannot have been drawn from art
        // that slipped in.
        EXPECT_FALSE(packed.svgText(name));
        // Asking for exactly the packed size means scale 0.125, which this one pack meets: a
        // picture of 120x80 would be asked for at 15x10. A larger size would exceed the pack.
        const PictureSize s = pictures::packedSize(*source.naturalSize(name), 0.125);
        EXPECT_TRUE(packed.raster(name, s.width, s.height));
    }
    // One draw for each name, so equal numbers mean that every picture came out of the pack.
    EXPECT_EQ(packed.stats().fromPack, static_cast<int>(source.names().size()));
}

#endif  // GH_SVG_RASTER

}  // namespace
}  // namespace gh
