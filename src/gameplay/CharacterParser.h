#pragma once
// CharacterParser: reads the characters table, the resource text "Characters/Characters", into the
// class-wide list ListOfCharacters. Row k belongs to customer kind k (0 to 6); the tip code reads a
// kind's maximum tip from it.
//
// File format: a document element <xml> whose <character> children are the rows in document order.
// A row is a <character> element with the attribute "name" and the child elements <maxtip> and
// <patience>, each holding a decimal 32-bit integer (optional sign and surrounding white space; the
// element's whole text content counts). Other elements and attributes are ignored; the first child
// of each name counts.
//
// Lifetime: the component may sit in any scene started before the first tip of a level. Every start
// reads the file and appends the whole table behind the rows already there; the list is never
// cleared in a run (resetClassFields() empties it, as a new process would).
//
// Lookups: kind k is row k of the first copy of the table, that is the rows present when the first
// read that found any row ended; later copies are never addressed, so a short table read twice does
// not hand kind 5 the tip of row 0. A kind outside that range has no row (nullopt, one logged error
// per kind number per run).
//
// Bad input (the table's contents are data, so the game keeps every row it can):
//   - the resource is missing, is not an XML document, or its document element is not <xml>: nothing
//     is read, the list stays as it was (one logged error naming the file and, when there is one, the
//     line);
//   - a row with a missing or malformed item is still appended in its place, so every later row
//     keeps its kind: a missing name reads as "", a missing or non-numeric maxtip or patience reads
//     as 0 (that kind then tips nothing). One error per such row names the line and each bad item;
//   - a file that reads but holds fewer than 7 rows (or none) is kept as read and logged once.
#include <optional>
#include <vector>

#include "gameplay/CharacterStruct.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;

class CharacterParser final : public Component {
public:
    static void describe(Binder<CharacterParser>& b);

    static constexpr const char* kResourceName = "Characters/Characters";
    static constexpr int kCustomerKinds = 7;
    // What a row's numbers may be; one outside is logged and read as the nearest bound, so a tip never
    // takes coins away and no sum of tips can overflow.
    static constexpr int kMaxTip = 1000;
    static constexpr int kMinPatience = 1;
    static constexpr int kMaxPatience = 3600;

    // --- class-wide ---
    // The characters table: row i is the (i + 1)-th character element of the file (of the first
    // read; later reads append copies).
    static std::vector<CharacterStruct> ListOfCharacters;
    // Size of the list when the first read that found any row ended: the first copy; 0 before.
    static int rowsOfFirstRead;

    // Reads the resource and appends its rows to ListOfCharacters (see the bad-input rules above).
    // Runs when the component's scene starts.
    void ParseXML();

    // A copy of the row of customer kind `kind`; nullopt when the first copy has no such row (logged
    // once per kind number).
    static std::optional<CharacterStruct> characterOfKind(int kind);
    // The kind's maximum tip; 0 when the kind has no row (logged as above).
    static int maxTipOfKind(int kind);

private:
    void Start() override;

    // Kind numbers whose failed lookup has been logged in this run.
    static std::vector<int> reportedMissingKinds_;
};

}  // namespace gh
