#pragma once
// LevelsParser: reads the career level table, the resource text "Levels/Levels", into the class-wide
// list ListOfLevels. Everything else only looks entries up.
//
// File format: a document element <xml> whose <level> children are the levels in document order.
// Each level element carries the attribute "number" and the child elements <goal>, <unlockedItem>,
// <unlockedTitleWorld1>, <unlockedMessageWorld1>, <unlockedTitleWorld2>, <unlockedMessageWorld2>,
// <unlockedTitleWorld3> and <unlockedMessageWorld3>, in any order (the first child of each name
// counts; other elements and attributes are ignored). Numbers are decimal 32-bit integers with an
// optional sign and surrounding white space; a text is the element's whole text content (its own
// and its descendants' text and CDATA, concatenated, unchanged).
//
// Lifetime: the component may sit in any scene started before the first career level is set up.
// Every start of a LevelsParser reads the file and appends its levels behind those already in the
// list; the list is never cleared in a run (resetClassFields() empties it, as a new process would).
//
// Lookups: the entry of 1-based level n is entry n - 1, for every world. They only reach the first
// copy of the table, that is the entries present when the first read that found any level ended;
// later copies are never addressed, so a short table read twice does not wrap level 61 onto level 1.
// A level outside that range has no entry: the lookup says so (nullopt) and logs one error for that
// level number per run.
//
// Bad input (each read logs at most one error, naming the file, the line and the bad item):
//   - the resource is missing, is not an XML document, or its document element is not <xml>: nothing
//     is read, the list stays as it was;
//   - a level element lacks "number" or one of the eight child elements, or a number does not parse:
//     reading stops there; the levels before it are kept, that level and all after it are not read
//     (skipping it would shift every later level onto the wrong entry);
//   - a file that reads cleanly but holds fewer than 60 levels (or none) is kept as read and logged.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "progress/LevelStruct.h"

namespace gh {

template <class T>
class Binder;

class LevelsParser final : public Component {
public:
    static void describe(Binder<LevelsParser>& b);

    static constexpr const char* kResourceName = "Levels/Levels";
    static constexpr int kLevelsPerWorld = 60;
    // What a level's numbers may be; a number outside is logged and the level keeps a safe value (the
    // nearest bound for a goal, nothing unlocked for an item), so no later sum can overflow.
    static constexpr int kMinGoal = 1;
    static constexpr int kMaxGoal = 1000000;
    static constexpr int kMaxUnlockedItem = 99;

    // --- class-wide ---
    // The level table: entry i is the (i + 1)-th level element of the file (of the first read; later
    // reads append copies).
    static std::vector<LevelStruct> ListOfLevels;
    // Size of the list when the first read that found any level ended: the first copy; 0 before.
    static int levelsOfFirstRead;

    // Reads the resource and appends its levels to ListOfLevels (see the bad-input rules above).
    // Runs when the component's scene starts.
    void ParseXML();

    // A copy of the entry of 1-based level `level` (all worlds share it); nullopt when the first copy
    // of the table has no such entry (logged once per level number).
    static std::optional<LevelStruct> levelEntry(int level);
    // levelEntry(GlobalVariables::currentLevel): the level being played.
    static std::optional<LevelStruct> currentLevelEntry();

    // The unlock pop-up's title / message for a world numbered as GlobalVariables::numberOfWorldSelected
    // counts them: 1 world 1, 2 world 2, 0 world 3. Any other number has none: an empty text (logged).
    // The reference lives as long as `level`.
    static const std::string& unlockedTitle(const LevelStruct& level, int worldNumber);
    static const std::string& unlockedMessage(const LevelStruct& level, int worldNumber);

private:
    void Start() override;

    // Level numbers whose failed lookup has been logged in this run.
    static std::vector<int> reportedMissingLevels_;
};

}  // namespace gh
