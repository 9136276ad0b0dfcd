// The order-loop scenario (tests/scenarios/order_loop.jsonl) run by the real binary on the shipped
// data: ten career orders through taps on the real buttons, with every random draw forced by the
// script. The script is read here too, so what the checks expect follows from what the script does
// (which buttons it taps, which answers it names by "id"), not from numbers copied into this file.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/DriverProcess.h"
#include "platform/storage/PreferenceStore.h"

namespace gh::test {
namespace {

const fs::path kScript = fs::path(GH_SOURCE_DIR) / "tests/scenarios/order_loop.jsonl";
const fs::path kData = fs::path(GH_SOURCE_DIR) / "data";
constexpr const char* kTipsContainer = "Canvas/MainMenu/AnimationHolder/RestorantHolder/Tips";

// One command of the script with the answer the game gave it.
struct Step {
    Json command;
    Json answer;
    std::string id() const { return command.value("id", std::string()); }
};

// What the script's taps of one order put on the tray, counted from the last wrong tap of the order.
struct TappedOrder {
    std::vector<int> burger;  // ingredient ids, bottom to top
    std::vector<int> sides;   // side-food ids
    int wrongTaps = 0;
    int price() const { return static_cast<int>(burger.size() + sides.size()); }
};

// "IngredientsHolder/#4/#0" → ingredient 5, "SideFoodsHolder/#0/#0" → side food 1.
std::optional<std::pair<bool, int>> tappedItem(const std::string& path) {
    for (const auto& [holder, isSide] : {std::pair{"IngredientsHolder/#", false}, std::pair{"SideFoodsHolder/#", true}}) {
        const std::string prefix(holder);
        if (path.rfind(prefix, 0) == 0) return std::pair{isSide, std::stoi(path.substr(prefix.size())) + 1};
    }
    return std::nullopt;
}

// maxtip of every row of the shipped characters table, row k = customer kind k.
std::vector<int> maxTipsByKind() {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kData / "Resources/Characters/Characters.xml").c_str()));
    std::vector<int> tips;
    for (pugi::xml_node row : doc.child("xml").children("character")) tips.push_back(row.child("maxtip").text().as_int());
    return tips;
}

class OrderLoopScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        userDir_ = new fs::path(uniqueTempDir("order-loop"));
        ProcessResult run = runBinary({"--script", kScript.string(), "--data-dir", userDir_->string()},
                                      {{"GH_DATA_DIR", kData.string()}});
        exitCode_ = run.exitCode;
        stderr_ = new std::string(run.err);
        steps_ = new std::vector<Step>();
        std::ifstream in(kScript);
        std::vector<Json> answers = parseAnswers(run.out);
        std::string line;
        size_t next = 0;
        while (std::getline(in, line)) {
            const size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#') continue;
            Step step{Json::parse(line), next < answers.size() ? answers[next] : Json()};
            ++next;
            steps_->push_back(step);
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(*userDir_);
        delete userDir_;
        delete stderr_;
        delete steps_;
    }

    // The answer to the command named `id` (the first one of that name).
    static const Json& answer(const std::string& id) {
        for (const Step& s : *steps_)
            if (s.id() == id) return s.answer;
        ADD_FAILURE() << "the script names no command '" << id << "'";
        static const Json none;
        return none;
    }
    static bool has(const std::string& id) {
        for (const Step& s : *steps_)
            if (s.id() == id) return true;
        return false;
    }
    static int valueOf(const std::string& id) { return answer(id).value("value", -1); }

    // The orders the script serves, numbered from 1: orders "order-<k>" exist for k = 1 .. count.
    static int servedOrders() {
        int k = 0;
        while (has("order-" + std::to_string(k + 1) + "-score")) ++k;
        return k;
    }
    static TappedOrder tapped(int order) {
        const std::string id = "order-" + std::to_string(order);
        TappedOrder t;
        for (const Step& s : *steps_) {
            if (s.command.value("cmd", "") != "tap") continue;
            if (s.id() == id + "-wrong") {
                t = TappedOrder{{}, {}, t.wrongTaps + 1};
                continue;
            }
            if (s.id() != id) continue;
            auto item = tappedItem(s.command.value("path", ""));
            EXPECT_TRUE(item) << "order " << order << " taps " << s.command.dump();
            if (!item) continue;
            (item->first ? t.sides : t.burger).push_back(item->second);
        }
        return t;
    }

    static fs::path* userDir_;
    static int exitCode_;
    static std::string* stderr_;
    static std::vector<Step>* steps_;
};

fs::path* OrderLoopScenario::userDir_ = nullptr;
int OrderLoopScenario::exitCode_ = -1;
std::string* OrderLoopScenario::stderr_ = nullptr;
std::vector<Step>* OrderLoopScenario::steps_ = nullptr;

TEST_F(OrderLoopScenario, EveryCommandIsAnsweredWithoutAFaultInTheLog) {
    EXPECT_EQ(exitCode_, 0) << *stderr_;
    ASSERT_FALSE(steps_->empty());
    for (const Step& s : *steps_) EXPECT_EQ(s.answer.value("ok", false), true) << s.command.dump() << " → " << s.answer.dump();
    const Json& scene = answer("scene");
    EXPECT_EQ(scene.value("name", ""), "GamePlay");
    const Json survivors = scene.value("survivors", Json::array());
    for (const char* kept : {"GlobalVariables", "SoundManager"})
        EXPECT_NE(std::find(survivors.begin(), survivors.end(), Json(kept)), survivors.end())
            << kept << " of the first scene plays along";
    for (const Json& l : answer("log").value("lines", Json::array())) {
        const std::string text = l.value("text", "");
        EXPECT_TRUE(l.value("level", "") != "error" && l.value("level", "") != "warning" &&
                    text.find("Scene fault") == std::string::npos)
            << text;
    }
}

// A draw the script did not force would make the run differ from one time to the next: each random
// command finds the values queued before it used up, and every draw reported was a forced one.
TEST_F(OrderLoopScenario, EveryDrawOfThePlayIsForcedByTheScript) {
    int randoms = 0;
    for (const Step& s : *steps_) {
        if (s.command.value("cmd", "") != "random" || s.id() == "draws-before") continue;
        ++randoms;
        const size_t queued = s.command.value("ints", Json::array()).size();
        EXPECT_EQ(s.answer.value("forcedInts", -1), static_cast<int>(queued)) << s.id() << ": forced values left over";
        for (const Json& d : s.answer.value("draws", Json::array()))
            EXPECT_TRUE(d.value("forced", false)) << s.id() << " follows an unforced draw " << d.dump();
    }
    EXPECT_GT(randoms, servedOrders());
}

TEST_F(OrderLoopScenario, TheTapsOnTheRealButtonsBuildEachOrderAsShown) {
    const int orders = servedOrders();
    EXPECT_GE(orders, 10);
    int withSides = 0, withoutBurger = 0, wrong = 0;
    for (int k = 1; k <= orders; ++k) {
        SCOPED_TRACE("order " + std::to_string(k));
        const std::string id = "order-" + std::to_string(k);
        const TappedOrder t = tapped(k);
        EXPECT_EQ(answer(id + "-burger").value("value", Json()), Json(t.burger));
        EXPECT_EQ(answer(id + "-sides").value("value", Json()), Json(t.sides));
        withSides += !t.sides.empty();
        withoutBurger += t.burger.empty();
        wrong += t.wrongTaps;
        if (t.wrongTaps > 0) {
            EXPECT_EQ(valueOf(id + "-price-after-wrong"), 0) << "the wrong tap emptied the tray";
        }
    }
    for (const Step& s : *steps_) {
        if (s.command.value("cmd", "") != "tap") continue;
        // The press lands on the button itself: no cover, lock or other control over it.
        EXPECT_FALSE(s.answer.value("button", Json()).is_null()) << s.command.dump();
        EXPECT_EQ(s.answer.value("hit", Json()), s.answer.value("button", Json())) << s.command.dump();
    }
    EXPECT_GT(withSides, 0) << "the side-food button is played too";
    EXPECT_GT(withoutBurger, 0) << "a side-food-only order is served on its last side food";
    EXPECT_GT(wrong, 0) << "a wrong tap is part of the run";
}

// The score grows by each served order's price at its last tap and by each collected tip when its
// collection animation pays it, which is before the next order is served; the tip of the last order
// is left on the counter and pays nothing.
TEST_F(OrderLoopScenario, TheScoreIsTheMealPricesAndTheCollectedTips) {
    const std::vector<int> maxTip = maxTipsByKind();
    const int orders = servedOrders();
    int meals = 0, tips = 0;
    for (int k = 1; k <= orders; ++k) {
        SCOPED_TRACE("order " + std::to_string(k));
        const std::string id = "order-" + std::to_string(k);
        meals += tapped(k).price();
        EXPECT_EQ(valueOf(id + "-score"), meals + tips);
        const int kind = valueOf(id + "-kind");
        ASSERT_GE(kind, 0);
        ASSERT_LT(kind, static_cast<int>(maxTip.size()));
        if (has(id + "-tip")) {
            EXPECT_EQ(valueOf(id + "-tip"), maxTip[static_cast<size_t>(kind)]) << "the tip is the kind's maximum tip";
            tips += valueOf(id + "-tip");
        } else {
            EXPECT_EQ(valueOf(id + "-uncollected-tip"), maxTip[static_cast<size_t>(kind)]);
        }
    }
    EXPECT_EQ(valueOf("score"), meals + tips);
    EXPECT_EQ(valueOf("tips-earned"), tips);
}

TEST_F(OrderLoopScenario, TheStoredCoinsMatchTheScore) {
    const int gained = valueOf("score");
    EXPECT_GT(gained, 0);
    EXPECT_EQ(valueOf("coins-after"), valueOf("coins-before") + gained);
    const Json stored = answer("prefs").value("prefs", Json::object()).value("coins", Json());
    EXPECT_EQ(stored, (Json{{"type", "int"}, {"value", valueOf("coins-after")}}));
    PreferenceStore disk;
    disk.open(*userDir_ / "prefs.json");
    EXPECT_EQ(disk.GetInt("coins", -1), valueOf("coins-after")) << "the coins are on disk, not only in memory";
}

TEST_F(OrderLoopScenario, ATipLeftOnTheCounterLeavesByItself) {
    EXPECT_EQ(valueOf("tips-lying"), 1);
    EXPECT_EQ(answer("tips-container").value("path", ""), kTipsContainer);
    EXPECT_EQ(answer("tips-container").value("childCount", -1), 0) << "the departed tip was removed";
    EXPECT_EQ(valueOf("tips-left"), 0);
}

// Every customer is announced as it arrives: the first one, and the one after each served order.
TEST_F(OrderLoopScenario, TheLoopSoundsItsArrivalsTipsAndWrongTap) {
    std::map<std::string, int> played;
    for (const Json& e : answer("sounds").value("sounds", Json::array()))
        if (e.value("action", "") == "played") ++played[e.value("op", "")];
    const int orders = servedOrders();
    int collected = 0, wrong = 0;
    for (int k = 1; k <= orders; ++k) {
        collected += has("order-" + std::to_string(k) + "-tip");
        wrong += tapped(k).wrongTaps;
    }
    EXPECT_EQ(played["Play_CustomerArrival"], orders + 1);
    EXPECT_EQ(played["Play_CustomerHappyDeparting"], orders);
    EXPECT_EQ(played["Play_TipsCollect"], collected);
    EXPECT_EQ(played["Play_WrongIngredient"], wrong);
}

}  // namespace
}  // namespace gh::test
