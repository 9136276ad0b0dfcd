// Contrast of the small or dimmed labels against what they are drawn on, read from the shipped
// scenes, art and code: the win and lose pop-ups' scores, the championship mode label, the worlds'
// names on their cards' ribbons and the names of the locked worlds under their veil. Each must reach
// 4.5:1 by the relative-luminance formula.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace gh {
namespace {

using Rgb = std::array<double, 3>;

std::string fileText(const std::string& relative) {
    std::ifstream in(std::string(GH_SOURCE_DIR "/") + relative);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first capture of `pattern` in the file, which must be there.
std::string capture(const std::string& relative, const std::string& pattern) {
    const std::string text = fileText(relative);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex(pattern))) << relative << ": " << pattern;
    return m.size() > 1 ? m[1].str() : "000000";
}

Rgb rgb(const std::string& hex) {
    return {std::stoi(hex.substr(0, 2), nullptr, 16) / 255.0, std::stoi(hex.substr(2, 2), nullptr, 16) / 255.0,
            std::stoi(hex.substr(4, 2), nullptr, 16) / 255.0};
}
double luminance(const Rgb& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
}
double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` at opacity `alpha` over `under`.
Rgb over(const Rgb& top, double alpha, const Rgb& under) {
    return {top[0] * alpha + under[0] * (1 - alpha), top[1] * alpha + under[1] * (1 - alpha),
            top[2] * alpha + under[2] * (1 - alpha)};
}
Rgb times(const Rgb& a, const Rgb& b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2]}; }

constexpr double kMinimum = 4.5;

TEST(ContrastTest, TheWinScoreOnItsPanel) {
    const Rgb score = rgb(capture("src/gameplay/LevelTimer.cpp", R"re("GoalFinalWinText", "<color=#([0-9a-f]{6}))re"));
    const Rgb panel = rgb(capture("data/art/ui/panel_inner.svg", R"re(fill="#([0-9a-f]{6})")re"));
    EXPECT_GE(contrast(score, panel), kMinimum);
}

TEST(ContrastTest, TheLoseScoreOnItsPanel) {
    const Rgb score = rgb(capture("src/gameplay/LevelTimer.cpp", R"re("GoalFinalLoseText", "<color=#([0-9a-f]{6}))re"));
    const Rgb panel = rgb(capture("data/art/ui/panel_inner.svg", R"re(fill="#([0-9a-f]{6})")re"));
    EXPECT_GE(contrast(score, panel), kMinimum);
}

// The world chooser's card draws the world's name in the scene's colour on the ribbon, which the
// card picture fills with the world's cardAccent.
TEST(ContrastTest, EachWorldsNameOnItsCardsRibbon) {
    struct World {
        const char* id;
        const char* name;
    };
    ASSERT_NE(fileText("data/art/common/templates/world_card.svg").find(R"(fill="{{cardAccent}}")"), std::string::npos)
        << "the ribbon is no longer the card's accent colour";
    for (const World w : {World{"world1", "SUNNY DINER"}, World{"world2", "SEASIDE SHACK"}, World{"world3", "MOUNTAIN LODGE"}}) {
        SCOPED_TRACE(w.id);
        const Rgb name = rgb(capture("data/scenes/MainScene.xml", std::string("text=\"") + w.name + R"re("[^>]* color="#([0-9a-f]{6}))re"));
        const Rgb ribbon = rgb(capture("data/art/derived.xml", std::string("name=\"") + w.id + R"re("[^>]*cardAccent="#([0-9a-f]{6}))re"));
        EXPECT_GE(contrast(name, ribbon), kMinimum);
    }
}

TEST(ContrastTest, TheChampionshipModeLabelOnBothShadesOfItsTile) {
    const Rgb label = rgb(capture("data/scenes/MainScene.xml", R"re(text="CHAMPIONSHIP" fontSize="22"[^>]*color="#([0-9a-f]{6}))re"));
    for (const char* shade : {R"re(<rect x="14" y="8"[^>]*fill="#([0-9a-f]{6})")re", R"re(fill="#(fff0d4)")re"}) {
        SCOPED_TRACE(shade);
        EXPECT_GE(contrast(label, rgb(capture("data/art/ui/panel_tile.svg", shade))), kMinimum);
    }
}

TEST(ContrastTest, ALockedWorldsNameAgainstItsOutlineUnderTheVeil) {
    struct World {
        const char* id;
        const char* name;
    };
    for (const World w : {World{"world2", "SEASIDE SHACK"}, World{"world3", "MOUNTAIN LODGE"}}) {
        SCOPED_TRACE(w.id);
        const std::string scene = "data/scenes/MainScene.xml";
        const std::string nameAttrs = std::string("text=\"") + w.name + "\"[^>]*";
        const Rgb fill = rgb(capture(scene, nameAttrs + R"re( color="#([0-9a-f]{6}))re"));
        const Rgb outline = rgb(capture(scene, nameAttrs + R"re(outlineColor="#([0-9a-f]{6}))re"));
        const std::string veilAttrs = std::string("sprite=\"") + w.id + "/card\" color=\"#";
        const Rgb tint = rgb(capture(scene, veilAttrs + "([0-9a-f]{6})"));
        const double alpha = std::stoi(capture(scene, veilAttrs + "[0-9a-f]{6}([0-9a-f]{2})"), nullptr, 16) / 255.0;
        // The veil is the card itself tinted: over the name it is the ribbon's colour times the tint.
        const Rgb ribbon = rgb(capture("data/art/derived.xml", std::string("name=\"") + w.id + R"re("[^>]*cardAccent="#([0-9a-f]{6}))re"));
        const Rgb veil = times(ribbon, tint);
        EXPECT_GE(contrast(over(veil, alpha, fill), over(veil, alpha, outline)), kMinimum);
    }
}

}  // namespace
}  // namespace gh
