// Championship judging on the fixture scene: the place drawn against the odds on both sides of each
// threshold, the leaderboard plates, names and rival burgers from forced draws, the prize and the
// saved contest, the judges' panel stepped through its 0.5 s and 5 s, and the review-video close.
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/LevelGeneratorFixture.h"
#include "platform/core/Clock.h"

namespace gh::test {
namespace {

using Strings = std::vector<std::string>;

class LevelGeneratorJudging : public LevelGeneratorFixture {
protected:
    static std::string place(int p) { return p == 0 ? "FirstPlaceHolder" : p == 1 ? "SecondPlaceHolder" : "ThirdPlaceHolder"; }
    std::string layer(int p, int i) { return sprite(place(p) + "/FoodHolder/DeliveryHolderPlace/Layer" + std::to_string(i)); }
    std::string side(int p, int j) { return sprite(place(p) + "/FoodHolder/DeliverySideFoodHolderPlace/Side" + std::to_string(j)); }
    std::string name(int p) { return obj("Name" + std::to_string(p + 1)).GetComponent<Text>()->text; }
    LgAdsDouble& ads() { return *obj("AdsManager").GetComponent<LgAdsDouble>(); }
    PreferenceStore disk() {
        PreferenceStore d;
        d.open(prefs().file());
        return d;
    }
};

TEST_F(LevelGeneratorJudging, ThePlaceFollowsTheOddsOnBothSidesOfEachThreshold) {
    const float above06 = std::nextafter(0.6f, 1.f), above085 = std::nextafter(0.85f, 1.f);
    const float above098 = std::nextafter(0.98f, 1.f);
    struct Case {
        float r;
        bool video;
        int place;
    } cases[] = {
        {0.f, false, 0},  {0.6f, false, 0},  {above06, false, 1},  {0.85f, false, 1}, {above085, false, 2},
        {1.f, false, 2},  {0.85f, true, 0},  {above085, true, 1},  {0.98f, true, 1},  {above098, true, 2},
        {1.f, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r " + std::to_string(c.r) + (c.video ? " after a video" : ""));
        EXPECT_EQ(LevelGenerator::championshipPlace(c.r, c.video), c.place);
    }
    EXPECT_EQ(LevelGenerator::championshipPrize(0), 500);
    EXPECT_EQ(LevelGenerator::championshipPrize(1), 100);
    EXPECT_EQ(LevelGenerator::championshipPrize(2), 50);
}

TEST_F(LevelGeneratorJudging, TheLeaderboardShowsThePlayersPlateYouRivalNamesAndBurgers) {
    struct Case {
        float r;
        int place, prize, upper, lower;
    } cases[] = {{0.6f, 0, 500, 1, 2}, {0.85f, 1, 100, 0, 2}, {0.9f, 2, 50, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("r " + std::to_string(c.r));
        LevelGenerator& lg = start(kChampionship, 14, 4);
        GlobalVariables::coins = 30;
        // The player's plate: a bottom bun alone and the third side food.
        obj("DeliveryHolder/Layer0").GetComponent<Image>()->sprite = Sprite{"ing/1"};
        obj("DeliverySideFoodHolder/Side2").GetComponent<Image>()->sprite = Sprite{"side/3"};
        gh::random().forceFloats({c.r});
        // Two names (group, index), then heights 5 and 8, side foods 0 and 4, then the fillings.
        gh::random().forceInts({0, 3, 1, 0, 5, 8, 0, 4, 2, 10, 3, 4, 2, 2, 2, 2, 2, 2, 2});
        lg.GenerateLeaderBoardFood(false);
        EXPECT_EQ(gh::random().forcedFloatsLeft(), 0u);
        EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        EXPECT_EQ(GlobalVariables::coins, 30 + c.prize);
        EXPECT_EQ(name(c.place), "YOU");
        EXPECT_EQ(name(c.upper), "Liam");
        EXPECT_EQ(name(c.lower), "Emma");
        // The player's plate as the tray shows it, empty images included.
        EXPECT_EQ(layer(c.place, 0), "ing/1");
        for (int i = 1; i < 10; ++i) EXPECT_EQ(layer(c.place, i), "ui/empty") << i;
        EXPECT_EQ(side(c.place, 2), "side/3");
        EXPECT_EQ(side(c.place, 0), "ui/empty");
        // The upper rival: height 5, fillings from pictures 2, 10, 3, 4 (ids 3, 11, 4, 5), no side food.
        const Strings upper{"ing/1", "ing/3", "ing/11", "ing/4", "ing/5", "ing/2", "ui/empty"};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(layer(c.upper, i), upper[static_cast<size_t>(i)]) << "upper " << i;
        EXPECT_EQ(side(c.upper, 0), "ui/empty");
        // The lower rival: height 8, top bun at layer 8, all four side foods.
        EXPECT_EQ(layer(c.lower, 0), "ing/1");
        for (int i = 1; i < 8; ++i) EXPECT_EQ(layer(c.lower, i), "ing/3") << "lower " << i;
        EXPECT_EQ(layer(c.lower, 8), "ing/2");
        EXPECT_EQ(layer(c.lower, 9), "ui/empty");
        for (int j = 0; j < 4; ++j) EXPECT_EQ(side(c.lower, j), "side/" + std::to_string(j + 1));
        // The contest is saved whatever the place.
        PreferenceStore d = disk();
        EXPECT_EQ(d.GetFloat("ChefTimer"), 7200.f);
        EXPECT_EQ(d.GetInt("ChefPlayed"), 1);
        EXPECT_EQ(d.GetInt("coins"), 30 + c.prize);
        EXPECT_TRUE(parseDateTime(d.GetString("VremeQuit")).has_value()) << d.GetString("VremeQuit");
    }
}

TEST_F(LevelGeneratorJudging, SubmittingShowsTheJudgesForFiveSecondsAndPaysAtOnce) {
    LevelGenerator& lg = start(kChampionship, 14, 4);
    lg.EnableInteraction();
    tapIngredient(1);
    gh::random().forceFloats({0.1f});
    const double t0 = engine().time();
    lg.SubmitMeal();
    EXPECT_EQ(GlobalVariables::coins, 500) << "paid at submit";
    EXPECT_TRUE(obj("WaitingForJudgesHolder").activeSelf());
    runUntil(t0, 0.5 - kStep);
    EXPECT_NE(state("WaitingForJudgesHolder"), "WaitingForJudgesArriving");
    runUntil(t0, 0.5 + kStep);
    EXPECT_EQ(state("WaitingForJudgesHolder"), "WaitingForJudgesArriving");
    runUntil(t0, 5.5 - kStep);
    EXPECT_EQ(ads().log, Strings{"ShowBanner false"});
    runUntil(t0, 5.5 + kStep);
    EXPECT_EQ(state("WaitingForJudgesHolder"), "WaitingForJudgesDeparting");
    EXPECT_EQ(ads().log, (Strings{"ShowBanner false", "HideBanner false"}));
}

TEST_F(LevelGeneratorJudging, ClosingTheVideoOfferGoesToTheJudges) {
    for (bool removeAds : {false, true}) {
        SCOPED_TRACE(removeAds ? "ads removed" : "with ads");
        LevelGenerator& lg = start(kChampionship, 14, 4);
        GlobalVariables::removeAds = removeAds;
        obj("WatchVideoHolder").SetActive(true);
        const double t0 = engine().time();
        lg.CloseWatchVideoReview();
        EXPECT_EQ(state("WatchVideoHolder"), "WatchVideoDeparting");
        EXPECT_EQ(ads().log, removeAds ? Strings{} : Strings{"ShowBanner false"});
        EXPECT_TRUE(obj("WaitingForJudgesHolder").activeSelf());
        runUntil(t0, 0.5 + kStep);
        EXPECT_EQ(state("WaitingForJudgesHolder"), "WaitingForJudgesArriving");
    }
}

}  // namespace
}  // namespace gh::test
