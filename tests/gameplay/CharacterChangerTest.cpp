// The customer figure's dresser: which picture of a look each of the 43 figure images shows, looks
// by number (kind k's three looks are entries 3k to 3k + 2), numbers without a look, figure slots
// left unset, the scene form of the figure record, and clones of a dressed customer.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CharacterChanger.h"
#include "gameplay/CustomerComponents.h"
#include "gameplay/GameplayLayerComponents.h"
#include "gameplay/LevelGenerator.h"
#include "platform/scene/Binder.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// The figure's images and the picture of the look each one must show (the character art guide).
const std::vector<std::pair<std::string, std::string>> kFigure = {
    {"head", "head"},
    {"body", "body"},
    {"neck", "neck"},
    {"upperArmLeft", "upperArm"},
    {"upperArmRight", "upperArm"},
    {"lowerArmLeft", "lowerArm"},
    {"lowerArmRight", "lowerArm"},
    {"handLeft", "fist1"},
    {"handLeft2", "fist2"},
    {"handRight", "fist1"},
    {"handRight2", "fist2"},
    {"legRight", "leg"},
    {"legLeft", "leg"},
    {"EyeRightWhiteNormal", "eyeWhiteNormal"},
    {"EyeBallRightNormal", "eyeBall"},
    {"EyeRightOutlineNormal", "eyeOutlineNormal"},
    {"EyeClosedRight1Normal", "eyeLidOpen"},
    {"EyeClosedRight2Normal", "eyeLidClosed"},
    {"EyeRightWhiteMad", "eyeWhiteMad"},
    {"EyeBallRightMad", "eyeBall"},
    {"EyeRightOutlineMad", "eyeOutlineMad"},
    {"EyeBrowRightMad", "eyeBrown"},
    {"EyeBagRightMad", "eyeBag"},
    {"EyeLeftWhiteNormal", "eyeWhiteNormal"},
    {"EyeBallLeftNormal", "eyeBall"},
    {"EyeLeftOutlineNormal", "eyeOutlineNormal"},
    {"EyeClosedLeft1Normal", "eyeLidOpen"},
    {"EyeClosedLeft2Normal", "eyeLidClosed"},
    {"EyeLeftWhiteMad", "eyeWhiteMad"},
    {"EyeBallLeftMad", "eyeBall"},
    {"EyeLeftOutlineMad", "eyeOutlineMad"},
    {"EyeBrowLeftMad", "eyeBrown"},
    {"EyeBagLeftMad", "eyeBag"},
    {"mouthSad", "mouthSad"},
    {"mouthNormal", "mouthNormal"},
    {"mouthMad", "mouthMad"},
    {"mouthHappy", "mouthHappy"},
    {"nose", "nose"},
    {"shadowBig", "whiteCircle"},
    {"shadowSmallLeft", "whiteCircle"},
    {"shadowSmallRight", "whiteCircle"},
    {"downAccessory", "downAccessory"},
    {"upAccessory", "upAccessory"},
};

// The 25 picture fields of one look. The 43 figure images draw on them, so some serve several
// images. A picture named on the right of kFigure must also stand here, or looksXml writes no
// value for it.
const char* const kLookPictures[] = {
    "head",         "body",          "upperArm",    "lowerArm",   "neck",         "fist1",       "fist2",
    "leg",          "eyeOutlineNormal", "eyeWhiteNormal", "eyeOutlineMad", "eyeWhiteMad", "eyeLidOpen",
    "eyeLidClosed", "mouthSad",      "mouthNormal", "mouthMad",   "mouthHappy",   "eyeBall",     "eyeBag",
    "eyeBrown",     "nose",          "whiteCircle", "downAccessory", "upAccessory",
};

std::string lookFolder(int look) {
    char buf[32];
    // Two digits at least, so look 4 gives "customers/look04/" and look 20 "customers/look20/".
    // Even the longest int fits: 14 characters, 11 for the number, the slash and the terminator
    // make 27 of the 32.
    std::snprintf(buf, sizeof buf, "customers/look%02d/", look);
    return buf;
}

// Both the scene's looks and the expectations take their names from here, so the two cannot drift
// apart in spelling.
std::string pictureOf(int look, const std::string& picture) { return lookFolder(look) + picture; }

// One <item> per look, every picture named after its look and field.
std::string looksXml(int count) {
    std::string xml = "<field name=\"ListOfCharacters\">\n";
    // The number in the picture names is the entry's position in the list, so a picture seen on
    // the figure tells which entry it came from. A count of 0 gives a field without items.
    for (int v = 0; v < count; ++v) {
        xml += "<item";
        for (const char* p : kLookPictures) xml += std::string(" ") + p + "=\"" + pictureOf(v, p) + "\"";
        xml += "/>\n";
    }
    return xml + "</field>\n";
}

// The figure record pointing at the images below "AnimationHolder", leaving out `skip`.
std::string referencesXml(const std::string& skip = "", const std::string& extraItem = "") {
    std::string xml = "<field name=\"CharacterReferences\"><item";
    // One name serves as the record's attribute and as the object below AnimationHolder. The
    // default empty `skip` matches no slot, so all 43 are written; an `extraItem` lands after the
    // first item, inside the same field.
    for (const auto& [slot, picture] : kFigure)
        if (slot != skip) xml += " " + slot + "=\"./AnimationHolder/" + slot + "\"";
    return xml + "/>" + extraItem + "</field>\n";
}

// `more` is placed ahead of the customer as a sibling object. Each image starts out on "ui/panel",
// which belongs to no look, so an image still showing it has not been dressed.
std::string figureScene(int looks, const std::string& references = referencesXml(), const std::string& more = "") {
    std::string xml = "<scene name=\"Figure\">" + more + "<object name=\"CharacterHolder\"><CharacterChanger>\n" +
                      looksXml(looks) + references + "</CharacterChanger>\n<object name=\"AnimationHolder\">\n";
    for (const auto& [slot, picture] : kFigure)
        xml += "<object name=\"" + slot + "\"><Image sprite=\"ui/panel\"/></object>\n";
    return xml + "</object></object></scene>\n";
}

class CharacterChangerTest : public ::testing::Test {
protected:
    // The scene text names these component types, so they are registered before a test's first
    // load.
    CharacterChangerTest() {
        test::registerGameplayLayerComponents();
        registerCustomerComponents();
    }

    // A test may load again and again: holder_ and changer_ are looked up anew each time, and
    // pointers kept from an earlier scene must not be used after it.
    void load(int looks = CharacterChanger::kLookVariants, const std::string& references = referencesXml(),
              const std::string& more = "") {
        eng_.load(figureScene(looks, references, more));
        eng_.frames(1);
        holder_ = eng_->Find("CharacterHolder");
        ASSERT_TRUE(holder_);
        changer_ = holder_->GetComponent<CharacterChanger>();
        ASSERT_TRUE(changer_);
    }
    // Without a holder the loaded customer is read; a clone is passed in explicitly. A missing
    // object or Image comes back as "<no image>", so the comparison fails with a readable text
    // instead of dereferencing null.
    std::string shown(const std::string& slot, GameObject* holder = nullptr) {
        GameObject* image = eng_->FindBelow(holder ? *holder : *holder_, "AnimationHolder/" + slot);
        return image && image->GetComponent<Image>() ? image->GetComponent<Image>()->sprite.name : "<no image>";
    }
    // Which look's pictures the figure shows, slot by slot.
    void expectDressedIn(int look, GameObject* holder = nullptr) {
        // Goes through all 43 slots, so an image left on another look or on the authored picture
        // is reported by its own name.
        for (const auto& [slot, picture] : kFigure)
            EXPECT_EQ(shown(slot, holder), pictureOf(look, picture)) << "slot " << slot << ", look " << look;
    }
    // The cursor is the log's nextIndex() taken before the step under test. Lines below Error
    // level are dropped, so tests can compare the whole result with the exact messages they
    // expect.
    static std::vector<std::string> errorsSince(std::int64_t cursor) {
        std::vector<std::string> out;
        for (const auto& l : logger().linesSince(cursor))
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    test::TestEngine eng_;
    // Both point into the scene that eng_ holds and are set by load().
    GameObject* holder_ = nullptr;
    CharacterChanger* changer_ = nullptr;
};

TEST_F(CharacterChangerTest, TheSceneStartLeavesTheFigureAsAuthored) {
    load();
    eng_.frames(3);
    for (const auto& [slot, picture] : kFigure) EXPECT_EQ(shown(slot), "ui/panel") << slot;
    // Seven kinds with three looks each make 21 entries. The list is filled by the load although
    // no image has changed yet.
    EXPECT_EQ(changer_->ListOfCharacters.size(), 21u);
}

TEST_F(CharacterChangerTest, EveryFigureImageShowsItsPictureOfTheLook) {
    load();
    // Looks of several kinds, in an order where every call replaces a different look; 4 is the
    // second look of kind 1, 20 the last look of the last kind.
    for (int look : {4, 0, 20, 3, 17, 4}) {
        // Kinds alternate as well: 3 is the first look of kind 1 and 17 = 3 * 5 + 2 the last of
        // kind 5. Ending on 4 again shows that a look can be put back on after others.
        changer_->ChangeCharacter(look);
        expectDressedIn(look);
    }
}

TEST_F(CharacterChangerTest, EachKindOwnsEntriesThreeKToThreeKPlusTwo) {
    load();
    // The loops run through entries 0 to 20 in order. Two images are enough here, as the test
    // above compares the whole figure.
    for (int kind = 0; kind < 7; ++kind)
        for (int j = 0; j < 3; ++j) {
            const int look = 3 * kind + j;
            changer_->ChangeCharacter(look);
            EXPECT_EQ(shown("head"), pictureOf(look, "head")) << "kind " << kind << " look " << j;
            EXPECT_EQ(shown("upAccessory"), pictureOf(look, "upAccessory")) << "kind " << kind << " look " << j;
        }
}

// The gameplay controller picks one of the kind's three looks (avoiding the kind's previous one) and
// the figure wears it.
TEST_F(CharacterChangerTest, ACustomerOfKindKWearsOneOfLooksThreeKToThreeKPlusTwo) {
    for (int kind = 0; kind < 7; ++kind)
        for (int j = 0; j < 3; ++j) {
            // A fresh scene for each pair matters: the pass for j = 0 ends on look 3k + 1, which
            // is the first look of the pass for j = 1. A controller that remembered it would draw
            // a second time and break the count below.
            load(CharacterChanger::kLookVariants, referencesXml(),
                 "<object name=\"LevelGenerator\"><LevelGenerator/></object>");
            auto* controller = eng_->Find("LevelGenerator")->GetComponent<LevelGenerator>();
            ASSERT_TRUE(controller);
            const int look = 3 * kind + j;
            // The next look of the same kind, wrapping at the end: kind 6 with j = 2 has look 20
            // and other 18.
            const int other = 3 * kind + (j + 1) % 3;
            LevelGenerator::currentCharacter = kind;
            // Empties the log of draws made so far, so that the count below covers NewCharacter
            // alone.
            gh::random().takeDrawLog();
            gh::random().forceInts({look});
            controller->NewCharacter();
            expectDressedIn(look);
            const auto draws = gh::random().takeDrawLog();
            ASSERT_EQ(draws.size(), 1u) << "kind " << kind;
            // The upper bound is exclusive. Kind 6 asks for 18 to 21 and can get 18, 19 or 20; an
            // inclusive 21 would have no entry.
            EXPECT_EQ(draws[0].a, 3 * kind);
            EXPECT_EQ(draws[0].b, 3 * kind + 3);
            // The same kind again: the repeated look is drawn again.
            gh::random().forceInts({look, other});
            // The first forced number repeats the look just worn and is rejected, the second is
            // taken. For kind 0 and j = 0 the draws are 0, then 1, and the figure ends in look 1.
            controller->NewCharacter();
            expectDressedIn(other);
            // Nothing left over proves that the repeated number was really drawn and turned down,
            // not passed over.
            EXPECT_EQ(gh::random().forcedIntsLeft(), 0u);
        }
}

TEST_F(CharacterChangerTest, BothSidesOfAPairAndTheThreeShadowsShowOnePicture) {
    load();
    changer_->ChangeCharacter(9);
    // The slots are compared with each other, independently of kFigure. The eyeball group has four
    // members because the normal and the mad eye share one eyeball picture, while whites and
    // outlines differ by mood.
    const std::vector<std::vector<std::string>> groups = {
        {"upperArmLeft", "upperArmRight"},
        {"lowerArmLeft", "lowerArmRight"},
        {"handLeft", "handRight"},
        {"handLeft2", "handRight2"},
        {"legLeft", "legRight"},
        {"EyeLeftWhiteNormal", "EyeRightWhiteNormal"},
        {"EyeBallLeftNormal", "EyeBallRightNormal", "EyeBallLeftMad", "EyeBallRightMad"},
        {"EyeLeftOutlineNormal", "EyeRightOutlineNormal"},
        {"EyeClosedLeft1Normal", "EyeClosedRight1Normal"},
        {"EyeClosedLeft2Normal", "EyeClosedRight2Normal"},
        {"EyeLeftWhiteMad", "EyeRightWhiteMad"},
        {"EyeLeftOutlineMad", "EyeRightOutlineMad"},
        {"EyeBrowLeftMad", "EyeBrowRightMad"},
        {"EyeBagLeftMad", "EyeBagRightMad"},
        {"shadowBig", "shadowSmallLeft", "shadowSmallRight"},
    };
    for (const auto& group : groups)
        for (const auto& slot : group) EXPECT_EQ(shown(slot), shown(group.front())) << slot;
    // ... and different groups do not share one.
    EXPECT_NE(shown("handLeft"), shown("handLeft2"));
    // A figure using the mad white for both moods would pass the groups above, since left and
    // right still agree; this line catches it.
    EXPECT_NE(shown("EyeLeftWhiteNormal"), shown("EyeLeftWhiteMad"));
}

TEST_F(CharacterChangerTest, ANumberWithoutALookIsLoggedAndTheFigureKeepsItsLook) {
    struct Case {
        int configured;
        int number;
    };
    // Below the list, just past its end and far past it. With 6 looks configured, number 6 shows
    // that the limit is the list's real length and not kLookVariants; the last case has no looks
    // at all.
    const Case cases[] = {{21, -1}, {21, 21}, {21, 99}, {6, 6}, {0, 0}};
    for (const Case& c : cases) {
        load(c.configured);
        // Gives the figure a look to keep. This comes before the cursor is taken, so the messages
        // counted belong to the bad number alone. With an empty list there is no look 2 and the
        // authored picture must stay.
        if (c.configured > 2) changer_->ChangeCharacter(2);
        std::int64_t cursor = logger().nextIndex();
        changer_->ChangeCharacter(c.number);
        const std::string expected = "CharacterChanger on 'CharacterHolder': look variant " +
                                     std::to_string(c.number) + " has no entry in ListOfCharacters (" +
                                     std::to_string(c.configured) + " configured); the customer keeps the look shown";
        // Comparing whole lists demands exactly one error, with the object's name, the number
        // asked for and the configured count.
        EXPECT_EQ(errorsSince(cursor), std::vector<std::string>{expected})
            << c.configured << " looks, number " << c.number;
        if (c.configured > 2) expectDressedIn(2);
        else EXPECT_EQ(shown("head"), "ui/panel");
    }
}

TEST_F(CharacterChangerTest, AnUnsetFigureImageIsSkippedAndReportedOnce) {
    load(CharacterChanger::kLookVariants, referencesXml("EyeBagLeftMad"));
    // Taken after the load, so the one error expected below comes from dressing the figure and not
    // from reading the scene.
    std::int64_t cursor = logger().nextIndex();
    changer_->ChangeCharacter(5);
    // A second call with a different look: the unset image must not be reported again, while the
    // other images must move on to look 6.
    changer_->ChangeCharacter(6);
    const auto errors = errorsSince(cursor);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("EyeBagLeftMad"), std::string::npos) << errors[0];
    // The object exists in the scene but the record does not point at it, so it keeps its authored
    // picture. Its right-hand twin still follows the look.
    EXPECT_EQ(shown("EyeBagLeftMad"), "ui/panel");
    EXPECT_EQ(shown("EyeBagRightMad"), pictureOf(6, "eyeBag"));
    EXPECT_EQ(shown("upAccessory"), pictureOf(6, "upAccessory"));
}

TEST_F(CharacterChangerTest, TheFigureRecordMustBeOneItemOfKnownImages) {
    struct Case {
        const char* name;
        std::string references;
        std::string fragment;  // expected in the load error
    };
    // The record takes one item, attributes that name known figure images, and paths that lead to
    // an object with an Image. AnimationHolder itself has none, which makes it a bad target for
    // the nose.
    const Case cases[] = {
        {"two items", referencesXml("", "<item head=\"./AnimationHolder/head\"/>"), "not 2"},
        {"unknown image", "<field name=\"CharacterReferences\"><item hat=\"./AnimationHolder/head\"/></field>",
         "unknown figure image 'hat'"},
        {"not an image", "<field name=\"CharacterReferences\"><item nose=\"./AnimationHolder\"/></field>", "nose"},
    };
    for (const Case& c : cases) {
        SceneLoadError err;
        // Loaded directly instead of through load(), because failure is the expected result and
        // the error text is what gets checked.
        auto scene = loadSceneText(figureScene(3, c.references), "Figure.xml", eng_->prefabs(), err);
        EXPECT_FALSE(scene) << c.name;
        // The message must name the field as well as the particular fault, so that a scene's
        // author can find the place.
        EXPECT_NE(err.text().find("CharacterReferences"), std::string::npos) << c.name << ": " << err.text();
        EXPECT_NE(err.text().find(c.fragment), std::string::npos) << c.name << ": " << err.text();
    }
}

TEST_F(CharacterChangerTest, AClonedCustomerDressesItsOwnFigure) {
    load();
    // The original is dressed before it is cloned, so the copy is made from a figure already
    // wearing look 1.
    changer_->ChangeCharacter(1);
    GameObject* copy = eng_->Instantiate(*holder_, nullptr);
    ASSERT_TRUE(copy);
    auto* copyChanger = copy->GetComponent<CharacterChanger>();
    ASSERT_TRUE(copyChanger);
    copyChanger->ChangeCharacter(13);
    expectDressedIn(13, copy);
    // Checked after the copy has changed to 13. If the copy's record still pointed at the
    // original's images, the original would now show 13 and the copy would still show 1.
    expectDressedIn(1);
}

}  // namespace
}  // namespace gh
