/*
 * Keeps the player's progress in static fields and star lists, and mirrors it to the preference
 * store. At start, stored values pass through type and range checks into the fields, then the star
 * record is read and counted, and only then does the component register itself. During play, level
 * results go into the star lists, from which the stored record is rebuilt, while coin changes go
 * through one function that updates the balance before any display counts. The lists are the
 * source of the star totals, level indexes and world count, so these follow only when the record
 * is read again. Quitting stores the remaining cooldown and the time.
 */
#include "progress/GlobalVariables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/NumberText.h"
#include "platform/scene/Binder.h"
#include "platform/core/Clock.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "sound/SoundManager.h"
#include "progress/PreferenceKeys.h"
#include "progress/StarRecord.h"

namespace gh {

int GlobalVariables::coins = 0;
// Two hours in seconds. The quit save takes the smaller of this and the stored remainder, so an
// untouched full value never shortens a cooldown.
float GlobalVariables::championshipCountdown = 7200.f;
bool GlobalVariables::tutorialPassed = false;
int GlobalVariables::numberOfWorldSelected = 1;
int GlobalVariables::numberOfWorldUnlocked = 1;
int GlobalVariables::numberOfLvl = 1;
int GlobalVariables::numberOfUnlockedIngredients = 5;
int GlobalVariables::numberOfUnlockedSideFoods = 0;
int GlobalVariables::currentStars = 0;
int GlobalVariables::currentStarsWorld1 = 0;
int GlobalVariables::currentStarsWorld2 = 0;
int GlobalVariables::currentStarsWorld3 = 0;
int GlobalVariables::SceneToLoad = 1;
int GlobalVariables::currentLevel = 0;
int GlobalVariables::GameplayMode = 1;
int GlobalVariables::maxLevelWorld1 = 0;
int GlobalVariables::maxLevelWorld2 = 0;
int GlobalVariables::maxLevelWorld3 = 0;
bool GlobalVariables::removeAds = false;
bool GlobalVariables::doubleCoins = false;
int GlobalVariables::numberOfStart = 0;
Ref<GlobalVariables> GlobalVariables::instance_;

namespace {

constexpr const char* kCaller = "GlobalVariables.ChangeStarsOnWorld";
// Button names are appended directly to this path, so it must keep its closing slash.
constexpr const char* kWinButtons = "AnimationHolder/WinHolder/AnimationHolder/ButtonsHolder/";

std::string floatText(float f) { return shortestText(f); }

// Returns a view into the caller's text, not a copy, so the text must outlive the result. Text
// made only of white space becomes empty.
std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal 32-bit integer, white space around it and one leading sign allowed.
bool parseInt(std::string_view s, int& out) {
    s = trimmed(s);
    // std::from_chars takes a minus but no plus, so the plus is removed by hand. Without the
    // second check "+-5" would then be read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up and the number must fit: "12abc" and "99999999999" both fail.
    // With "12abc" the 12 has already been written to out, so a caller must not use out after a
    // failure.
    return ec == std::errc() && end == s.data() + s.size();
}

bool wholeNumber(double d, int& out) {
    // NaN, infinities and fractions are refused, so 120.0 passes and 120.5 does not. The range
    // test has to come before the cast, because converting an out-of-range double to int is
    // undefined.
    if (!std::isfinite(d) || d != std::trunc(d)) return false;
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
}

// The int stored under a key, as far as it can be read.
struct StoredInt {
    // value has a meaning only in the Read state; an Unusable text may have left its leading
    // digits there.
    enum class State { Absent, Read, Unusable } state = State::Absent;
    int value = 0;
    bool converted = false;  // stored as another type that holds a whole number
    std::string stored;      // description of what is stored, for messages
};

// Looks at the raw entry instead of asking for an int, so that a missing key, a wrong type and a
// good value can be told apart. It neither reports nor stores anything; the callers decide that.
StoredInt storedInt(const std::string& key) {
    StoredInt r;
    const auto& entries = prefs().entries();
    auto it = entries.find(key);
    if (it == entries.end()) return r;
    const PreferenceStore::Entry& e = it->second;
    r.stored = PreferenceStore::describe(e);
    if (e.type == PreferenceStore::Type::Int) {
        r.state = StoredInt::State::Read;
        r.value = e.i;
        return r;
    }
    const bool ok = e.type == PreferenceStore::Type::Float ? wholeNumber(e.f, r.value) : parseInt(e.s, r.value);
    r.state = ok ? StoredInt::State::Read : StoredInt::State::Unusable;
    r.converted = ok;
    return r;
}

// Loads `field` from an int key when it holds a number within lo..hi; an absent key leaves the field
// (or sets `absent` when given). Anything else is reported once and the field keeps its value.
void loadInt(const std::string& key, int& field, int lo, int hi, std::optional<int> absent = std::nullopt) {
    const StoredInt s = storedInt(key);
    switch (s.state) {
        // Absence is normal and is not reported. Without a fallback the field keeps the value it
        // had before the call.
        case StoredInt::State::Absent:
            if (absent) field = *absent;
            return;
        case StoredInt::State::Unusable:
            prefs().reportBadValue(key, "holds " + s.stored + ", not an int; not used, the value stays " + std::to_string(field));
            return;
        case StoredInt::State::Read: break;
    }
    // The range is tested before anything is written back, so a refused number stays in the store
    // as it was found. A coin balance of -5 is reported, for example, and coins keeps its default.
    if (s.value < lo || s.value > hi) {
        prefs().reportBadValue(key, "holds " + s.stored + ", outside " + std::to_string(lo) + ".." + std::to_string(hi) +
                                "; not used, the value stays " + std::to_string(field));
        return;
    }
    // A text "120" gets here as 120: it is reported once and replaced by an int, so the next start
    // reads it without a message. The save is left to the caller, which asks for one after all its
    // fields.
    if (s.converted) {
        prefs().reportBadValue(key, "holds " + s.stored + ", not an int; read as " + std::to_string(s.value) +
                                " and stored back as an int");
        prefs().SetInt(key, s.value);
    }
    field = s.value;
}

// Bounds for fields that have no narrower limit of their own on that side.
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// The float stored under a key; an int or a text holding a finite number is taken too (reported).
std::optional<float> storedFloat(const std::string& key) {
    const auto& entries = prefs().entries();
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    const PreferenceStore::Entry& e = it->second;
    std::optional<float> value;
    // A finite float returns at once, and this is the one present value that causes no report. A
    // NaN or infinite float falls through with value still empty and ends up treated as absent.
    if (e.type == PreferenceStore::Type::Float) {
        if (std::isfinite(e.f)) return e.f;
    } else if (e.type == PreferenceStore::Type::Int) {
        value = static_cast<float>(e.i);
    } else {
        std::string_view t = trimmed(e.s);
        auto f = readFloat(t);
        if (f && std::isfinite(*f)) value = f;
    }
    // Reports converted values as well as refused ones. Unlike loadInt, nothing is stored back, so
    // the entry keeps its type until some later write replaces it.
    if (value) prefs().reportBadValue(key, "holds " + PreferenceStore::describe(e) + ", not a float; read as " + floatText(*value));
    else prefs().reportBadValue(key, "holds " + PreferenceStore::describe(e) + ", not a finite float; treated as absent");
    return value;
}

// The date-time text stored under a key; one that does not parse is reported and treated as absent.
std::optional<DateTime> storedDateTime(const std::string& key) {
    const auto& entries = prefs().entries();
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    const PreferenceStore::Entry& e = it->second;
    // A wrong type and a text that does not parse both fall through to the same report below.
    if (e.type == PreferenceStore::Type::Text)
        if (std::optional<DateTime> t = parseDateTime(e.s)) return t;
    prefs().reportBadValue(key, "holds " + PreferenceStore::describe(e) + ", not a date-time like 2026-12-23T10:00:00; treated as absent");
    return std::nullopt;
}

int addClamped(int a, int b) {
    // The sum is formed in 64 bits, where two ints cannot overflow, and then limited: the largest
    // int plus 10 stays the largest int.
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Tens of coins count in ten steps; smaller amounts coin by coin.
int coinStep(int kolicina) {
    // Division drops the remainder, so 100 gives 10, 25 gives 2 and -30 gives -3. Zero would give
    // -1, but then the count is already at its target and the step is not used.
    if (kolicina <= -10 || kolicina >= 10) return kolicina / 10;
    return kolicina > 0 ? 1 : -1;
}

// The next number the count shows: one step on, but never past the target (an amount that is not a
// multiple of its step would otherwise count on for ever).
int nextCount(int current, int target, int step) {
    // The distance between two ints may not fit an int, nor may the negated smallest int, hence 64
    // bits. Counting from 100 to 125 by 2 shows 102, 104 and so on to 124; then 1 is left, less
    // than the step, and 125 is shown. The step must point towards the target.
    const std::int64_t left = std::int64_t{target} - current;
    const std::int64_t stride = step;
    return (left < 0 ? -left : left) <= (stride < 0 ? -stride : stride) ? target : current + step;
}

}  // namespace

void GlobalVariables::describe(Binder<GlobalVariables>& b) {
    b.classField("coins", &GlobalVariables::coins);
    b.classField("tutorialPassed", &GlobalVariables::tutorialPassed);
    b.classField("numberOfWorldSelected", &GlobalVariables::numberOfWorldSelected);
    b.classField("numberOfWorldUnlocked", &GlobalVariables::numberOfWorldUnlocked);
    b.classField("numberOfLvl", &GlobalVariables::numberOfLvl);
    b.classField("numberOfUnlockedIngredients", &GlobalVariables::numberOfUnlockedIngredients);
    b.classField("numberOfUnlockedSideFoods", &GlobalVariables::numberOfUnlockedSideFoods);
    b.classField("currentStars", &GlobalVariables::currentStars);
    b.classField("currentStarsWorld1", &GlobalVariables::currentStarsWorld1);
    b.classField("currentStarsWorld2", &GlobalVariables::currentStarsWorld2);
    b.classField("currentStarsWorld3", &GlobalVariables::currentStarsWorld3);
    b.classField("SceneToLoad", &GlobalVariables::SceneToLoad);
    b.classField("currentLevel", &GlobalVariables::currentLevel);
    b.classField("GameplayMode", &GlobalVariables::GameplayMode);
    b.classField("maxLevelWorld1", &GlobalVariables::maxLevelWorld1);
    b.classField("maxLevelWorld2", &GlobalVariables::maxLevelWorld2);
    b.classField("maxLevelWorld3", &GlobalVariables::maxLevelWorld3);
    b.classField("removeAds", &GlobalVariables::removeAds);
    b.classField("doubleCoins", &GlobalVariables::doubleCoins);
    b.classField("numberOfStart", &GlobalVariables::numberOfStart);
    // The bound name is separate from the member's name: instance_ is known to the binder as
    // "instance".
    b.classField("instance", &GlobalVariables::instance_);

    b.op("InitializeLevels", &GlobalVariables::InitializeLevels);
    b.op("ReadLevels", &GlobalVariables::ReadLevels);
    b.op("DisableLog", &GlobalVariables::DisableLog);
    b.op("GetStars", &GlobalVariables::GetStars);

    b.field("world1Stars", &GlobalVariables::world1Stars);
    b.field("world2Stars", &GlobalVariables::world2Stars);
    b.field("world3Stars", &GlobalVariables::world3Stars);
    b.field("allLevels", &GlobalVariables::allLevels);
    b.field("appID", &GlobalVariables::appID);
}

GlobalVariables* GlobalVariables::Instance() {
    // A component found by this search may not have run Start yet, so its star lists can still be
    // empty. When nothing is found, nothing is remembered and the next call searches again.
    if (!instance_) instance_.reset(engine().FindObjectOfType<GlobalVariables>());
    return instance_.get();
}

std::vector<std::string>* GlobalVariables::starsOfWorld(int worldNumber) {
    switch (worldNumber) {
        case 1: return &world1Stars;
        case 2: return &world2Stars;
        case 0: return &world3Stars;
        default: return nullptr;
    }
}

// --- start-up ---

// Registration comes last: the object answers to its name, and survives loads, only once the
// progress it serves is loaded.
void GlobalVariables::Start() {
    loadPurchases();
    engine().device().setSleepTimeout(Device::kNeverSleep);
    // The coin key decides whether this is a first run; without it the in-memory values are
    // written and no other progress key is read.
    if (prefs().HasKey(keys::kCoins)) loadProgress();
    else writeFirstRunValues();
    // Checked apart from the coins, so a save that lacks only its star record gets a new record
    // and keeps the rest. This must follow loading the progress: counting the stars raises the
    // loaded world count and stores the result, which would otherwise start from the default.
    if (prefs().HasKey(keys::kAllLevels)) ReadLevels();
    else InitializeLevels();
    registerAsInstance();
}

void GlobalVariables::loadPurchases() {
    const StoredInt s = storedInt(keys::kRemoveAds);
    if (s.state == StoredInt::State::Absent) return;
    // Only the exact marker counts as ownership. Any other number, 1 included, is reported and
    // leaves removeAds unchanged.
    if (s.state == StoredInt::State::Read && s.value == kRemoveAdsMarker) {
        if (s.converted) {
            prefs().reportBadValue(keys::kRemoveAds, "holds " + s.stored + ", not an int; read as the purchase marker and stored back");
            prefs().SetInt(keys::kRemoveAds, kRemoveAdsMarker);
            prefs().requestSave();
        }
        removeAds = true;
        logger().debug("RemoveAds: the remove-ads purchase is owned, no ads");
        return;
    }
    prefs().reportBadValue(keys::kRemoveAds, "holds " + s.stored + ", not the remove-ads purchase marker; the purchase is not applied");
}

void GlobalVariables::loadProgress() {
    // The flag is stored as 0 or 1, so it is read into a local int first. A refused value leaves 0
    // there, and tutorialPassed is then not touched.
    int passed = 0;
    loadInt(keys::kTutorialPassed, passed, 0, 1);
    if (passed == 1) tutorialPassed = true;
    loadInt(keys::kCoins, coins, 0, kIntMax);
    // The last argument makes an absent world count 0 here instead of leaving the field's default.
    loadInt(keys::kNumberOfWorldUnlocked, numberOfWorldUnlocked, 0, 3, 0);
    loadInt(keys::kNumberOfLvl, numberOfLvl, kIntMin, kIntMax);
    loadInt(keys::kNumberOfUnlockedIngredients, numberOfUnlockedIngredients, 0, 14);
    loadInt(keys::kNumberOfUnlockedSideFoods, numberOfUnlockedSideFoods, 0, 4);
    // These are zero-based indexes, so the highest one is one below the number of levels. Counting
    // the stars later replaces them for each world with an open level.
    loadInt(keys::kMaxLevelWorld1, maxLevelWorld1, 0, StarRecord::kLevelsPerWorld - 1);
    loadInt(keys::kMaxLevelWorld2, maxLevelWorld2, 0, StarRecord::kLevelsPerWorld - 1);
    loadInt(keys::kMaxLevelWorld3, maxLevelWorld3, 0, StarRecord::kLevelsPerWorld - 1);
    prefs().requestSave();  // values stored back in their proper type
}

void GlobalVariables::writeFirstRunValues() {
    PreferenceStore& store = prefs();
    store.SetInt(keys::kTutorialPassed, 0);
    // Writing the coins also marks the store as used, so the next start takes the loading path.
    // The star record is not part of this set; InitializeLevels creates it.
    store.SetInt(keys::kCoins, coins);
    store.SetInt(keys::kNumberOfWorldUnlocked, numberOfWorldUnlocked);
    store.SetInt(keys::kNumberOfLvl, numberOfLvl);
    store.SetInt(keys::kNumberOfUnlockedIngredients, numberOfUnlockedIngredients);
    store.SetInt(keys::kNumberOfUnlockedSideFoods, numberOfUnlockedSideFoods);
    store.SetInt(keys::kMaxLevelWorld1, maxLevelWorld1);
    store.SetInt(keys::kMaxLevelWorld2, maxLevelWorld2);
    store.SetInt(keys::kMaxLevelWorld3, maxLevelWorld3);
    store.requestSave();
}

void GlobalVariables::registerAsInstance() {
    instance_.reset(this);
    gameObject().setName("GlobalVariables");
    engine().DontDestroyOnLoad(gameObject());
}

// --- the star record ---

void GlobalVariables::InitializeLevels() {
    prefs().SetString(keys::kAllLevels, StarRecord::initial());
    prefs().requestSave();
    // The key has just been set, so this read finds it, and the two functions calling each other
    // stops here.
    ReadLevels();
}

void GlobalVariables::ReadLevels() {
    PreferenceStore& store = prefs();
    auto it = store.entries().find(keys::kAllLevels);
    if (it == store.entries().end()) {
        // Lost from the store during the run: the lists in memory still hold every star.
        if (starListsValid()) {
            // The lists are complete, so the record can be rebuilt from them without loss. They
            // need no reloading, only the count that follows.
            logger().warning(prefs().name() + ": \"AllLevels\" is absent; stored again from the star lists in memory");
            saveStarRecord();
        } else {
            logger().warning(prefs().name() + ": \"AllLevels\" is absent; every world starts afresh");
            InitializeLevels();
            return;
        }
        countStars();
        return;
    }
    StarRecord::Read record;
    if (it->second.type != PreferenceStore::Type::Text) {
        prefs().reportBadValue(keys::kAllLevels, "holds " + PreferenceStore::describe(it->second) +
                                       ", not a star record text; every world starts afresh");
        // The same fresh record goes into memory and into the store, so the two agree from here
        // on.
        record = StarRecord::read(StarRecord::initial());
        store.SetString(keys::kAllLevels, StarRecord::initial());
        store.requestSave();
    } else {
        const std::string text = it->second.s;
        record = StarRecord::read(text);
        // An intact record is not written again; only a repaired one is stored, after the report
        // has quoted the broken text.
        if (!record.repairs.empty()) {
            prefs().reportBadValue(keys::kAllLevels, "broken star record '" + text + "': " + record.repairs +
                                           "; repaired keeping every entry that could be read");
            store.SetString(keys::kAllLevels, StarRecord::build(record.worlds[0], record.worlds[1], record.worlds[2]));
            store.requestSave();
        }
    }
    // The lists must be replaced before counting, since countStars reads them and not the record.
    applyStarRecord(record.worlds);
    countStars();
}

void GlobalVariables::applyStarRecord(const std::array<std::vector<std::string>, 3>& worlds) {
    world1Stars = worlds[0];
    world2Stars = worlds[1];
    world3Stars = worlds[2];
    allLevels = {StarRecord::joinWorld(world1Stars), StarRecord::joinWorld(world2Stars),
                 StarRecord::joinWorld(world3Stars)};
}

// Demands full length and the exact spelling of each entry: "02" fails even if its value can be
// read. Other code compares entries as text, for instance with "-1". Lists that were never loaded
// are empty and fail on their size.
bool GlobalVariables::starListsValid() const {
    for (const std::vector<std::string>* list : {&world1Stars, &world2Stars, &world3Stars}) {
        if (static_cast<int>(list->size()) != StarRecord::kLevelsPerWorld) return false;
        int v = 0;
        for (const std::string& entry : *list)
            if (!StarRecord::entryValue(entry, v) || entry != std::to_string(v)) return false;
    }
    return true;
}

// The world count only ever grows: stars can unlock a world, never lock one again.
void GlobalVariables::countStars() {
    const std::array<const std::vector<std::string>*, 3> lists{&world1Stars, &world2Stars, &world3Stars};
    const std::array<int*, 3> totals{&currentStarsWorld1, &currentStarsWorld2, &currentStarsWorld3};
    const std::array<int*, 3> highest{&maxLevelWorld1, &maxLevelWorld2, &maxLevelWorld3};
    // ReadLevels can run many times in a run, so the totals start from zero or stars would be
    // added twice. The level indexes are not reset: a world whose entries are all locked keeps the
    // index it had.
    for (int* t : totals) *t = 0;
    // Indexes every list up to the full level count, so all three must be complete before the
    // call. Going upwards, the last entry that is not locked sets the level index: "3", "1", "0",
    // "-1" gives index 2 and 4 stars.
    for (int i = 0; i < StarRecord::kLevelsPerWorld; ++i) {
        for (int w = 0; w < 3; ++w) {
            // Starts at the locked value, so an entry that leaves it unchanged is skipped and adds
            // nothing.
            int v = -1;
            StarRecord::entryValue((*lists[w])[i], v);
            if (v == -1) continue;
            *highest[w] = i;
            *totals[w] += v;
        }
    }
    currentStars = currentStarsWorld1 + currentStarsWorld2 + currentStarsWorld3;
    // From 310 stars the count is set straight to its maximum. From 150 to 309 the larger value
    // wins, so 160 stars with a stored count of 3 still leave 3.
    if (currentStars >= kStarsForWorld3) numberOfWorldUnlocked = 3;
    else if (currentStars >= kStarsForWorld2) numberOfWorldUnlocked = std::max(numberOfWorldUnlocked, 2);

    PreferenceStore& store = prefs();
    store.SetInt(keys::kMaxLevelWorld1, maxLevelWorld1);
    store.SetInt(keys::kMaxLevelWorld2, maxLevelWorld2);
    store.SetInt(keys::kMaxLevelWorld3, maxLevelWorld3);
    store.SetInt(keys::kNumberOfWorldUnlocked, numberOfWorldUnlocked);
    store.requestSave();
    logger().debug("Star total " + std::to_string(currentStars));
}

void GlobalVariables::saveStarRecord() {
    // The stored text and allLevels are both derived from the lists here, so a change made to
    // either of them alone would be overwritten.
    const std::string record = StarRecord::build(world1Stars, world2Stars, world3Stars);
    allLevels = {StarRecord::joinWorld(world1Stars), StarRecord::joinWorld(world2Stars),
                 StarRecord::joinWorld(world3Stars)};
    prefs().SetString(keys::kAllLevels, record);
    prefs().requestSave();
}

void GlobalVariables::ensureStarListsLoaded() {
    // Complete lists are kept and not read again, so results already recorded in memory stay in
    // force.
    if (!starListsValid()) ReadLevels();
}

// Must accept the same world numbers as starsOfWorld, because recordLevelResult uses the pointer
// without a null check.
int* GlobalVariables::maxLevelOfWorld(int worldNumber) {
    switch (worldNumber) {
        case 1: return &maxLevelWorld1;
        case 2: return &maxLevelWorld2;
        case 0: return &maxLevelWorld3;
        default: return nullptr;
    }
}

void GlobalVariables::ChangeStarsOnWorld(int worldNumber, int newStars) {
    // Rebuilding the record from lists that were never read would store empty worlds over the player's.
    ensureStarListsLoaded();
    if (std::vector<std::string>* stars = starsOfWorld(worldNumber)) recordLevelResult(*stars, worldNumber, newStars);
    else
        logger().warning("ChangeStarsOnWorld: " + std::to_string(worldNumber) +
                         " is not a world number (1, 2 or 0 for world 3); no level changed");
    // Runs even when no entry changed, for an unknown world or a refused level; the same entries
    // are then stored again.
    saveStarRecord();
}

void GlobalVariables::recordLevelResult(std::vector<std::string>& stars, int worldNumber, int newStars) {
    const int level = currentLevel;
    // The level is used as an index below, so a value outside the world has to stop here.
    if (level < 1 || level > StarRecord::kLevelsPerWorld) {
        logger().error("ChangeStarsOnWorld: currentLevel " + std::to_string(level) +
                       " is not a level of a world (1..60); no level changed");
        return;
    }
    // A wrong star count is limited, not refused, so the finished level still counts and the next
    // one can open: 5 becomes 3 and -1 becomes 0.
    if (newStars < 0 || newStars > 3) {
        const int kept = std::clamp(newStars, 0, 3);
        logger().error("ChangeStarsOnWorld: " + std::to_string(newStars) + " stars for level " + std::to_string(level) +
                       " is not a star count (0..3); recorded as " + std::to_string(kept));
        newStars = kept;
    }
    std::string& entry = stars[level - 1];
    int stored = -1;
    StarRecord::entryValue(entry, stored);
    // A locked entry is -1 and so gives way to any result, even 0 stars. A stored 3 stays when the
    // new result is 1.
    if (stored <= newStars) entry = std::to_string(newStars);
    if (worldNumber == 1)
        logger().debug("Level " + std::to_string(level) + " of world 1, maxLevelWorld1 " + std::to_string(maxLevelWorld1));
    if (level < StarRecord::kLevelsPerWorld) {
        // Levels count from 1 and entries from 0, so stars[level] is the entry of the next level:
        // finishing level 5 opens index 5, which is level 6. Only a locked entry is changed, so
        // replaying an early level neither wipes the next level's stars nor lowers the level
        // index.
        if (stars[level] == "-1") {
            *maxLevelOfWorld(worldNumber) = level;
            stars[level] = "0";
        }
    } else {
        hideNextLevelButton();
    }
}

// The last level of a world has no next one: the win panel keeps only the restart button, moved to
// the middle.
void GlobalVariables::hideNextLevelButton() {
    // A scene without this panel needs no change. Each button is then looked up on its own, so one
    // that is missing does not stop the others.
    GameObject* win = engine().Find("WinMenu", kCaller);
    if (!win) return;
    const std::string buttons = kWinButtons;
    if (GameObject* next = engine().FindBelow(*win, buttons + "ButtonNext", kCaller)) next->SetActive(false);
    if (GameObject* bg = engine().FindBelow(*win, buttons + "ButtonRestartBG", kCaller)) bg->SetActive(false);
    if (GameObject* restart = engine().FindBelow(*win, buttons + "ButtonRestart", kCaller))
        restart->setLocalPosition(Vec3{208.f, -2.6f, 0.f});
}

// --- coins ---

// The balance changes before the sequence is handed over, so coins paid or spent are never lost to a
// sequence that does not get started (a caller whose object is inactive).
int GlobalVariables::addCoins(int amount) {
    // The sum cannot overflow and the balance stops at zero: 30 coins less 50 leaves 0, not -20.
    coins = std::max(0, addClamped(coins, amount));
    prefs().SetInt(keys::kCoins, coins);
    prefs().requestSave();
    return coins;
}

Sequence GlobalVariables::moneyCounter(int kolicina, Ref<Text> moneyText) {
    // The old balance must be read before addCoins changes it; it is the fallback for a display
    // that shows no number. This function has to stay free of co_await and co_return: as a
    // coroutine its body could be held back until the sequence runs.
    const int before = coins;
    addCoins(kolicina);
    if (kolicina > 0)
        if (SoundManager* sound = SoundManager::Instance()) sound->Play_Coins();
    return countCoins(before, kolicina, std::move(moneyText));
}

// The parameters are taken by value, so the coroutine holds its own copies across the waits.
Sequence GlobalVariables::countCoins(int before, int kolicina, Ref<Text> moneyText) {
    // Without a display there is nothing to animate, and the coins have already been booked.
    if (!moneyText) co_return;
    int current = before;
    if (!parseInt(moneyText->text, current)) {
        logger().error("moneyCounter: the coin display '" + moneyText->gameObject().path() + "' shows '" +
                       moneyText->text + "', not a number; counting from the balance before, " + std::to_string(before));
        // A failed parse may have left digits in current, 12 for "12 coins" for example, so the
        // fallback is set again.
        current = before;
    }
    const int target = addClamped(current, kolicina);
    const int step = coinStep(kolicina);
    // Adding 100 to a display of 250 shows 260, 270 and so on to 350, ten steps in all. An amount
    // of 0 is at its target at once and writes nothing.
    while (current != target) {
        current = nextCount(current, target, step);
        moneyText->text = std::to_string(current);
        co_await wait(kCoinStepSeconds);
        // The display can be destroyed during the wait, so it is tested again before the loop
        // writes to it.
        if (!moneyText) co_return;
    }
}

// --- platform messages and quit ---

void GlobalVariables::DisableLog(std::string /*msg*/) { logger().setEnabled(false); }

void GlobalVariables::GetStars(std::string msg) {
    // There is one more part than there are separators: "a%b%c" gives 3, and an empty text gives
    // 1.
    const auto parts = 1 + std::count(msg.begin(), msg.end(), StarRecord::kWorldSeparator);
    logger().debug("GetStars: " + std::to_string(parts) + " parts");
}

void GlobalVariables::OnApplicationQuit() {
    logger().debug("Quit: saving the championship cooldown and the time");
    PreferenceStore& store = prefs();
    // The cooldown has to be worked out before the new time is stored. It subtracts the time since
    // the old "VremeQuit", and with the new one in place almost nothing would be taken off.
    if (std::optional<float> cooldown = championshipCooldownAtQuit()) store.SetFloat(keys::kChefTimer, *cooldown);
    store.SetString(keys::kVremeQuit, formatDateTime(gh::clock().now()));
    // Writes at once, because a save left for the end of the frame might not happen after
    // quitting.
    store.Save();
}

// The cooldown left now. Without a stored cooldown there is none to keep (quitting must not start
// one). With one, the championship timer's own countdown is only trusted up to what the store itself
// says is left: the timer counts only while the main menu runs and holds a full two hours in a run
// that never showed it, while the stored value less the time since it was stored can only be too long
// (the time is also rewritten when the app goes to the background), never too short.
std::optional<float> GlobalVariables::championshipCooldownAtQuit() {
    std::optional<float> stored = storedFloat(keys::kChefTimer);
    if (!stored) return std::nullopt;
    double left = *stored;
    // With 3000 s stored 600 s ago, 2400 s are left; a timer still at 7200 does not change that,
    // while one at 2000 gives 2000. A clock that was set back counts as no time passed, so it
    // cannot lengthen the cooldown. The result goes below zero once more time has passed than was
    // left.
    if (std::optional<DateTime> since = storedDateTime(keys::kVremeQuit)) left -= std::max(0.0, gh::clock().now() - *since);
    // An infinite or NaN countdown is ignored, and the stored remainder is used alone.
    if (std::isfinite(championshipCountdown)) left = std::min<double>(left, championshipCountdown);
    return static_cast<float>(left);
}

}  // namespace gh
