// The progress in the preference store: first run and a returning player, the star record of each
// world, level results and world unlocks, the coin count, the quit save, the two platform messages,
// and stores a player should never lose progress to (wrong types, broken records, bad dates).
//
// Every case starts from an empty store on a temporary file. "On disk" checks read that file with a
// second store, as the next run would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/core/Clock.h"
#include "platform/device/Device.h"
#include "platform/scene/EngineComponents.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "sound/SoundComponents.h"
#include "progress/GlobalVariables.h"
#include "progress/ProgressComponents.h"
#include "support/TestEngine.h"

namespace gh::test {
namespace {

using Entry = PreferenceStore::Entry;
using Type = PreferenceStore::Type;

// The instant the fixture sets the clock to. The quit test compares the stored time with the
// literal "2026-03-14T15:09:26", so that text and these six fields must change together. The
// result of the conversion is dereferenced straight away, so the fields have to stay a real date
// and time.
const DateTime kNow = *DateTime::fromCivil(2026, 3, 14, 15, 9, 26);

// A world of 60 star entries: `head` first, "-1" for the rest.
std::vector<std::string> world(std::initializer_list<const char*> head) {
    // Entry i belongs to level i + 1: "-1" is a locked level, "0" an open one without stars, "1"
    // to "3" the stars earned. world({"3", "0"}) is therefore level 1 won with three stars, level
    // 2 open and 58 locked levels.
    std::vector<std::string> w(head.begin(), head.end());
    // Pads up to 60 entries, but would also cut a longer head without a word, so a case must not
    // list more than 60.
    w.resize(60, "-1");
    return w;
}
// Level 1 open and the other 59 locked: what each world is expected to hold after a first run. It
// is built by world() during static initialisation, so it has to stay below that function in this
// file.
const std::vector<std::string> kFresh = world({"0"});

// Joins one world's entries with '!', as the stored record does: {"3", "0"} becomes "3!0". The
// separator goes before each entry but the first, so there is none at either end.
std::string part(const std::vector<std::string>& w) {
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) out += (i ? "!" : "") + w[i];
    return out;
}
// Joins the worlds with '%' in the order world 1, 2, 3. World 3 comes last here although the game
// addresses it as world number 0, which is why the tests translate between a world number and a
// position in the record.
std::string record(const std::vector<std::string>& w1, const std::vector<std::string>& w2,
                   const std::vector<std::string>& w3) {
    return part(w1) + "%" + part(w2) + "%" + part(w3);
}

// A record holding exactly `stars` stars: threes from world 1 level 1 on, the remainder last.
std::string recordWithStars(int stars) {
    // For 148 stars, levels 1 to 49 of world 1 get 3 each (147), level 50 gets the remaining 1,
    // level 51 becomes "0" and the rest of that world stays "-1". Worlds 2 and 3 then start with
    // "0". 180 levels hold at most 540 stars; a larger request would be cut to that.
    std::vector<std::vector<std::string>> worlds(3, std::vector<std::string>(60, "-1"));
    int left = stars;
    for (int i = 0; i < 180; ++i) {
        auto& entry = worlds[i / 60][i % 60];
        const int here = std::min(3, left);
        left -= here;
        // Looks back within the same world only. The test for i % 60 > 0 comes first because it
        // keeps the index from reaching -1 on a world's first level.
        const bool previousWon = i % 60 > 0 && worlds[i / 60][i % 60 - 1] != "0" && worlds[i / 60][i % 60 - 1] != "-1";
        // Once the stars have run out, a level is open if it is the first of its world or follows
        // a won one. The level after that sees a "0" before it, which does not count as won, so it
        // stays locked and each world has a single open level after its wins.
        if (here > 0) entry = std::to_string(here);
        else if (i % 60 == 0 || previousWon) entry = "0";
    }
    return record(worlds[0], worlds[1], worlds[2]);
}

// These three helpers fill Entry by position: type, int, float, text. The members that do not
// belong to the type are left zero or empty.
Entry intEntry(int v) { return Entry{Type::Int, v, 0.f, {}}; }
Entry floatEntry(float v) { return Entry{Type::Float, 0, v, {}}; }
Entry textEntry(std::string v) { return Entry{Type::Text, 0, 0.f, std::move(v)}; }

// Writes through the setter that matches the entry's type, so the store keeps that type. The tests
// for wrongly typed values depend on it: a float put under "coins" has to arrive as a float.
void put(PreferenceStore& store, const std::string& key, const Entry& e) {
    switch (e.type) {
        case Type::Int: store.SetInt(key, e.i); break;
        case Type::Float: store.SetFloat(key, e.f); break;
        case Type::Text: store.SetString(key, e.s); break;
    }
}

// The countdown of the championship timer, which the menus' timer counts and the quit save reads.
void setChampionshipCountdown(float seconds) { GlobalVariables::championshipCountdown = seconds; }

// Fixture for the cases below. A case fills the store with stored() or put(), runs the start-up
// with start(), acts on the component, lets a frame end so that requested saves are written, and
// checks the file through onDisk(). The class-wide fields of GlobalVariables, the store, the clock
// and the log are shared by the whole process, so a case that loops over a table calls
// newProcess() and empties the store before each row.
class ProgressPersistenceTest : public ::testing::Test {
protected:
    ProgressPersistenceTest() {
        registerEngineComponents();
        registerUiComponents();
        registerSoundComponents();
        registerProgressComponents();
        // The file lies in the test engine's own user directory. The engine is a member, so it is
        // already built when this body runs.
        file_ = engine.userDir() / "prefs.json";
        prefs().open(file_);
        // Emptied and saved at once, so that the file is empty too and not just the copy in
        // memory.
        prefs().DeleteAll();
        prefs().Save();
        gh::clock().set(kNow);
        // Drops sound events left over from before this test.
        takeSoundEvents();
    }
    // The store and the clock outlive the fixture. Without this the next test would start with
    // this test's file open and a clock that stands at kNow.
    ~ProgressPersistenceTest() override {
        prefs().reset();
        gh::clock().useSystemTime();
    }

    // What an earlier run left in the store, on disk, read back as this run starts.
    void stored(std::initializer_list<std::pair<const char*, Entry>> values) {
        // Adds to what the store already holds and clears nothing, so a looping test calls
        // DeleteAll() first. That call needs no Save() of its own because the one below writes the
        // deletion together with the new values.
        for (const auto& [key, e] : values) put(prefs(), key, e);
        prefs().Save();
        prefs().open(file_);
    }
    // Progress written between frames (the test's own calls) reaches the disk when the next frame
    // ends, as it would in the game, where those calls run inside a frame.
    void frameEnds() { engine.frames(1); }
    // The store as the next run will find it.
    PreferenceStore onDisk() const {
        // A separate store, opened anew on each call and returned as a snapshot. Later writes do
        // not show in it, so a test has to call onDisk() again after each change it wants to see.
        PreferenceStore s;
        s.open(file_);
        return s;
    }

    // Starts the scene holding the progress component (and `more`); its first frame runs the start-up.
    GlobalVariables& start(const std::string& more = "") {
        // The object is deliberately not called "GlobalVariables": the start-up renames it and
        // moves it to the persistent scene, which the first-run test checks. `more` becomes
        // sibling objects in the same scene.
        engine.load("<scene name=\"Intro\"><object name=\"Progress\"><GlobalVariables/></object>" + more + "</scene>");
        engine.frames(1);
        // The reference handed back is good until newProcess() destroys the persistent objects, so
        // a test has to take the result of its next start() and drop the old one.
        GlobalVariables* gv = GlobalVariables::Instance();
        EXPECT_NE(gv, nullptr);
        return *gv;
    }
    // The next process: class-wide fields back to their defaults, no survivors, the store read from disk.
    void newProcess() {
        // The pointers are copied out first because destroying a root may change the list being
        // walked.
        std::vector<GameObject*> roots;
        for (const auto& r : engine->persistentScene().roots()) roots.push_back(r.get());
        for (GameObject* r : roots) engine->Destroy(r);
        // This frame also writes a save that was requested but has not reached the disk yet. Tests
        // that go straight from ChangeStarsOnWorld() to newProcess() need it, because the
        // reopening below replaces the values in memory with those of the file.
        engine.frames(1);
        resetClassFields();
        prefs().open(file_);
    }

    // The cursor is logger().nextIndex() taken before the step under test, so errors from the
    // setup or from earlier table rows are not counted.
    std::vector<std::string> errorsSince(std::int64_t cursor) const {
        std::vector<std::string> out;
        for (const auto& l : logger().linesSince(cursor))
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    // Takes no cursor, so a line logged earlier in the test can match as well. A test that needs a
    // fresh answer clears the log first, as the GetStars one does.
    static bool logged(const std::string& fragment) { return logger().contains(fragment); }

    TestEngine engine;
    std::filesystem::path file_;
};

// --- first run and returning players ---

TEST_F(ProgressPersistenceTest, AFirstRunWritesTheDefaultsAndAFreshStarRecord) {
    // Taken before start() so that errors of the start-up itself are caught.
    const std::int64_t cursor = logger().nextIndex();
    GlobalVariables& gv = start();

    const PreferenceStore disk = onDisk();
    struct Key {
        const char* key;
        int value;
    };
    for (const Key& k : std::initializer_list<Key>{{"tutorialPassed", 0},
                                                   {"coins", 0},
                                                   {"numberOfWorldUnlocked", 1},
                                                   {"numberOfLvl", 1},
                                                   {"numberOfUnlockedIngredients", 5},
                                                   {"numberOfUnlockedSideFoods", 0},
                                                   {"maxLevelWorld1", 0},
                                                   {"maxLevelWorld2", 0},
                                                   {"maxLevelWorld3", 0}}) {
        SCOPED_TRACE(k.key);
        // An assertion and not an expectation, because entries().at() below would throw for a
        // missing key.
        ASSERT_TRUE(disk.HasKey(k.key));
        EXPECT_EQ(disk.entries().at(k.key).type, Type::Int);
        EXPECT_EQ(disk.GetInt(k.key, -99), k.value);
    }
    EXPECT_EQ(disk.GetString("AllLevels"), record(kFresh, kFresh, kFresh));
    // A first run leaves these keys absent. "VremeQuit" is written when the game quits, and
    // "ChefTimer" stays absent even then if it was never stored, as the quit test shows.
    for (const char* notYet : {"RemoveAds", "DoubleCoins", "ChefTimer", "VremeQuit"}) EXPECT_FALSE(disk.HasKey(notYet)) << notYet;

    EXPECT_EQ(GlobalVariables::coins, 0);
    EXPECT_FALSE(GlobalVariables::tutorialPassed);
    EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, 1);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedIngredients, 5);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedSideFoods, 0);
    EXPECT_EQ(GlobalVariables::currentStars, 0);
    EXPECT_FALSE(GlobalVariables::removeAds);
    EXPECT_EQ(gv.world1Stars, kFresh);
    EXPECT_EQ(gv.world2Stars, kFresh);
    EXPECT_EQ(gv.world3Stars, kFresh);
    // allLevels holds the record split at '%': one joined text per world, beside the three lists
    // of single entries.
    EXPECT_EQ(gv.allLevels, (std::vector<std::string>{part(kFresh), part(kFresh), part(kFresh)}));
    EXPECT_EQ(engine->device().sleepTimeout(), Device::kNeverSleep);
    EXPECT_TRUE(errorsSince(cursor).empty());
    // Only now is it the instance, by its name, for the rest of the run.
    EXPECT_EQ(gv.gameObject().name(), "GlobalVariables");
    EXPECT_EQ(gv.gameObject().scene(), &engine->persistentScene());
}

TEST_F(ProgressPersistenceTest, AReturningPlayerGetsEveryFieldBack) {
    // 3+3+2+1+3+2 is 14, and the "0" stands at index 6, which is the expected maxLevelWorld1. In
    // world 2, 1+2+3, seven ones and a 3 make 16, with the "0" at index 11. The stored indexes
    // agree with the record here; a later test covers stores where they do not. The 30 stars are
    // too few for world 2, so the stored world count of 2 also has to survive.
    const auto w1 = world({"3", "3", "2", "1", "3", "2", "0"});  // 14 stars, level 7 open
    const auto w2 = world({"1", "2", "3", "1", "1", "1", "1", "1", "1", "1", "3", "0"});  // 16 stars
    const auto w3 = world({"0"});
    stored({{"coins", intEntry(777)},
            {"tutorialPassed", intEntry(1)},
            {"numberOfWorldUnlocked", intEntry(2)},
            {"numberOfLvl", intEntry(9)},
            {"numberOfUnlockedIngredients", intEntry(8)},
            {"numberOfUnlockedSideFoods", intEntry(2)},
            {"maxLevelWorld1", intEntry(6)},
            {"maxLevelWorld2", intEntry(11)},
            {"maxLevelWorld3", intEntry(0)},
            {"AllLevels", textEntry(record(w1, w2, w3))},
            {"RemoveAds", intEntry(GlobalVariables::kRemoveAdsMarker)}});
    const std::int64_t cursor = logger().nextIndex();
    GlobalVariables& gv = start();

    EXPECT_EQ(GlobalVariables::coins, 777);
    EXPECT_TRUE(GlobalVariables::tutorialPassed);
    EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, 2);
    EXPECT_EQ(GlobalVariables::numberOfLvl, 9);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedIngredients, 8);
    EXPECT_EQ(GlobalVariables::numberOfUnlockedSideFoods, 2);
    EXPECT_EQ(GlobalVariables::maxLevelWorld1, 6);
    EXPECT_EQ(GlobalVariables::maxLevelWorld2, 11);
    EXPECT_EQ(GlobalVariables::maxLevelWorld3, 0);
    EXPECT_EQ(GlobalVariables::currentStarsWorld1, 14);
    EXPECT_EQ(GlobalVariables::currentStarsWorld2, 16);
    EXPECT_EQ(GlobalVariables::currentStarsWorld3, 0);
    EXPECT_EQ(GlobalVariables::currentStars, 30);
    EXPECT_TRUE(GlobalVariables::removeAds);
    EXPECT_TRUE(logged("RemoveAds"));
    EXPECT_EQ(gv.world1Stars, w1);
    EXPECT_EQ(gv.world2Stars, w2);
    EXPECT_EQ(gv.world3Stars, w3);
    EXPECT_TRUE(errorsSince(cursor).empty());
    // Nothing of the first run was written over the player's values.
    EXPECT_EQ(onDisk().GetInt("coins"), 777);
    EXPECT_EQ(onDisk().GetInt("tutorialPassed"), 1);
}

TEST_F(ProgressPersistenceTest, StartUpValuesThatDependOnWhatIsStored) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Entry>> values;
        bool tutorialPassed;
        int worldsUnlocked;
        bool removeAds;
    };
    // The "coins" key is what marks a store as a returning player's. With it, a missing world
    // count reads as 0; the last case has "RemoveAds" but no "coins", so it still gets the
    // first-run defaults and a count of 1.
    const std::vector<std::pair<const char*, Entry>> base{{"coins", intEntry(5)}};
    auto with = [&](std::vector<std::pair<const char*, Entry>> more) {
        more.insert(more.begin(), base.begin(), base.end());
        return more;
    };
    for (const Case& c : std::vector<Case>{
             {"tutorial passed", with({{"tutorialPassed", intEntry(1)}, {"numberOfWorldUnlocked", intEntry(1)}}), true, 1,
              false},
             {"tutorial not passed", with({{"tutorialPassed", intEntry(0)}, {"numberOfWorldUnlocked", intEntry(1)}}),
              false, 1, false},
             {"no tutorial key", with({{"numberOfWorldUnlocked", intEntry(1)}}), false, 1, false},
             {"no world count (read as 0)", with({}), false, 0, false},
             {"three worlds kept without the stars", with({{"numberOfWorldUnlocked", intEntry(3)}}), false, 3, false},
             {"remove-ads owned", with({{"RemoveAds", intEntry(GlobalVariables::kRemoveAdsMarker)}}), false, 0, true},
             {"remove-ads on a first run", {{"RemoveAds", intEntry(GlobalVariables::kRemoveAdsMarker)}}, false, 1, true},
         }) {
        SCOPED_TRACE(c.name);
        // The first newProcess() removes the previous row's component before the store is emptied,
        // so nothing of it is written afterwards. The second one puts the class fields back and
        // reads this row's values from the file.
        newProcess();
        prefs().DeleteAll();
        for (const auto& [k, e] : c.values) put(prefs(), k, e);
        prefs().Save();
        newProcess();
        start();
        EXPECT_EQ(GlobalVariables::tutorialPassed, c.tutorialPassed);
        EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, c.worldsUnlocked);
        // The fallback of -1 tells a stored 0 from a missing key: the start-up writes the world
        // count back even when it was not stored before.
        EXPECT_EQ(onDisk().GetInt("numberOfWorldUnlocked", -1), c.worldsUnlocked);
        EXPECT_EQ(GlobalVariables::removeAds, c.removeAds);
    }
}

TEST_F(ProgressPersistenceTest, TheStarRecordDecidesTheHighestOpenLevels) {
    // Stored indexes that disagree with the record are replaced by the record's.
    stored({{"coins", intEntry(0)},
            {"maxLevelWorld1", intEntry(30)},
            {"maxLevelWorld2", intEntry(0)},
            {"AllLevels", textEntry(record(world({"2", "1", "0"}), world({"3", "-1", "1", "0"}), kFresh))}});
    start();
    // The indexes count from zero, so 2 means that level 3 is open. World 1's stored 30 was too
    // high and world 2's stored 0 too low; both give way to the record, in the fields and on disk.
    EXPECT_EQ(GlobalVariables::maxLevelWorld1, 2);
    EXPECT_EQ(GlobalVariables::maxLevelWorld2, 3);  // the highest entry that is not locked, gaps and all
    EXPECT_EQ(GlobalVariables::maxLevelWorld3, 0);
    EXPECT_EQ(onDisk().GetInt("maxLevelWorld1"), 2);
    EXPECT_EQ(onDisk().GetInt("maxLevelWorld2"), 3);
}

// --- the star record ---

TEST_F(ProgressPersistenceTest, EachWorldsStarsSurviveANewRun) {
    struct Case {
        int worldNumber;  // as numberOfWorldSelected counts: 0 is world 3
        int part;         // where it sits in the record
    };
    // World numbers 1, 2 and 0 sit at positions 0, 1 and 2 of the record.
    for (const Case& c : std::initializer_list<Case>{{1, 0}, {2, 1}, {0, 2}}) {
        SCOPED_TRACE(c.worldNumber);
        newProcess();
        prefs().DeleteAll();
        prefs().Save();
        GlobalVariables& gv = start();
        // The last pair is a result of 0 stars on level 4. It leaves that entry at "0" and still
        // opens level 5, hence the two zeros at the end of `played`.
        for (auto [level, stars] : std::initializer_list<std::pair<int, int>>{{1, 3}, {2, 1}, {3, 2}, {4, 0}}) {
            GlobalVariables::currentLevel = level;
            gv.ChangeStarsOnWorld(c.worldNumber, stars);
        }
        const std::vector<std::string> played = world({"3", "1", "2", "0", "0"});
        EXPECT_EQ(*gv.starsOfWorld(c.worldNumber), played);

        // No frameEnds() is needed before this: the frame inside newProcess() writes the pending
        // save.
        newProcess();
        GlobalVariables& again = start();
        EXPECT_EQ(*again.starsOfWorld(c.worldNumber), played);
        // A result written to the wrong world would pass the check above if it were read back from
        // the same wrong place, so the other two worlds must still be fresh.
        for (int other : {1, 2, 0}) {
            if (other != c.worldNumber) {
                EXPECT_EQ(*again.starsOfWorld(other), kFresh) << other;
            }
        }
        std::vector<std::string> parts(3, part(kFresh));
        parts[c.part] = part(played);
        EXPECT_EQ(onDisk().GetString("AllLevels"), parts[0] + "%" + parts[1] + "%" + parts[2]);
    }
}

TEST_F(ProgressPersistenceTest, StarTotalsUnlockWorldsAndNeverLockThemAgain) {
    struct Case {
        int stars;
        int storedWorlds;
        int worlds;
    };
    // World 2 opens at 150 stars and world 3 at 310. The rows sit on both sides of each limit and
    // at the maximum of 540. Rows with a higher stored count, such as 0 stars with 3 worlds, keep
    // it, and 310 stars with 2 stored raises it to 3: the result is the larger of the stored and
    // the earned count.
    for (const Case& c : std::initializer_list<Case>{{0, 1, 1},
                                                     {149, 1, 1},
                                                     {150, 1, 2},
                                                     {309, 1, 2},
                                                     {310, 1, 3},
                                                     {540, 1, 3},
                                                     {149, 2, 2},
                                                     {0, 3, 3},
                                                     {200, 3, 3},
                                                     {310, 2, 3}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, " + std::to_string(c.storedWorlds) + " stored");
        newProcess();
        prefs().DeleteAll();
        stored({{"coins", intEntry(0)},
                {"numberOfWorldUnlocked", intEntry(c.storedWorlds)},
                {"AllLevels", textEntry(recordWithStars(c.stars))}});
        start();
        EXPECT_EQ(GlobalVariables::currentStars, c.stars);
        EXPECT_EQ(GlobalVariables::currentStarsWorld1 + GlobalVariables::currentStarsWorld2 +
                      GlobalVariables::currentStarsWorld3,
                  c.stars);
        EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, c.worlds);
        EXPECT_EQ(onDisk().GetInt("numberOfWorldUnlocked"), c.worlds);
        EXPECT_TRUE(logged("Star total " + std::to_string(c.stars)));
    }
}

TEST_F(ProgressPersistenceTest, TotalsWaitForTheNextReadOfTheRecord) {
    stored({{"coins", intEntry(0)}, {"numberOfWorldUnlocked", intEntry(1)}, {"AllLevels", textEntry(recordWithStars(148))}});
    GlobalVariables& gv = start();
    ASSERT_EQ(GlobalVariables::currentStars, 148);
    // 148 stars fill world 1 with threes up to level 49 and leave a one on level 50.
    GlobalVariables::currentLevel = 50;
    // Raises level 50 from 1 to 3 stars. The new total of 150 is exactly the limit for world 2,
    // yet the total and the world count stay as they are until the record is read again.
    gv.ChangeStarsOnWorld(1, 3);
    EXPECT_EQ(GlobalVariables::currentStars, 148);
    EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, 1);
    // The main menu reads the record when it starts.
    ASSERT_TRUE(gv.call("ReadLevels"));
    EXPECT_EQ(GlobalVariables::currentStars, 150);
    EXPECT_EQ(GlobalVariables::numberOfWorldUnlocked, 2);
}

TEST_F(ProgressPersistenceTest, InitializeLevelsStartsEveryWorldAfresh) {
    stored({{"coins", intEntry(10)}, {"AllLevels", textEntry(recordWithStars(40))}});
    GlobalVariables& gv = start();
    // Drops the 40 stars from the entries and the stored record, and brings the total to 0 without
    // the test calling ReadLevels() afterwards.
    ASSERT_TRUE(gv.call("InitializeLevels"));
    frameEnds();
    EXPECT_EQ(onDisk().GetString("AllLevels"), record(kFresh, kFresh, kFresh));
    EXPECT_EQ(gv.world1Stars, kFresh);
    EXPECT_EQ(GlobalVariables::currentStars, 0);
}

// --- level results ---

TEST_F(ProgressPersistenceTest, ALevelResultKeepsTheBetterStarsAndOpensTheNextLevel) {
    struct Case {
        const char* name;
        int worldNumber;
        int level;
        std::vector<std::string> before;
        int newStars;
        std::vector<std::string> after;
        int highestAfter;  // of that world
    };
    // A result replaces the entry only if it is better, and the next level goes from "-1" to "0"
    // only if it was locked. In the last row level 2 rises from 1 to 3 while level 3 keeps its 2.
    // highestAfter is an index from zero: winning level 7 opens level 8, so it is 7.
    for (const Case& c : std::vector<Case>{
             {"better: 1 → 2, level 8 opens", 2, 7, world({"3", "3", "3", "3", "3", "3", "1"}), 2,
              world({"3", "3", "3", "3", "3", "3", "2", "0"}), 7},
             {"worse: 2 stays", 2, 7, world({"3", "3", "3", "3", "3", "3", "2", "0"}), 1,
              world({"3", "3", "3", "3", "3", "3", "2", "0"}), 7},
             {"equal: 2 stays", 2, 7, world({"3", "3", "3", "3", "3", "3", "2", "0"}), 2,
              world({"3", "3", "3", "3", "3", "3", "2", "0"}), 7},
             {"first win of world 1", 1, 1, world({"0"}), 3, world({"3", "0"}), 1},
             {"world 3 is number 0", 0, 2, world({"1", "0"}), 1, world({"1", "1", "0"}), 2},
             {"an open next level keeps its stars", 1, 2, world({"3", "1", "2", "0"}), 3, world({"3", "3", "2", "0"}), 3},
         }) {
        SCOPED_TRACE(c.name);
        newProcess();
        prefs().DeleteAll();
        std::vector<std::vector<std::string>> worlds(3, kFresh);
        // World number to position in the record: 1 gives 0, 2 gives 1 and 0 gives 2. The same
        // position picks the field out of `highest` below.
        const int part = c.worldNumber == 0 ? 2 : c.worldNumber - 1;
        worlds[part] = c.before;
        stored({{"coins", intEntry(0)}, {"AllLevels", textEntry(record(worlds[0], worlds[1], worlds[2]))}});
        GlobalVariables& gv = start();

        GlobalVariables::currentLevel = c.level;
        gv.ChangeStarsOnWorld(c.worldNumber, c.newStars);
        EXPECT_EQ(*gv.starsOfWorld(c.worldNumber), c.after);
        const int highest[3] = {GlobalVariables::maxLevelWorld1, GlobalVariables::maxLevelWorld2,
                                GlobalVariables::maxLevelWorld3};
        EXPECT_EQ(highest[part], c.highestAfter);
        worlds[part] = c.after;
        frameEnds();
        // Compares the whole record, so a change to one of the other two worlds would fail here as
        // well.
        EXPECT_EQ(onDisk().GetString("AllLevels"), record(worlds[0], worlds[1], worlds[2]));
    }
}

// The nesting and the names have to match the path looked up in the test below, including the
// second AnimationHolder inside WinHolder. ButtonRestart starts at x = -150 so that its move can
// be seen.
constexpr const char* kWinMenu = R"(
  <object name="WinMenu"><object name="AnimationHolder"><object name="WinHolder"><object name="AnimationHolder">
    <object name="ButtonsHolder">
      <object name="ButtonNext"/><object name="ButtonRestartBG"/><object name="ButtonRestart" pos="-150,-2.6"/>
    </object>
  </object></object></object></object>)";

TEST_F(ProgressPersistenceTest, WinningTheLastLevelOfAWorldOpensNothingAndHidesTheNextButton) {
    std::vector<std::string> full(60, "3");
    // Level 60 has one star, so a result of 2 is an improvement and has to be stored. With a 3
    // here the entry would not change and the check on stars[59] would prove nothing.
    full[59] = "1";
    for (int worldNumber : {1, 2, 0}) {
        SCOPED_TRACE(worldNumber);
        newProcess();
        prefs().DeleteAll();
        std::vector<std::vector<std::string>> worlds(3, kFresh);
        worlds[worldNumber == 0 ? 2 : worldNumber - 1] = full;
        stored({{"coins", intEntry(0)}, {"AllLevels", textEntry(record(worlds[0], worlds[1], worlds[2]))}});
        GlobalVariables& gv = start(kWinMenu);
        // Copied before the result: for the world under test the value is already 59, the last
        // index, and it must not go on to 60.
        const int highestBefore[3] = {GlobalVariables::maxLevelWorld1, GlobalVariables::maxLevelWorld2,
                                      GlobalVariables::maxLevelWorld3};

        GlobalVariables::currentLevel = 60;
        gv.ChangeStarsOnWorld(worldNumber, 2);
        const std::vector<std::string>& stars = *gv.starsOfWorld(worldNumber);
        // Opening a level after the last one would need a 61st entry, so the size shows that none
        // was added.
        EXPECT_EQ(stars.size(), 60u);
        EXPECT_EQ(stars[59], "2");
        const int highestAfter[3] = {GlobalVariables::maxLevelWorld1, GlobalVariables::maxLevelWorld2,
                                     GlobalVariables::maxLevelWorld3};
        EXPECT_TRUE(std::equal(highestBefore, highestBefore + 3, highestAfter));

        GameObject* buttons = engine->FindPath("WinMenu/AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder");
        ASSERT_NE(buttons, nullptr);
        // The next button and the restart background are switched off. The restart button stays
        // and moves to x = 208, while its y of -2.6 is kept.
        EXPECT_FALSE(buttons->childNamed("ButtonNext")->activeSelf());
        EXPECT_FALSE(buttons->childNamed("ButtonRestartBG")->activeSelf());
        EXPECT_TRUE(buttons->childNamed("ButtonRestart")->activeSelf());
        EXPECT_EQ(buttons->childNamed("ButtonRestart")->localPosition(), (Vec3{208.f, -2.6f, 0.f}));
    }
}

TEST_F(ProgressPersistenceTest, WithoutAWinPanelTheLastLevelIsStillRecorded) {
    GlobalVariables& gv = start();
    GlobalVariables::currentLevel = 60;
    const std::int64_t cursor = logger().nextIndex();
    // The scene has no WinMenu, so the button step finds nothing to change. That costs one logged
    // error, and the three stars are stored all the same, even though level 60 was still locked in
    // this fresh record.
    gv.ChangeStarsOnWorld(1, 3);
    EXPECT_EQ(gv.world1Stars[59], "3");
    EXPECT_TRUE(logged("WinMenu"));
    EXPECT_EQ(errorsSince(cursor).size(), 1u);
}

TEST_F(ProgressPersistenceTest, AResultForNoWorldChangesNoEntryButRewritesTheRecord) {
    GlobalVariables& gv = start();
    GlobalVariables::currentLevel = 1;
    gv.ChangeStarsOnWorld(1, 2);
    const std::string expected = record(world({"2", "0"}), kFresh, kFresh);
    // None of these numbers names a world; world 3 goes by 0, so 3 is out of range too.
    for (int worldNumber : {3, -1, 7}) {
        SCOPED_TRACE(worldNumber);
        // Makes the disk differ from memory. Afterwards the file must hold the record from memory
        // again, with the two stars of level 1, which proves that the call rewrites the record
        // even though it changes no entry.
        prefs().SetString("AllLevels", record(kFresh, kFresh, kFresh));  // something else stored meanwhile
        prefs().Save();
        gv.ChangeStarsOnWorld(worldNumber, 3);
        EXPECT_EQ(gv.world1Stars, world({"2", "0"}));
        EXPECT_EQ(gv.world2Stars, kFresh);
        EXPECT_EQ(gv.world3Stars, kFresh);
        frameEnds();
        EXPECT_EQ(onDisk().GetString("AllLevels"), expected);
    }
}

TEST_F(ProgressPersistenceTest, AResultOutsideTheLevelsOrStarCountsIsLoggedNotStored) {
    struct Case {
        int level;
        int newStars;
        std::vector<std::string> after;
    };
    // A level outside 1 to 60 leaves the entries alone. A star count outside 0 to 3 is brought to
    // the nearest limit and then treated as a normal result: 5 is stored as 3, -2 leaves "0", and
    // level 2 opens in both rows. Each row logs one error.
    for (const Case& c : std::initializer_list<Case>{{0, 3, kFresh},
                                                     {61, 3, kFresh},
                                                     {-4, 1, kFresh},
                                                     {1, 5, world({"3", "0"})},
                                                     {1, -2, world({"0", "0"})}}) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.newStars));
        newProcess();
        prefs().DeleteAll();
        prefs().Save();
        GlobalVariables& gv = start();
        GlobalVariables::currentLevel = c.level;
        const std::int64_t cursor = logger().nextIndex();
        gv.ChangeStarsOnWorld(1, c.newStars);
        EXPECT_EQ(gv.world1Stars, c.after);
        EXPECT_EQ(errorsSince(cursor).size(), 1u);
        frameEnds();
        EXPECT_EQ(onDisk().GetString("AllLevels"), record(c.after, kFresh, kFresh));
    }
}

// A result that arrives before the record was read must not store three empty worlds over the player's.
TEST_F(ProgressPersistenceTest, AResultBeforeTheRecordWasReadKeepsTheStoredStars) {
    const auto w2 = world({"3", "3", "2", "0"});
    stored({{"coins", intEntry(0)}, {"AllLevels", textEntry(record(kFresh, w2, kFresh))}});
    // No frame runs after this load, so the component's start-up has not read the record yet. It
    // is found by type here and not through start(), which would have run that first frame.
    engine.load("<scene name=\"GamePlay\"><object name=\"GlobalVariables\"><GlobalVariables/></object></scene>");
    GlobalVariables* gv = engine->FindObjectOfType<GlobalVariables>();
    ASSERT_NE(gv, nullptr);
    // The precondition of the whole case: with entries already in memory it would pass without
    // testing anything.
    ASSERT_TRUE(gv->world2Stars.empty());
    GlobalVariables::currentLevel = 4;
    // The result has to be merged into the stored record: level 4 of world 2 goes from "0" to "1"
    // and level 5 opens, while the 3, 3 and 2 before them survive.
    gv->ChangeStarsOnWorld(2, 1);
    frameEnds();
    EXPECT_EQ(onDisk().GetString("AllLevels"), record(kFresh, world({"3", "3", "2", "1", "0"}), kFresh));
}

// --- the coin count ---

class MoneyCounterTest : public ProgressPersistenceTest {
protected:
    // An empty scene is enough. moneyCounter() is called on the class and changes the class-wide
    // balance, so these tests need no GlobalVariables component and set the coins themselves.
    MoneyCounterTest() { engine.load("<scene name=\"Menu\"/>"); }
    // A coin display showing `shown`; its own Text component owns the count.
    Text& display(const std::string& shown, const std::string& name = "CoinsText") {
        GameObject& o = engine->CreateObject(name);
        Text* t = o.AddComponent<Text>();
        t->text = shown;
        return *t;
    }
    // The owner runs the sequence and shownOn shows the numbers; they are the same Text unless a
    // test separates them. The sequence runs up to its first wait inside this call, so the balance
    // and the first step have changed before a frame passes.
    void count(Text& owner, int kolicina, Text* shownOn = nullptr) {
        owner.StartSequence("moneyCounter", GlobalVariables::moneyCounter(kolicina, Ref<Text>(shownOn ? shownOn : &owner)));
    }
    // Every number the display shows, in order, until the count ends (at most `seconds`).
    std::vector<std::string> shownUntilDone(Text& t, double seconds = 5) {
        // Starts with the text as it is now, which after count() is already the first step and not
        // the number shown before.
        std::vector<std::string> seen{t.text};
        // Frames of 0.01 s are shorter than the 0.07 s between two steps, so no step is missed.
        // The limit, 500 frames by default, turns an endless count into a failed expectation
        // instead of a hanging test.
        for (int i = 0; i < static_cast<int>(seconds * 100) && t.isSequenceRunning("moneyCounter"); ++i) {
            engine.frames(1, 0.01f);
            if (t.text != seen.back()) seen.push_back(t.text);
        }
        EXPECT_FALSE(t.isSequenceRunning("moneyCounter"));
        return seen;
    }
};

// Both ends are included, and the sign of the step decides which way the end is compared:
// counting(975, -25, 750) gives ten numbers, the last of them 750. The step must not be 0, because
// the value would then not move.
std::vector<std::string> counting(int from, int step, int to) {
    std::vector<std::string> out;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) out.push_back(std::to_string(v));
    return out;
}

TEST_F(MoneyCounterTest, TheDisplayCountsToTheNewBalanceInSteps) {
    struct Case {
        const char* shown;
        int kolicina;
        std::vector<std::string> seen;  // from the first step on
    };
    // 25 coins go in steps of 2, so 2 to 24 is followed by one shorter step of 1 that lands on the
    // exact amount.
    std::vector<std::string> twentyFive = counting(2, 2, 24);
    twentyFive.push_back("25");
    // The step is a tenth of the amount with the fraction dropped, and at least 1 in size: 100
    // gives 10, -250 gives -25, 25 gives 2, and 5, -9 and 10 give 1 or -1. An amount of 0 leaves
    // the display alone.
    for (const Case& c : std::vector<Case>{
             {"1000", 100, counting(1010, 10, 1100)},
             {"1000", -250, counting(975, -25, 750)},
             {"1000", 5, counting(1001, 1, 1005)},
             {"1000", -9, counting(999, -1, 991)},
             {"1000", 10, counting(1001, 1, 1010)},
             {"1000", -10, counting(999, -1, 990)},
             {"0", 25, twentyFive},  // a step of 2 would pass 25 and count on for ever
             {"1000", 0, {"1000"}},
         }) {
        SCOPED_TRACE(std::string(c.shown) + " + " + std::to_string(c.kolicina));
        // In the row that shows "0" the balance is 1000 too, so that row also proves that the
        // count starts from the number on the display and not from the balance.
        GlobalVariables::coins = 1000;
        Text& t = display(c.shown);
        count(t, c.kolicina);
        EXPECT_EQ(shownUntilDone(t), c.seen);
        engine->Destroy(&t.gameObject());
    }
}

TEST_F(MoneyCounterTest, TheBalanceAndTheStoreChangeAtOnceAndTheDiskWhenTheFrameEnds) {
    GlobalVariables::coins = 300;
    Text& t = display("300");
    count(t, -250);
    EXPECT_EQ(GlobalVariables::coins, 50);
    // Still before any frame: the store in memory has the new balance, but the file is not written
    // yet, just marked for saving.
    EXPECT_EQ(prefs().GetInt("coins", -1), 50);
    EXPECT_TRUE(prefs().saveRequested());
    frameEnds();
    EXPECT_EQ(onDisk().GetInt("coins", -1), 50);
    // The display is one step into the count, 300 - 25, while the balance has already reached 50.
    EXPECT_EQ(t.text, "275");
}

// Frames of 1/128 s add up exactly; a wait of 0.07 s is over in its ninth frame (0.0703 s), not in its
// eighth (0.0625 s).
TEST_F(MoneyCounterTest, EachStepShowsSeventyHundredthsOfASecondAfterTheLast) {
    constexpr float kFrame = 1.f / 128;
    GlobalVariables::coins = 0;
    Text& t = display("0");
    count(t, 100);
    // The first step shows at once; the wait comes after a step, not before it.
    EXPECT_EQ(t.text, "10");
    engine.frames(8, kFrame);
    EXPECT_EQ(t.text, "10");
    engine.frames(1, kFrame);
    EXPECT_EQ(t.text, "20");
    // From "20", seven steps of nine frames lead to "90", and eight more frames are not enough for
    // the next one. The last number thus appears after 81 frames in total, nine waits of nine
    // frames.
    engine.frames(7 * 9 + 8, kFrame);  // eight steps later, one frame short of the tenth
    EXPECT_EQ(t.text, "90");
    engine.frames(1, kFrame);
    EXPECT_EQ(t.text, "100");
    // The sequence also waits after its last number, so it ends nine frames later than the display
    // does.
    engine.frames(8, kFrame);  // the wait after the last step is still running
    EXPECT_TRUE(t.isSequenceRunning("moneyCounter"));
    engine.frames(1, kFrame);
    EXPECT_FALSE(t.isSequenceRunning("moneyCounter"));
    EXPECT_EQ(t.text, "100");
}

TEST_F(MoneyCounterTest, OnlyAGainPlaysTheCoinSound) {
    engine.load(R"(<scene name="Shop"><object name="Sounds"><SoundManager Coins="./Coins"/>
                     <object name="Coins"><AudioSource clip="silence:1.0"/></object></object></scene>)");
    engine.frames(1);
    // A gain plays one sound for the whole count, not one per step, and neither a zero nor a loss
    // plays one.
    for (auto [kolicina, sounds] : std::initializer_list<std::pair<int, std::size_t>>{{50, 1}, {1, 1}, {0, 0}, {-50, 0}}) {
        SCOPED_TRACE(kolicina);
        takeSoundEvents();
        Text& t = display("100");
        count(t, kolicina);
        // Read without running a frame, so the sound has to start together with the count. The
        // counts of earlier rows also stand still and cannot add events.
        const std::vector<SoundEvent> events = takeSoundEvents();
        ASSERT_EQ(events.size(), sounds);
        if (sounds) {
            EXPECT_EQ(events[0].op, "Play_Coins");
        }
    }
}

TEST_F(MoneyCounterTest, ADisplayWithoutANumberCountsFromTheBalanceBefore) {
    // The thousands separator in "1,200" makes it no number either; it must not be read as 1.
    for (const char* shown : {"", "lots", "1,200"}) {
        SCOPED_TRACE(shown);
        GlobalVariables::coins = 200;
        Text& t = display(shown);
        const std::int64_t cursor = logger().nextIndex();
        count(t, 30);
        // The count falls back to the balance before the gain, 200, and ends at 200 + 30. Starting
        // from the balance after it would end at 260.
        EXPECT_EQ(shownUntilDone(t).back(), "230");
        EXPECT_EQ(GlobalVariables::coins, 230);
        ASSERT_EQ(errorsSince(cursor).size(), 1u);
        // The error names the object, so that the display at fault can be found among several.
        EXPECT_NE(errorsSince(cursor)[0].find("CoinsText"), std::string::npos);
        engine->Destroy(&t.gameObject());
    }
}

TEST_F(MoneyCounterTest, CountsOnTwoDisplaysAddBothAmountsOnce) {
    GlobalVariables::coins = 100;
    Text& a = display("100", "HeaderCoins");
    Text& b = display("100", "ShopCoins");
    count(a, 50);
    count(b, -20);
    // 100 + 50 - 20. Each display ends at its own sum, 150 and 80, and neither of these may be
    // written back as the balance.
    EXPECT_EQ(GlobalVariables::coins, 130);
    EXPECT_EQ(shownUntilDone(a).back(), "150");
    // The frames run for the first display advanced this count as well.
    EXPECT_EQ(shownUntilDone(b).back(), "80");
    EXPECT_EQ(GlobalVariables::coins, 130);
    EXPECT_EQ(onDisk().GetInt("coins"), 130);
}

TEST_F(MoneyCounterTest, ADisplayDestroyedMidCountEndsItAndTheCoinsStay) {
    GlobalVariables::coins = 0;
    // The owner is a separate object, so the sequence's host survives when the display goes.
    Text& owner = display("", "Owner");
    Text& shown = display("0");
    count(owner, 100, &shown);
    engine.frames(10, 0.01f);
    // 0.1 s into the count. Ten steps with 0.07 s after each take 0.7 s, so after another 0.2 s
    // the sequence would still be running if losing the display did not end it.
    engine->Destroy(&shown.gameObject());
    engine.frames(20, 0.01f);
    EXPECT_FALSE(owner.isSequenceRunning("moneyCounter"));
    EXPECT_EQ(GlobalVariables::coins, 100);
}

// The coins are the player's as soon as they are granted, even if the count cannot be shown.
TEST_F(MoneyCounterTest, CoinsGrantedToAnInactiveCallerAreKept) {
    GlobalVariables::coins = 10;
    Text& t = display("10");
    // With the object inactive the text stays at "10", yet the 100 coins have to be in the balance
    // and, after a frame, on disk.
    t.gameObject().SetActive(false);
    count(t, 100);
    EXPECT_EQ(GlobalVariables::coins, 110);
    frameEnds();
    EXPECT_EQ(onDisk().GetInt("coins"), 110);
    EXPECT_EQ(t.text, "10");
}

// --- quit ---

TEST_F(ProgressPersistenceTest, QuittingSavesTheCooldownLeftAndTheTime) {
    struct Case {
        const char* name;
        std::optional<Entry> chefTimer;
        std::optional<Entry> quitTime;
        float countdown;  // the championship timer's own value
        // Empty when the quit must not write "ChefTimer": the key then stays absent or keeps what
        // it held.
        std::optional<float> saved;
        int errors;
    };
    // 1800 seconds before the quit, which is the amount taken off in the rows that use it.
    const Entry halfHourAgo = textEntry(formatDateTime(kNow.plusSeconds(-1800)));
    // A countdown of 3000 is saved as it is, not as 5000 - 1800. In the rows with a countdown of
    // 7200 the stored value less the time since the last quit is saved: 7200 - 1800 is 5400, and
    // 1000 - 1800 gives -800, which is not raised to 0. With no stored time, an unreadable one or
    // one that lies ahead of the clock, nothing is taken off. A text that holds a number is used
    // but reported.
    for (const Case& c : std::vector<Case>{
             {"no championship ever: no cooldown starts", std::nullopt, std::nullopt, 7200.f, std::nullopt, 0},
             {"the menu counted it down", floatEntry(5000.f), halfHourAgo, 3000.f, 3000.f, 0},
             {"a run that never showed the timer", floatEntry(7200.f), halfHourAgo, 7200.f, 5400.f, 0},
             {"no time stored with it", floatEntry(3000.f), std::nullopt, 7200.f, 3000.f, 0},
             {"a time that does not parse", floatEntry(3000.f), textEntry("14/03/2026 15:09"), 7200.f, 3000.f, 1},
             {"a clock set back", floatEntry(3000.f), textEntry(formatDateTime(kNow.plusSeconds(600))), 7200.f, 3000.f,
              0},
             {"long over", floatEntry(1000.f), halfHourAgo, 7200.f, -800.f, 0},
             {"stored as a text number", textEntry("6000"), halfHourAgo, 7200.f, 4200.f, 1},
             {"stored as something else", textEntry("soon"), halfHourAgo, 7200.f, std::nullopt, 1},
         }) {
        SCOPED_TRACE(c.name);
        newProcess();
        prefs().DeleteAll();
        if (c.chefTimer) put(prefs(), "ChefTimer", *c.chefTimer);
        if (c.quitTime) put(prefs(), "VremeQuit", *c.quitTime);
        prefs().Save();
        start();
        setChampionshipCountdown(c.countdown);
        gh::clock().set(kNow);  // frames move a set clock on
        const std::int64_t cursor = logger().nextIndex();
        // No frame follows, so the quit itself has to write the file.
        engine->applicationQuit();

        const PreferenceStore disk = onDisk();
        if (c.saved) {
            ASSERT_TRUE(disk.HasKey("ChefTimer"));
            EXPECT_EQ(disk.entries().at("ChefTimer").type, Type::Float);
            EXPECT_FLOAT_EQ(disk.GetFloat("ChefTimer"), *c.saved);
        } else if (c.chefTimer) {
            // Reached by the row with "soon": a value that cannot be read is not replaced.
            EXPECT_EQ(disk.entries().at("ChefTimer").s, c.chefTimer->s);  // left as it was
        } else {
            EXPECT_FALSE(disk.HasKey("ChefTimer"));
        }
        EXPECT_EQ(disk.GetString("VremeQuit"), "2026-03-14T15:09:26");
        EXPECT_EQ(errorsSince(cursor).size(), static_cast<std::size_t>(c.errors));
        // Each error has to quote one of the two keys, so an unrelated error cannot make up the
        // expected number.
        for (const std::string& e : errorsSince(cursor))
            EXPECT_TRUE(e.find("\"ChefTimer\"") != std::string::npos || e.find("\"VremeQuit\"") != std::string::npos) << e;
        EXPECT_TRUE(logged("Quit"));
    }
}

// --- platform messages ---

TEST_F(ProgressPersistenceTest, DisableLogSilencesTheLogForTheRestOfTheRun) {
    start();
    // The message is addressed by object name. It arrives because the start-up renamed the object
    // from "Progress" to "GlobalVariables".
    ASSERT_TRUE(engine->sendMessage("GlobalVariables", "DisableLog", Value("any text")));
    EXPECT_FALSE(logger().enabled());
    logger().debug("after DisableLog");
    // A new scene and its first frames must not switch the log on again.
    engine.load("<scene name=\"MainScene\"/>");
    engine.frames(2);
    logger().error("in the next scene");
    EXPECT_FALSE(logger().enabled());
    EXPECT_FALSE(logged("after DisableLog"));
    EXPECT_FALSE(logged("in the next scene"));
}

TEST_F(ProgressPersistenceTest, GetStarsLogsHowManyPartsItWasSent) {
    start();
    // The message is split at '%' and empty parts count, so there is one part more than there are
    // separators: "%%" gives 3, and the three in "0!1%2!3%%x" give 4. A '!' does not split.
    for (auto [msg, parts] : std::initializer_list<std::pair<const char*, int>>{
             {"", 1}, {"12", 1}, {"1%2%3", 3}, {"%%", 3}, {"0!1%2!3%%x", 4}}) {
        SCOPED_TRACE(msg);
        // Two rows expect the same text, "GetStars: 1 parts", so the line of the first would
        // satisfy the second if the log were kept.
        logger().clear();
        ASSERT_TRUE(engine->sendMessage("GlobalVariables", "GetStars", Value(msg)));
        EXPECT_TRUE(logged("GetStars: " + std::to_string(parts) + " parts"));
    }
}

// --- stores a player must not lose progress to ---

TEST_F(ProgressPersistenceTest, AValueOfTheWrongTypeIsReportedAndWhatCanBeReadIsKept) {
    struct Case {
        const char* key;
        Entry value;
        // A function and not a value, because the field has to be read after this row's start-up.
        std::function<int()> field;
        int expected;
        // Empty when the value could not be used; the stored entry must then still have its
        // original type.
        std::optional<int> storedBack;  // the int now stored, when it was read
        const char* mentioned;          // in the error
    };
    auto coins = [] { return GlobalVariables::coins; };
    // A float is accepted if it is whole (120, not 12.5) and a text if it is a number once the
    // spaces around it are gone; both are stored back as ints. An unreadable or out-of-range value
    // gives the field its first-run default, such as 5 ingredients, and stays in the store. The
    // world count is the exception: its 9 becomes 1 on disk too, because the start-up writes that
    // count back. A "RemoveAds" other than the marker grants nothing and is kept.
    for (const Case& c : std::vector<Case>{
             {"coins", floatEntry(120.f), coins, 120, 120, "120"},
             {"coins", textEntry(" 345 "), coins, 345, 345, "' 345 '"},
             {"coins", textEntry("lots"), coins, 0, std::nullopt, "'lots'"},
             {"coins", floatEntry(12.5f), coins, 0, std::nullopt, "12.5"},
             // Coins below zero are refused like any counter outside its range: the balance starts at 0.
             {"coins", intEntry(-5), coins, 0, std::nullopt, "-5"},
             {"coins", intEntry(-2147483647 - 1), coins, 0, std::nullopt, "-2147483648"},
             {"coins", textEntry("-40"), coins, 0, std::nullopt, "'-40'"},
             {"tutorialPassed", textEntry("1"), [] { return int(GlobalVariables::tutorialPassed); }, 1, 1, "'1'"},
             {"tutorialPassed", intEntry(7), [] { return int(GlobalVariables::tutorialPassed); }, 0, std::nullopt, "7"},
             {"numberOfWorldUnlocked", floatEntry(2.f), [] { return GlobalVariables::numberOfWorldUnlocked; }, 2, 2,
              "2"},
             {"numberOfWorldUnlocked", intEntry(9), [] { return GlobalVariables::numberOfWorldUnlocked; }, 1, 1, "9"},
             {"numberOfUnlockedIngredients", intEntry(99), [] { return GlobalVariables::numberOfUnlockedIngredients; },
              5, std::nullopt, "99"},
             {"numberOfUnlockedSideFoods", textEntry("two"), [] { return GlobalVariables::numberOfUnlockedSideFoods; },
              0, std::nullopt, "'two'"},
             {"numberOfLvl", floatEntry(4.f), [] { return GlobalVariables::numberOfLvl; }, 4, 4, "4"},
             {"RemoveAds", floatEntry(float(GlobalVariables::kRemoveAdsMarker)),
              [] { return int(GlobalVariables::removeAds); }, 1, GlobalVariables::kRemoveAdsMarker, "52617"},
             {"RemoveAds", intEntry(1), [] { return int(GlobalVariables::removeAds); }, 0, 1, "1"},
         }) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.expected));
        newProcess();
        prefs().DeleteAll();
        // Without "coins" the start-up would take the store for a first run and use the defaults,
        // so the other rows need it. The rows about "coins" supply the key themselves.
        if (std::string(c.key) != "coins") put(prefs(), "coins", intEntry(0));
        put(prefs(), c.key, c.value);
        prefs().Save();
        newProcess();
        const std::int64_t cursor = logger().nextIndex();
        start();
        EXPECT_EQ(c.field(), c.expected);
        const std::vector<std::string> errors = errorsSince(cursor);
        // One error per bad value, and an assertion because errors[0] is read next. The message
        // has to name the key, the value found and the path of the store's file.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"" + std::string(c.key) + "\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.mentioned), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(file_.string()), std::string::npos) << errors[0];
        const PreferenceStore disk = onDisk();
        if (c.storedBack) {
            EXPECT_EQ(disk.entries().at(c.key).type, Type::Int);
            EXPECT_EQ(disk.GetInt(c.key), *c.storedBack);
        } else {
            EXPECT_EQ(disk.entries().at(c.key).type, c.value.type);  // nothing guessed over it
        }
    }
}

TEST_F(ProgressPersistenceTest, ABrokenStarRecordIsRepairedWithEveryEarnedStar) {
    // The first sums to 3+2+3+1 = 9 and the second to 2+2 = 4, so a repair that loses nothing ends
    // at 13.
    const auto w1 = world({"3", "2", "3", "1", "0"});  // 9 stars
    const auto w2 = world({"2", "2", "0"});            // 4 stars
    struct Case {
        const char* name;
        Entry value;
        std::vector<std::string> world1, world2, world3;
        int stars;
        const char* mentioned;
    };
    std::string shortW2 = part(w2);
    // Cuts from the last '!' on, which removes exactly the 60th entry.
    shortW2.resize(shortW2.rfind('!'));  // 59 entries
    std::string badEntry = part(w1);
    // The first "!1!" is level 4 of world 1; the locked entries read "!-1!" and do not match. Its
    // one star cannot be recovered from 'x', so that row expects an open level there and 12 stars
    // instead of 13.
    badEntry.replace(badEntry.find("!1!"), 3, "!x!");
    // What can be read is kept: a missing world becomes a fresh one, a short world is filled up
    // with a locked level, and a fourth part is dropped. When nothing of the record is readable,
    // all worlds start fresh, but the 40 coins stay.
    for (const Case& c : std::vector<Case>{
             {"two worlds", textEntry(part(w1) + "%" + part(w2)), w1, w2, kFresh, 13, "world 3: missing"},
             {"59 entries", textEntry(part(w1) + "%" + shortW2 + "%" + part(kFresh)), w1, w2, kFresh, 13,
              "59 entries"},
             {"an entry that is no star count", textEntry(badEntry + "%" + part(w2) + "%" + part(kFresh)),
              world({"3", "2", "3", "0", "0"}), w2, kFresh, 12, "'x'"},
             {"a fourth part", textEntry(record(w1, w2, kFresh) + "%3!3"), w1, w2, kFresh, 13, "'3!3'"},
             {"an int", intEntry(5), kFresh, kFresh, kFresh, 0, "the int 5"},
             {"an empty text", textEntry(""), kFresh, kFresh, kFresh, 0, "world 1: empty"},
         }) {
        SCOPED_TRACE(c.name);
        newProcess();
        prefs().DeleteAll();
        put(prefs(), "coins", intEntry(40));
        put(prefs(), "AllLevels", c.value);
        prefs().Save();
        newProcess();
        const std::int64_t cursor = logger().nextIndex();
        GlobalVariables& gv = start();

        EXPECT_EQ(gv.world1Stars, c.world1);
        EXPECT_EQ(gv.world2Stars, c.world2);
        EXPECT_EQ(gv.world3Stars, c.world3);
        EXPECT_EQ(GlobalVariables::currentStars, c.stars);
        EXPECT_EQ(GlobalVariables::coins, 40);
        const std::vector<std::string> errors = errorsSince(cursor);
        // One error for the whole record, whatever is wrong with it.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"AllLevels\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.mentioned), std::string::npos) << errors[0];
        // Stored back repaired: the next run reads it without a word.
        EXPECT_EQ(onDisk().GetString("AllLevels"), record(c.world1, c.world2, c.world3));
        newProcess();
        const std::int64_t again = logger().nextIndex();
        start();
        EXPECT_TRUE(errorsSince(again).empty());
    }
}

TEST_F(ProgressPersistenceTest, ARecordLostDuringTheRunIsStoredAgainFromMemory) {
    const auto w1 = world({"3", "3", "0"});
    stored({{"coins", intEntry(0)}, {"AllLevels", textEntry(record(w1, kFresh, kFresh))}});
    GlobalVariables& gv = start();
    // Removes the key while the component is still alive and has the entries in memory. There is
    // no newProcess() here, since that would take the memory away as well.
    prefs().DeleteKey("AllLevels");
    prefs().Save();
    // A missing record must not be taken for a new player's: the entries in memory are kept,
    // stored again and counted, 3 + 3 = 6 stars.
    gv.ReadLevels();
    EXPECT_EQ(gv.world1Stars, w1);
    frameEnds();
    EXPECT_EQ(onDisk().GetString("AllLevels"), record(w1, kFresh, kFresh));
    EXPECT_EQ(GlobalVariables::currentStars, 6);
}

}  // namespace
}  // namespace gh::test
