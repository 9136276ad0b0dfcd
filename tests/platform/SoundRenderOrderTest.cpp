// The sound library renders in the order sounds are wanted, in pieces or on workers, and every way
// of rendering gives the samples of a whole renderSound() / renderMusic(), bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <unistd.h>

#include "platform/audio/Synth.h"
#include "support/ShippedSounds.h"

namespace gh {
namespace {

// TearDown puts the library back on this file, so a test that swaps in its own sounds leaves
// nothing behind for the next one.
const std::string& kGameSounds = test::kShippedSoundsFile;
std::vector<SoundDefinition> gameSounds() { return test::shippedSounds(); }

// The reference the other ways are held against: one call that goes round the library, so neither
// its order nor its kept clips can touch the result. A definition holds either a sound or a tune,
// and std::get would throw for anything else.
AudioClipPtr wholeRender(const SoundDefinition& d) {
    if (const auto* s = std::get_if<SoundParams>(&d.definition)) return renderSound(d.name, *s);
    return renderMusic(d.name, std::get<MusicPattern>(d.definition));
}

// The same choice as wholeRender(), but it only sets the render up. The caller advances it with
// step(), or lets finish() do what is left.
ClipRender pieceRender(const SoundDefinition& d) {
    if (const auto* s = std::get_if<SoundParams>(&d.definition)) return ClipRender(d.name, *s);
    return ClipRender(d.name, std::get<MusicPattern>(d.definition));
}

// Equal as bytes: the same floats, the same length, the same rate (no tolerance: what is heard stays).
::testing::AssertionResult sameSamples(const AudioClipPtr& a, const AudioClipPtr& b) {
    if (!a || !b) return ::testing::AssertionFailure() << "a clip is missing";
    // Equal lengths are settled first, because the memcmp below reads the length of a from both
    // clips.
    if (a->sampleRate != b->sampleRate || a->samples.size() != b->samples.size())
        return ::testing::AssertionFailure() << a->name << ": " << a->samples.size() << " samples at " << a->sampleRate
                                             << " against " << b->samples.size() << " at " << b->sampleRate;
    // An empty clip has no data to compare (memcmp may not be given a null pointer, even for no bytes).
    if (!a->samples.empty() &&
        std::memcmp(a->samples.data(), b->samples.data(), a->samples.size() * sizeof(float)) != 0) {
        // The search needs no end check: the clips are known to differ somewhere, and it compares
        // bytes as the check above did. With == a 0 against a -0 would count as equal, and the
        // loop could run past the end.
        std::size_t i = 0;
        while (std::memcmp(&a->samples[i], &b->samples[i], sizeof(float)) == 0) ++i;
        return ::testing::AssertionFailure() << a->name << ": sample " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

TEST(ClipRender, EveryGameSoundInPiecesEqualsTheWholeRender) {
    const std::vector<SoundDefinition> sounds = gameSounds();
    // Without a floor on the count, an empty or shortened sound file would let the loops below
    // pass with nothing compared.
    ASSERT_GE(sounds.size(), 20u);
    // All renders advanced one piece each in turn, as frames interleave them.
    std::vector<ClipRender> renders;
    for (const SoundDefinition& d : sounds) renders.push_back(pieceRender(d));
    std::vector<int> pieces(sounds.size(), 0);
    // Passes go on until one finds no render left to advance. A short sound drops out after its
    // first pass while the tunes carry on, so state shared between renders would show up as
    // differing samples.
    for (bool any = true; any;) {
        any = false;
        for (std::size_t i = 0; i < renders.size(); ++i)
            if (!renders[i].done()) {
                renders[i].step();
                ++pieces[i];
                any = true;
            }
    }
    int tunesInManyPieces = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(sounds[i].name);
        // Each render is done by now, so finish() has no pieces left to make and the comparison is
        // about what step() built.
        EXPECT_TRUE(sameSamples(renders[i].finish(), wholeRender(sounds[i])));
        // A sound effect is one piece however long it is. A tune adds 1 to the count when it took
        // more than 50 steps, and 0 otherwise.
        if (std::holds_alternative<SoundParams>(sounds[i].definition)) EXPECT_EQ(pieces[i], 1);
        else tunesInManyPieces += pieces[i] > 50;
    }
    EXPECT_GE(tunesInManyPieces, 2) << "the music tracks come in one piece per note";
}

TEST(ClipRender, TunesOfEveryShapeInPiecesEqualTheWholeRender) {
    struct Case {
        const char* what;
        const char* xml;
    };
    const Case cases[] = {
        {"a loop whose last note rings past the end onto the start",
         R"(<music tempo="200" loop="true"><track gate="0"><layer wave="saw" length="0.5"/></track>
            <track>. . . A5</track></music>)"},
        {"a one-shot that grows while its last note fades",
         R"(<music tempo="160" loop="false"><track gate="1">C4 - E4 . G4 - - -</track></music>)"},
        {"an empty track between two, and a set length",
         R"(<music steps="6" swing="0.2" volume="0.4"><track>A4</track><track></track>
            <track wave="noise" seed="9">x . x x</track></music>)"},
        {"no notes at all", R"(<music tempo="90"></music>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::optional<MusicPattern> m = parseMusicPattern(c.xml, error);
        // Fatal on purpose, since the lines below dereference the optional.
        ASSERT_TRUE(m) << error;
        // Both renders get 22050 explicitly, so a rate chosen by the caller is covered too.
        ClipRender pieces("t", *m, 22050);
        // No step() comes before this, so finish() has to run all the pieces itself. Afterwards
        // the render counts as done and a further step() reports that there was nothing to do,
        // also for the tune without notes.
        AudioClipPtr stepped = pieces.finish();
        EXPECT_TRUE(pieces.done());
        EXPECT_FALSE(pieces.step());
        EXPECT_TRUE(sameSamples(stepped, renderMusic("t", *m, 22050)));
    }
}

// The library is one shared state behind free functions, so the fixture sets it up before each
// test and restores it after. Tests that need workers turn them on themselves.
class SoundLibraryOrderTest : public ::testing::Test {
protected:
    // The process id keeps test programs that run side by side from writing over each other's
    // file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("gh_sound_order_" + std::to_string(::getpid()) + ".xml");

    void SetUp() override { setSoundLibraryWorkers(0); }
    void useFile(const std::string& text) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the library is told about the path.
        std::ofstream(file) << text;
        setSoundLibraryFile(file.string());
    }
    void TearDown() override {
        setSoundLibraryWorkers(-1);
        std::filesystem::remove(file);
        setSoundLibraryFile(kGameSounds);
        // Errors gathered during the test are taken and dropped, so they cannot turn up in a later
        // one.
        takeSoundLibraryErrors();
    }
};

// Without workers only steps render, in the order the sounds were wanted, then the rest in file order.
TEST_F(SoundLibraryOrderTest, StepsRenderWhatWasWantedFirstThenTheRest) {
    useFile(R"(<sounds><sound name="a" length="0.2"/><sound name="b" length="0.2"/>
               <music name="tune" tempo="240"><track>A4 C5 E5 A5 E5 C5 A4 .</track></music>
               <sound name="c" length="0.2"/></sounds>)");
    EXPECT_TRUE(soundLibraryWant("c"));
    EXPECT_TRUE(soundLibraryWant("tune"));
    EXPECT_TRUE(soundLibraryWant("c"));  // asked again: keeps its place
    EXPECT_FALSE(soundLibraryWant("absent"));
    for (const char* name : {"a", "b", "tune", "c"}) EXPECT_FALSE(soundLibraryReady(name)) << "wanting renders nothing";

    // Names come out in file order whatever order they were rendered in, so a snapshot tells which
    // clips are ready and nothing else.
    auto ready = [] {
        std::string out;
        for (const char* name : {"a", "b", "tune", "c"}) out += soundLibraryReady(name) ? name + std::string(" ") : "";
        return out;
    };
    std::vector<std::string> seen;
    bool left = true;
    while (left) {
        left = soundLibraryStep(0);  // a budget of nothing: one piece a call
        // Only changes are recorded, so the many calls that the tune needs leave one entry. The
        // snapshot follows the step, which means the last call is seen too, although it ends the
        // loop.
        if (seen.empty() || seen.back() != ready()) seen.push_back(ready());
    }
    // Read as additions: c, then tune, as wanted; then a and b, which nobody asked for, in file
    // order. The second request for c and the unknown name added nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"c ", "tune c ", "a tune c ", "a b tune c "}));
}

TEST_F(SoundLibraryOrderTest, AClipAskedForBeforeItsTurnIsRenderedAtOnceAsAWhole) {
    useFile(R"(<sounds><music name="tune" tempo="240"><track>A4 C5 E5 A5</track></music>
               <sound name="beep" length="0.1"/></sounds>)");
    soundLibraryWant("tune");
    soundLibraryStep(0);  // one note of the tune
    soundLibraryStep(0);
    // The tune has four notes and had two steps, so it must be half made here; otherwise the next
    // call would not show a render being taken over midway.
    ASSERT_FALSE(soundLibraryReady("tune"));
    ASSERT_FALSE(soundLibraryReady("beep"));
    const AudioClipPtr tune = soundLibraryClip("tune");  // finished from where the steps left it
    const AudioClipPtr beep = soundLibraryClip("beep");  // never stepped
    EXPECT_TRUE(soundLibraryReady("tune"));
    std::string error;
    EXPECT_TRUE(sameSamples(tune, renderMusic("tune", *parseMusicPattern(
                                                           R"(<music tempo="240"><track>A4 C5 E5 A5</track></music>)", error))));
    EXPECT_TRUE(sameSamples(beep, renderSound("beep", *parseSoundParams(R"(<sound length="0.1"/>)", error))));
    // This compares pointers, not samples: a second render with equal contents would fail.
    EXPECT_EQ(soundLibraryClip("tune"), tune) << "rendered once and kept";
    EXPECT_FALSE(soundLibraryStep(0)) << "nothing left";
}

TEST_F(SoundLibraryOrderTest, StepsKeepToTheirBudgetAndTheLibraryComesOutAsRenderedWhole) {
    setSoundLibraryFile(kGameSounds);
    const std::vector<SoundDefinition> sounds = gameSounds();
    // Wanted from the last to the first, so the order of rendering differs from the order in the
    // file.
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) soundLibraryWant(it->name);
    int calls = 0;
    while (soundLibraryStep(0.001)) ++calls;
    EXPECT_GT(calls, 10) << "a millisecond a call takes many calls for the whole library";
    for (const SoundDefinition& d : sounds) {
        SCOPED_TRACE(d.name);
        // Asked before soundLibraryClip(), which would render a missing clip on the spot and hide
        // that the steps had left it out.
        EXPECT_TRUE(soundLibraryReady(d.name));
        EXPECT_TRUE(sameSamples(soundLibraryClip(d.name), wholeRender(d)));
    }
}

TEST_F(SoundLibraryOrderTest, WorkersRenderInTheBackgroundAndCallersGetTheSameClips) {
    setSoundLibraryFile(kGameSounds);
    setSoundLibraryWorkers(3);
    const std::vector<SoundDefinition> sounds = gameSounds();
    for (const SoundDefinition& d : sounds) soundLibraryWant(d.name);
    // Two callers ask for every clip at once, from opposite ends, while the workers run.
    std::vector<AudioClipPtr> fromBack(sounds.size());
    // The vector has its full size already and only this thread writes to it. The main thread
    // reads it after join(), so no lock is needed.
    std::thread other([&] {
        // The test looks at i before lowering it, so the unsigned index runs from size - 1 down to
        // 0 without wrapping round.
        for (std::size_t i = sounds.size(); i-- > 0;) fromBack[i] = soundLibraryClip(sounds[i].name);
    });
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(sounds[i].name);
        const AudioClipPtr clip = soundLibraryClip(sounds[i].name);
        // An EXPECT, because a fatal check would leave the test with the thread still joinable,
        // and destroying it then ends the program.
        EXPECT_TRUE(sameSamples(clip, wholeRender(sounds[i])));
    }
    other.join();
    // The same pointer from both ends means that the two callers share one clip, even where they
    // asked for it at the same moment.
    for (std::size_t i = 0; i < sounds.size(); ++i) EXPECT_EQ(fromBack[i], soundLibraryClip(sounds[i].name));
    EXPECT_FALSE(soundLibraryStep(0));
}

TEST_F(SoundLibraryOrderTest, ANewFileOrWorkerCountWhileWorkersRunForgetsNothingItShouldKeep) {
    setSoundLibraryFile(kGameSounds);
    setSoundLibraryWorkers(2);
    for (const SoundDefinition& d : gameSounds()) soundLibraryWant(d.name);
    setSoundLibraryWorkers(0);  // stops them wherever they are
    // Steps take over whatever the stopped workers left, including clips they may have been in the
    // middle of.
    while (soundLibraryStep(0.01)) {
    }
    const std::vector<SoundDefinition> sounds = gameSounds();
    for (const SoundDefinition& d : sounds) EXPECT_TRUE(sameSamples(soundLibraryClip(d.name), wholeRender(d))) << d.name;
    setSoundLibraryWorkers(4);
    for (const SoundDefinition& d : sounds) soundLibraryWant(d.name);
    useFile(R"(<sounds><sound name="only" length="0.05"/></sounds>)");  // joins the workers first
    EXPECT_EQ(soundLibraryNames(), (std::vector<std::string>{"only"}));
    // Nobody has wanted the new sound, and the wishes made for the old file do not count for it.
    // The next call renders it on demand.
    EXPECT_FALSE(soundLibraryReady("only"));
    EXPECT_TRUE(soundLibraryClip("only"));
}

}  // namespace
}  // namespace gh
