// A clip's length known from its recipe: soundFrames() / musicFrames() and the library's length equal
// the rendered clip's, frame for frame, and a voice played by that length alone runs as the clip's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "support/ShippedSounds.h"

namespace gh {
namespace {

// The library tests below point the library back at this file when they end, so it must name the
// same sounds that gameSounds() returns.
const std::string& kGameSounds = test::kShippedSoundsFile;
std::vector<SoundDefinition> gameSounds() { return test::shippedSounds(); }

// Asks the length functions alone, so no samples are made. The variant is tried as a sound first.
// Anything else must hold a MusicPattern, since std::get throws on a mismatch.
std::size_t knownFrames(const SoundDefinition& d, int rate) {
    if (const auto* s = std::get_if<SoundParams>(&d.definition)) return soundFrames(*s, rate);
    return musicFrames(std::get<MusicPattern>(d.definition), rate);
}

// The other side of the comparison: renders the whole clip and counts its samples. One sample
// stands for one frame here, so the count compares directly with knownFrames().
std::size_t renderedFrames(const SoundDefinition& d, int rate) {
    if (const auto* s = std::get_if<SoundParams>(&d.definition)) return renderSound(d.name, *s, rate)->samples.size();
    return renderMusic(d.name, std::get<MusicPattern>(d.definition), rate)->samples.size();
}

TEST(ClipLength, EveryGameSoundIsAsLongAsItsRenderAtEveryRate) {
    const std::vector<SoundDefinition> sounds = gameSounds();
    // Without this floor an empty list would pass the test with nothing compared.
    ASSERT_GE(sounds.size(), 20u);
    // One recipe rounds differently at each rate, so a length that agrees at 44100 can still be a
    // frame off at 8000.
    for (int rate : {44100, 22050, 8000, 48000}) {
        for (const SoundDefinition& d : sounds) {
            SCOPED_TRACE(d.name + " at " + std::to_string(rate));
            EXPECT_EQ(knownFrames(d, rate), renderedFrames(d, rate));
        }
    }
}

// Recipes where the length is more than one pass or one sum: each case renders a clip whose length
// only the walk over its voices finds.
TEST(ClipLength, RecipesOfEveryShapeAreAsLongAsTheirRender) {
    // One recipe as XML text. The music flag picks the parser and the pair of functions that are
    // compared.
    struct Case {
        const char* what;
        const char* xml;
        bool music;
    };
    // The position in this table matters for the entry at index 2, the half-frame case: the end of
    // the test parses it again by that index. Add new cases after it, or change the index too.
    const Case cases[] = {
        {"one voice", R"(<sound length="0.3"/>)", false},
        {"layers each with its own delay, the last ending latest",
         R"(<sound><layer length="0.1"/><layer delay="0.2" length="0.15"/><layer delay="0.05" length="0.1"/></sound>)",
         false},
        {"a delay and a length that each round up by half a frame at 8 kHz",
         R"(<sound><layer delay="0.0001875" length="0.0101875"/><layer delay="0.0031875" length="0.0071875"/></sound>)",
         false},
        {"a silent layer that still makes the clip longer",
         R"(<sound><layer length="0.1"/><layer delay="0.3" length="0.2" volume="0"/></sound>)", false},
        {"a one-shot whose last note fades past the pattern",
         R"(<music tempo="160" loop="false"><track gate="0"><layer wave="saw" length="0.9"/></track>
            <track>C4 . . . . . . E4</track></music>)",
         true},
        {"a one-shot with holds, a gate and swing",
         R"(<music tempo="133" swing="0.3" loop="false"><track gate="1">C4 - E4 . G4 - - -</track></music>)", true},
        {"a one-shot that ends inside its pattern",
         R"(<music tempo="60" steps="16" loop="false"><track>C4 . . .</track></music>)", true},
        {"a loop whose last note rings past its end",
         R"(<music tempo="200" loop="true"><track gate="0"><layer wave="saw" length="0.5"/></track>
            <track>. . . A5</track></music>)",
         true},
        {"a set length longer than every track", R"(<music steps="37" tempo="97"><track>A4 . x</track></music>)", true},
        {"no notes at all", R"(<music tempo="90" loop="false"></music>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        for (int rate : {8000, 44100}) {
            SCOPED_TRACE(rate);
            if (c.music) {
                std::optional<MusicPattern> m = parseMusicPattern(c.xml, error);
                // Stops the test with the parser's message, because the next line dereferences the
                // optional.
                ASSERT_TRUE(m) << error;
                EXPECT_EQ(musicFrames(*m, rate), renderMusic("t", *m, rate)->samples.size());
            } else {
                std::optional<SoundParams> p = parseSoundParams(c.xml, error);
                ASSERT_TRUE(p) << error;
                EXPECT_EQ(soundFrames(*p, rate), renderSound("t", *p, rate)->samples.size());
            }
        }
    }
    // Values no file can hold, clamped as the render clamps them.
    SoundParams wild;
    // These are set on the struct directly, as NaN, a negative delay and infinity aren't meant to
    // come from a file. The test fixes only that both sides treat them alike, not what they are
    // clamped to.
    wild.length = std::nan("");
    wild.delay = -3;
    wild.layers.emplace_back().length = 1e9;
    // back() is still the layer with the huge length here; the layer with the infinite delay is
    // added after it.
    wild.layers.back().delay = 0.5;
    wild.layers.emplace_back().delay = std::numeric_limits<double>::infinity();
    EXPECT_EQ(soundFrames(wild, 8000), renderSound("wild", wild, 8000)->samples.size());
    EXPECT_EQ(soundFrames(wild, 1), renderSound("wild", wild, 1)->samples.size()) << "the rate is clamped too";
    // The half-frame case is one where the end of the clip is not the rounded sum of its longest voice.
    std::string error;
    // The first layer starts at 0.0001875 * 8000 = 1.5 frames and lasts 81.5. Rounded apart they
    // give 2 + 82 = 84 frames, while the sum in seconds gives 83. The second layer does the same
    // with 25.5 and 57.5. A length computed from the total in seconds would be one frame short,
    // which is what the next check shows.
    const SoundParams halves = *parseSoundParams(cases[2].xml, error);
    EXPECT_NE(soundFrames(halves, 8000), static_cast<std::size_t>(std::llround(halves.totalLength() * 8000)));
}

// The sound library is state shared by the whole process, so each test sets the worker count and
// the file, and TearDown() puts both back for whatever runs next.
class ClipLengthLibraryTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from writing to each other's
    // file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("gh_clip_length_" + std::to_string(::getpid()) + ".xml");
    // With 0 workers the tests move the rendering on by their own calls. One test needs a clip to
    // stay half done between two steps.
    void SetUp() override { setSoundLibraryWorkers(0); }
    void TearDown() override {
        setSoundLibraryWorkers(-1);
        std::filesystem::remove(file);
        setSoundLibraryFile(kGameSounds);
        // The errors are taken and dropped after the last file change, so none is left for a later
        // test to find.
        takeSoundLibraryErrors();
    }
};

TEST_F(ClipLengthLibraryTest, TheLibraryKnowsEveryLengthWithoutRenderingAndTheClipsAgree) {
    setSoundLibraryFile(kGameSounds);
    const std::vector<std::string> names = soundLibraryNames();
    ASSERT_GE(names.size(), 20u);
    std::vector<ClipLength> lengths;
    // Measuring, checking and fetching are three separate passes. Fetching a clip renders it, so a
    // single loop could not show that measuring alone leaves every sound unrendered.
    for (const std::string& name : names) lengths.push_back(soundLibraryLength(name));
    for (const std::string& name : names) EXPECT_FALSE(soundLibraryReady(name)) << name << ": measuring renders nothing";
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const AudioClipPtr clip = soundLibraryClip(names[i]);
        ASSERT_TRUE(clip);
        EXPECT_EQ(lengths[i].frames, clip->samples.size());
        EXPECT_EQ(lengths[i].sampleRate, clip->sampleRate);
        EXPECT_EQ(soundLibraryLength(names[i]).frames, clip->samples.size()) << "and again once rendered";
    }
    // An unknown name gives a length of zero frames.
    EXPECT_EQ(soundLibraryLength("absent").frames, 0u);
}

// Starts a clip, stops after one step, asks for its length and then finishes it. The result must
// match a render done in one go, in its samples as well as its length, so the question must not
// disturb the half-made clip.
TEST_F(ClipLengthLibraryTest, ALengthAskedForMidStepsLeavesTheStepsToFinishTheSameClip) {
    const std::string tracks = R"(<track gate="0"><layer length="0.7"/></track><track>A4 C5 E5 A5</track>)";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // library is pointed at it.
    std::ofstream(file) << R"(<sounds><music name="tune" tempo="240" loop="false">)" << tracks << "</music></sounds>";
    setSoundLibraryFile(file.string());
    ASSERT_TRUE(soundLibraryWant("tune"));
    soundLibraryStep(0);  // one note
    const ClipLength length = soundLibraryLength("tune");
    while (soundLibraryStep(0)) {
    }
    std::string error;
    const AudioClipPtr whole =
        renderMusic("tune", *parseMusicPattern(R"(<music tempo="240" loop="false">)" + tracks + "</music>", error));
    EXPECT_EQ(length.frames, whole->samples.size());
    EXPECT_EQ(soundLibraryClip("tune")->samples, whole->samples);
}

// Two voices of the same length, one of the clip and one unheard, through the same calls: after each
// they are at the same position (exactly) and in the same state.
TEST(UnheardVoice, RunsAsTheVoiceOfItsClip) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 44100;
    // 44100 * 3 / 2 + 7 = 66157 frames. The odd seven keep the end of the clip off a round time.
    clip->samples.assign(44100 * 3 / 2 + 7, 0.25f);  // 1.5 s and a few frames
    // A plain function pointer suffices as the lambdas capture nothing, and it makes both mixers
    // get exactly the same call.
    struct Step {
        const char* what;
        void (*apply)(AudioMixer&, AudioMixer::VoiceId);
    };
    // The order matters, since each step starts from the state left by the one before. From 1.3 s,
    // 25 frames of 1/60 s lead to about 1.717 s, past the end at about 1.5002 s: there a loop has
    // to wrap and a one-shot has to end. The last two steps then act on a one-shot that is already
    // over.
    const Step steps[] = {
        {"a frame", [](AudioMixer& m, AudioMixer::VoiceId) { m.advance(1.0 / 60); }},
        {"half a second", [](AudioMixer& m, AudioMixer::VoiceId) { m.advance(0.5); }},
        {"paused", [](AudioMixer& m, AudioMixer::VoiceId v) { m.pause(v); }},
        {"a second paused", [](AudioMixer& m, AudioMixer::VoiceId) { m.advance(1.0); }},
        {"resumed", [](AudioMixer& m, AudioMixer::VoiceId v) { m.resume(v); }},
        {"moved to 1.3 s", [](AudioMixer& m, AudioMixer::VoiceId v) { m.setPosition(v, 1.3); }},
        {"many frames", [](AudioMixer& m, AudioMixer::VoiceId) {
             for (int i = 0; i < 25; ++i) m.advance(1.0 / 60);
         }},
        {"moved past the end", [](AudioMixer& m, AudioMixer::VoiceId v) { m.setPosition(v, 1.6); }},
        {"another second", [](AudioMixer& m, AudioMixer::VoiceId) { m.advance(1.0); }},
    };
    for (bool loop : {false, true}) {
        // 1.55 lies beyond the clip's end. Whatever play() answers for it, playUnheard() has to
        // answer the same, and the steps then run even if neither mixer gave a voice.
        for (double from : {0.0, 0.2, 1.55}) {
            SCOPED_TRACE(std::string(loop ? "looping" : "one-shot") + " from " + std::to_string(from));
            AudioMixer heard, unheard;
            const AudioMixer::VoiceId a = heard.play(clip, 0.8f, loop, from);
            const AudioMixer::VoiceId b = unheard.playUnheard(clip->samples.size(), clip->sampleRate, 0.8f, loop, from);
            ASSERT_EQ(a == AudioMixer::kNoVoice, b == AudioMixer::kNoVoice);
            for (const Step& s : steps) {
                SCOPED_TRACE(s.what);
                s.apply(heard, a);
                s.apply(unheard, b);
                EXPECT_EQ(heard.isPlaying(a), unheard.isPlaying(b));
                EXPECT_EQ(heard.isPaused(a), unheard.isPaused(b));
                EXPECT_EQ(heard.position(a), unheard.position(b));
                EXPECT_EQ(heard.volume(a), unheard.volume(b));
                EXPECT_EQ(heard.voiceCount(), unheard.voiceCount());
            }
        }
    }
    AudioMixer m;
    EXPECT_EQ(m.playUnheard(0, 44100, 1, false), AudioMixer::kNoVoice) << "an empty clip plays nothing";
    // A rate of zero is refused too, even for a loop.
    EXPECT_EQ(m.playUnheard(100, 0, 1, true), AudioMixer::kNoVoice);
}

TEST(UnheardVoice, TheDeviceClockMovesItOnInSilenceAndEndsIt) {
    AudioMixer mixer;
    // 1000 frames at 1000 frames a second.
    const AudioMixer::VoiceId v = mixer.playUnheard(1000, 1000, 1.f, false);  // one second
    // Two channels for 4410 frames. The 7s make sure that mix() writes the silence itself: a
    // buffer left untouched would fail the check.
    std::vector<float> out(2 * 4410, 7.f);
    mixer.mix(out.data(), 4410, 44100);  // 0.1 s
    for (float s : out) ASSERT_EQ(s, 0.f);
    EXPECT_NEAR(mixer.position(v), 0.1, 1e-9);
    mixer.stop(v);  // nothing to fade out
    mixer.mix(out.data(), 4410, 44100);
    for (float s : out) ASSERT_EQ(s, 0.f);
    const AudioMixer::VoiceId w = mixer.playUnheard(1000, 1000, 1.f, false);
    // Eleven blocks of 0.1 s make 1.1 s, clear of the one-second mark, so rounding in the position
    // can't decide the result.
    for (int i = 0; i < 11; ++i) mixer.mix(out.data(), 4410, 44100);
    EXPECT_FALSE(mixer.isPlaying(w)) << "ended at the end of its second";
    EXPECT_EQ(mixer.voiceCount(), 0);
}

}  // namespace
}  // namespace gh
