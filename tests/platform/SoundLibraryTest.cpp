/*
 * Checks the way from sound XML to rendered clips: single sounds, music patterns and whole
 * libraries are parsed from text, then clips are rendered on demand from a library file, and last
 * the game's own sound data is tested. Parsers report problems through an error text or list, and
 * one bad value does not stop the rest from being read. The library functions share one current
 * file and one store of pending errors across the process, so the fixtures set the file and empty
 * the store around their tests. The last tests read real data, so editing that data can make them
 * fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>

#include <unistd.h>

#include "platform/audio/Synth.h"

namespace gh {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Joins the messages into one text. An empty list gives an empty string, so comparing the result
// with "" prints every unexpected message when it fails.
std::string allOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(SoundParse, ReadsEveryVoiceAttribute) {
    std::string error;
    // The attributes cover the forms a value can take: words, numbers, note names, a list with a
    // negative fraction, a flag and a whole number.
    auto p = parseSoundParams(R"(<sound name="s" wave="triangle" attack="0.01" decay="0.2" sustain="0.3"
        release="0.4" length="0.9" startNote="A5" endFreq="220" vibratoDepth="0.5" vibratoRate="6" duty="0.3"
        volume="0.6" arpeggio="0 4 -7.5" arpeggioStep="0.05" arpeggioLoop="true" filter="bandpass"
        cutoffStart="300" cutoffEnd="3000" resonance="2" delay="0.1" seed="7" transpose="-12" gain="2"/>)",
                                error);
    ASSERT_TRUE(p);
    EXPECT_EQ(error, "");
    EXPECT_EQ(p->wave, Waveform::Triangle);
    EXPECT_DOUBLE_EQ(p->attack, 0.01);
    EXPECT_DOUBLE_EQ(p->decay, 0.2);
    EXPECT_DOUBLE_EQ(p->sustain, 0.3);
    EXPECT_DOUBLE_EQ(p->release, 0.4);
    EXPECT_DOUBLE_EQ(p->length, 0.9);
    // A5 lies one octave above A4 at 440 Hz, hence 880. A note name and a plain frequency can be
    // mixed for the two ends of a sweep.
    EXPECT_DOUBLE_EQ(p->startFreq, 880);
    EXPECT_DOUBLE_EQ(p->endFreq, 220);
    EXPECT_DOUBLE_EQ(p->vibratoDepth, 0.5);
    EXPECT_DOUBLE_EQ(p->vibratoRate, 6);
    EXPECT_DOUBLE_EQ(p->duty, 0.3);
    EXPECT_DOUBLE_EQ(p->volume, 0.6);
    EXPECT_EQ(p->arpeggio, (std::vector<double>{0, 4, -7.5}));
    EXPECT_DOUBLE_EQ(p->arpeggioStep, 0.05);
    EXPECT_TRUE(p->arpeggioLoop);
    EXPECT_EQ(p->filter, FilterMode::BandPass);
    EXPECT_DOUBLE_EQ(p->cutoffStart, 300);
    EXPECT_DOUBLE_EQ(p->cutoffEnd, 3000);
    EXPECT_DOUBLE_EQ(p->resonance, 2);
    EXPECT_DOUBLE_EQ(p->delay, 0.1);
    EXPECT_EQ(p->seed, 7u);
    EXPECT_DOUBLE_EQ(p->transpose, -12);
    EXPECT_DOUBLE_EQ(p->gain, 2);

    // The short attributes freq and cutoff set both ends at once, which gives a steady pitch and a
    // steady filter instead of a sweep.
    auto both = parseSoundParams(R"(<sound freq="300" cutoff="900"/>)", error);
    ASSERT_TRUE(both);
    EXPECT_DOUBLE_EQ(both->startFreq, 300);
    EXPECT_DOUBLE_EQ(both->endFreq, 300);
    EXPECT_DOUBLE_EQ(both->cutoffStart, 900);
    EXPECT_DOUBLE_EQ(both->cutoffEnd, 900);
}

TEST(SoundParse, NamesEachBadValueAndKeepsItsDefault) {
    struct Case {
        std::string xml;
        std::string message;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"(<sound name="s" duty="wide"/>)", "line 1: s: duty: not a number: 'wide'"},
             {R"(<sound duty="0.99"/>)", "duty: outside 0.05..0.95: '0.99'"},
             {R"(<sound duty="0.4x"/>)", "duty: not a number: '0.4x'"},
             {R"(<sound duty="nan"/>)", "duty: not a number: 'nan'"},
             {R"(<sound wave="organ"/>)", "wave: not sine, square, triangle, saw or noise: 'organ'"},
             {R"(<sound filter="comb"/>)", "filter: not none, lowpass, highpass or bandpass: 'comb'"},
             {R"(<sound note="H2"/>)", "note: not a note: 'H2'"},
             {R"(<sound arpeggio="0 four"/>)", "arpeggio: not semitones -48..48: 'four'"},
             {R"(<sound arpeggioLoop="yes"/>)", "arpeggioLoop: not true or false: 'yes'"},
             {R"(<sound seed="1.5"/>)", "seed: not a whole number: '1.5'"},
             {R"(<sound colour="red"/>)", "unknown attribute 'colour'"},
             {R"(<sound instrument="piano"/>)", "unknown instrument 'piano'"},
             {"<sound>\n\n  <layer dutty=\"1\"/></sound>", "line 3: unknown attribute 'dutty'"},
             {R"(<sound><voice/></sound>)", "unexpected <voice> in <sound>"},
         }) {
        SCOPED_TRACE(c.xml);
        std::string error;
        auto p = parseSoundParams(c.xml, error);
        // A bad attribute still gives a usable sound; only the error text shows that something was
        // wrong.
        ASSERT_TRUE(p);
        EXPECT_TRUE(contains(error, c.message)) << error;
        // No row holds a valid duty, wave or note, so the same three defaults must be left in all
        // of them: 0.5, square and 440 Hz.
        forEachVoice(*p, [](SoundParams& v) {
            EXPECT_DOUBLE_EQ(v.duty, 0.5);
            EXPECT_EQ(v.wave, Waveform::Square);
            EXPECT_DOUBLE_EQ(v.startFreq, 440);
        });
    }
}

TEST(SoundParse, RefusesWhatIsNotASound) {
    // Without a readable sound element there is nothing to fall back on, so here the result itself
    // is empty. A caller can thus tell a refused text from a sound with a bad value.
    for (const char* xml : {"", "<sound", "<music/>", "not xml at all"}) {
        SCOPED_TRACE(xml);
        std::string error;
        EXPECT_FALSE(parseSoundParams(xml, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SoundParse, LayersTakeTheSoundAttributesAsDefaults) {
    std::string error;
    auto p = parseSoundParams(R"(<sound wave="triangle" volume="0.25" length="0.3">
        <layer note="C5"/>
        <layer note="E5" delay="0.1" volume="0.2"/>
      </sound>)",
                              error);
    ASSERT_TRUE(p);
    EXPECT_EQ(error, "");
    EXPECT_EQ(p->volume, 0);  // the carrier does not sound itself
    ASSERT_EQ(p->layers.size(), 2u);
    EXPECT_EQ(p->layers[0].wave, Waveform::Triangle);
    // A layer that is silent about an attribute takes it from the sound, here 0.25. The second
    // layer gives its own volume, and 0.2 wins over the inherited value.
    EXPECT_DOUBLE_EQ(p->layers[0].volume, 0.25);
    // Notes are equally tempered from A4 at 440 Hz: C5 is 3 semitones up, 440 * 2^(3/12) =
    // 523.251, and E5 is 7 up, 659.255.
    EXPECT_NEAR(p->layers[0].startFreq, 523.251, 1e-3);
    EXPECT_NEAR(p->layers[1].endFreq, 659.255, 1e-3);
    EXPECT_DOUBLE_EQ(p->layers[1].delay, 0.1);
    EXPECT_DOUBLE_EQ(p->layers[1].volume, 0.2);
    // The total is the latest end of any layer. The first ends at 0.3 s; the second starts at 0.1
    // s and lasts the inherited 0.3 s, so it ends at 0.4 s.
    EXPECT_DOUBLE_EQ(p->totalLength(), 0.4);
}

TEST(SoundParse, ReadsAMusicPattern) {
    std::string error;
    auto m = parseMusicPattern(R"(<music name="m" tempo="100" stepsPerBeat="2" steps="6" swing="0.2" loop="false"
        volume="0.7">
        <track name="lead" wave="saw" gate="0.5"> A4 - . x | C5 </track>
        <track name="drum" length="0.1"><layer wave="noise"/><layer wave="sine"/> x . </track>
      </music>)",
                               error);
    ASSERT_TRUE(m);
    EXPECT_EQ(error, "");
    EXPECT_DOUBLE_EQ(m->tempo, 100);
    EXPECT_EQ(m->stepsPerBeat, 2);
    // The step count comes from the attribute and not from the tracks, the longer of which has
    // only five entries.
    EXPECT_EQ(m->steps, 6);
    EXPECT_DOUBLE_EQ(m->swing, 0.2);
    EXPECT_FALSE(m->loop);
    EXPECT_DOUBLE_EQ(m->volume, 0.7);
    ASSERT_EQ(m->tracks.size(), 2u);
    EXPECT_EQ(m->tracks[0].name, "lead");
    EXPECT_EQ(m->tracks[0].instrument.wave, Waveform::Saw);
    EXPECT_DOUBLE_EQ(m->tracks[0].gate, 0.5);
    // Notes are semitone numbers with A4 at 69, so C5 is 72. A dash holds, a dot rests and x plays
    // 69. The bar only separates and takes no step, so the six marks give five entries.
    EXPECT_EQ(m->tracks[0].notes, (std::vector<int>{69, kHold, kRest, 69, 72}));
    EXPECT_EQ(m->tracks[1].notes, (std::vector<int>{69, kRest}));
    ASSERT_EQ(m->tracks[1].instrument.layers.size(), 2u);
    // The length was set on the track, and it reaches the layers just as the attributes of a sound
    // do.
    EXPECT_DOUBLE_EQ(m->tracks[1].instrument.layers[1].length, 0.1);

    for (const auto& [xml, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {R"(<music tempo="fast"/>)", "tempo: not a number: 'fast'"},
             {R"(<music stepsPerBeat="2.5"/>)", "stepsPerBeat: not a whole number 1..16: '2.5'"},
             {R"(<music loop="sometimes"/>)", "loop: not true or false"},
             {R"(<music><track name="t">C4 Z9</track></music>)", "m/t: notes: not a note: 'Z9'"},
             {R"(<music><beat/></music>)", "unexpected <beat> in <music>"},
         }) {
        SCOPED_TRACE(xml);
        // The text <music is six characters long, so the name lands directly behind it, as in
        // <music name="m" tempo="fast"/>. The name is needed because the message for a bad note
        // begins with music and track, m/t.
        std::string withName = std::string(xml).insert(6, " name=\"m\"");
        auto bad = parseMusicPattern(withName, error);
        ASSERT_TRUE(bad);
        EXPECT_TRUE(contains(error, message)) << error;
    }
}

TEST(SoundLibraryParse, InstrumentsAreTransposedShiftedAndSetAsAWhole) {
    std::vector<std::string> errors;
    auto defs = parseSoundLibrary(R"(<sounds>
        <instrument name="bell" wave="sine">
          <layer volume="0.3"/>
          <layer freq="880" volume="0.1" length="0.5"/>
        </instrument>
        <sound name="ding" instrument="bell" note="A5" delay="0.2" length="0.3" gain="0.5"/>
        <music name="tune"><track instrument="bell" decay="0.05">A4 C5</track></music>
      </sounds>)",
                                  "s.xml", errors);
    EXPECT_EQ(allOf(errors), "");
    // The file has three elements but gives two definitions: an instrument is only a template for
    // the others and is no sound of its own.
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].name, "ding");
    SoundParams ding = std::get<SoundParams>(defs[0].definition);
    // The bell's base pitch is the default 440 Hz. Asking for A5 at 880 Hz is stored as a shift of
    // 12 semitones for the whole instrument, so the frequencies of the layers are left as written.
    EXPECT_DOUBLE_EQ(ding.transpose, 12);
    EXPECT_DOUBLE_EQ(ding.gain, 0.5);
    ASSERT_EQ(ding.layers.size(), 2u);
    EXPECT_DOUBLE_EQ(ding.layers[0].startFreq, 440);  // the octave between the layers stays
    EXPECT_DOUBLE_EQ(ding.layers[1].startFreq, 880);
    EXPECT_DOUBLE_EQ(ding.layers[0].volume, 0.3);     // and so does their balance
    EXPECT_DOUBLE_EQ(ding.layers[1].volume, 0.1);
    // Delay and length apply to the voices alike, so the 0.3 s given by the sound also replaces
    // the 0.5 s that the second layer had set for itself.
    forEachVoice(ding, [](SoundParams& v) {
        EXPECT_DOUBLE_EQ(v.delay, 0.2);
        EXPECT_DOUBLE_EQ(v.length, 0.3);
    });
    const MusicPattern& tune = std::get<MusicPattern>(defs[1].definition);
    ASSERT_EQ(tune.tracks.size(), 1u);
    // This is a copy because the pattern is const, while the check takes each voice by mutable
    // reference.
    SoundParams instrument = tune.tracks[0].instrument;
    forEachVoice(instrument, [](SoundParams& v) { EXPECT_DOUBLE_EQ(v.decay, 0.05); });
}

TEST(SoundLibraryParse, ReportsFileLineAndNameAndKeepsTheRest) {
    std::vector<std::string> errors;
    auto defs = parseSoundLibrary("<sounds>\n"
                                  "  <sound name=\"a\" volume=\"2\"/>\n"
                                  "  <sound name=\"a\"/>\n"
                                  "  <noise name=\"n\"/>\n"
                                  "  <sound/>\n"
                                  "  <music name=\"b\"><track>C4 ?</track></music>\n"
                                  "  <sound name=\"c\" wave=\"sine\"/>\n"
                                  "</sounds>\n",
                                  "s.xml", errors);
    std::vector<std::string> names;
    for (const SoundDefinition& d : defs) names.push_back(d.name);
    // The first a survives its bad volume and b its bad note, while the second a, the unknown
    // element and the sound without a name are dropped.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    const std::string all = allOf(errors);
    for (const char* expected : {"s.xml:2: a: volume: outside 0..1: '2'", "s.xml:3: a: defined twice",
                                 "s.xml:4: unexpected <noise>", "s.xml:5: <sound> without a name",
                                 "s.xml:6: b: notes: not a note: '?'"}) {
        EXPECT_TRUE(contains(all, expected)) << expected << "\nin:\n" << all;
    }
    // The exact number shows that one mistake does not cause further messages.
    EXPECT_EQ(errors.size(), 5u) << all;

    // The list is emptied so that a message from the previous parse cannot satisfy the next check.
    errors.clear();
    // The inner sound is never closed, so the text is not well-formed. Nothing is salvaged from
    // it, unlike a readable file with single bad entries.
    EXPECT_TRUE(parseSoundLibrary("<sounds><sound name='x'></sounds>", "s.xml", errors).empty());
    EXPECT_TRUE(contains(allOf(errors), "s.xml:1: not XML")) << allOf(errors);
    errors.clear();
    EXPECT_TRUE(parseSoundLibrary("<effects/>", "s.xml", errors).empty());
    EXPECT_TRUE(contains(allOf(errors), "expected <sounds>")) << allOf(errors);
}

class SoundLibraryFileTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("gh_sounds_" + std::to_string(::getpid()) + ".xml");

    void write(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the library is pointed at it.
        std::ofstream(file) << text;
        setSoundLibraryFile(file.string());
    }
    void TearDown() override {
        std::filesystem::remove(file);
        // The current file is shared by the whole process, so it is set back to the game's own.
        // Emptying the error store afterwards keeps leftover problems out of the next test.
        setSoundLibraryFile(GH_SOURCE_DIR "/data/sounds/sounds.xml");
        takeSoundLibraryErrors();
    }
};

TEST_F(SoundLibraryFileTest, RendersOnFirstUseAndKeepsTheClip) {
    write(R"(<sounds><sound name="beep" length="0.2"/><music name="tune"><track>A4 C5</track></music>
             <sound name="oops" duty="7"/></sounds>)");
    // Names come in the order of the file, and oops is listed in spite of its bad duty.
    EXPECT_EQ(soundLibraryNames(), (std::vector<std::string>{"beep", "tune", "oops"}));
    auto errors = takeSoundLibraryErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The message starts with the file name without its folder. The second line of the text holds
    // oops, hence the 2.
    EXPECT_TRUE(contains(errors[0], file.filename().string() + ":2: oops: duty")) << errors[0];
    EXPECT_TRUE(takeSoundLibraryErrors().empty());  // each problem is handed out once

    AudioClipPtr beep = soundLibraryClip("beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name, "beep");
    EXPECT_EQ(beep->sampleRate, 44100);
    // 0.2 s at 44100 samples a second make 8820 samples.
    EXPECT_EQ(beep->samples.size(), 8820u);
    // The pointers are compared, not the contents: a second request has to return the clip that
    // was already rendered.
    EXPECT_EQ(soundLibraryClip("beep"), beep);
    ASSERT_TRUE(soundLibraryClip("tune"));
    // The track has two steps and the default tempo gives 0.125 s to each.
    EXPECT_DOUBLE_EQ(soundLibraryClip("tune")->length(), 0.25);
    EXPECT_EQ(soundLibraryClip("nothing"), nullptr);
}

TEST_F(SoundLibraryFileTest, AMissingFileIsReportedAndGivesNoSounds) {
    // Nothing has been written under this name. Setting a file that does not exist is no immediate
    // failure; it shows as an empty list, null clips and a pending error.
    setSoundLibraryFile(file.string() + ".absent");
    EXPECT_TRUE(soundLibraryNames().empty());
    EXPECT_EQ(soundLibraryClip("buttonClick"), nullptr);
    auto errors = takeSoundLibraryErrors();
    // Asking for the names and then for a clip must not report the missing file twice.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(contains(errors[0], "cannot read")) << errors[0];
}

// The game's own sound file.
class GameSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSoundLibraryFile(GH_SOURCE_DIR "/data/sounds/sounds.xml");
        // Problems are handed out only once, so they are taken here and kept for the test that
        // checks them.
        errors = takeSoundLibraryErrors();
    }
    std::vector<std::string> errors;

    // These names are matched exactly, including their capitals and odd spellings. A name missing
    // from the data file fails a test, but a sound that is only in the file goes unnoticed.
    static constexpr const char* kNames[] = {
        "buttonClick", "menuMusic", "gameplayMusic", "Ingredient", "WrongIngredient", "SideFood",
        "CustomerArrival", "CustomerMadDeparting", "CustomerMad", "CustomerHappyDeparting", "UnlockNewItem",
        "Coins", "NoMoney", "PowerUp", "Boost", "Win", "Lose", "TimeCountDown", "TipsCollect", "SpecialOffer",
        "WorldChosse", "LoadingArrival", "LoadingDeparting", "LockedItem"};
};

TEST_F(GameSoundsTest, ReadsWithoutProblemsAndHasEverySound) {
    EXPECT_EQ(allOf(errors), "");
    std::vector<std::string> names = soundLibraryNames();
    std::set<std::string> have(names.begin(), names.end());
    for (const char* name : kNames) EXPECT_TRUE(have.count(name)) << name;
}

TEST_F(GameSoundsTest, EverySoundRendersAudibleAndClean) {
    // Looping clips get a different check at their ends, because they are joined to themselves and
    // do not start and end in silence.
    const std::set<std::string> loops = {"menuMusic", "gameplayMusic", "TimeCountDown"};
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = soundLibraryClip(name);
        ASSERT_TRUE(clip);
        ASSERT_GT(clip->samples.size(), 100u);
        // The largest level and the largest jump between neighbouring samples; the jump is the
        // yardstick for the loop seam below.
        float peak = 0, step = 0;
        for (std::size_t i = 0; i < clip->samples.size(); ++i) {
            float s = clip->samples[i];
            // This has to come before the maximum is taken: comparisons with NaN are false, so
            // std::max would keep the old peak and the bad sample would slip through.
            ASSERT_TRUE(std::isfinite(s)) << "at frame " << i;
            peak = std::max(peak, std::fabs(s));
            if (i) step = std::max(step, std::fabs(s - clip->samples[i - 1]));
        }
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(peak, 0.1f);
        // When a loop repeats, the last sample is followed by the first, so this is the jump heard
        // at the join.
        const float seam = std::fabs(clip->samples.front() - clip->samples.back());
        if (loops.count(name)) {
            // The join may jump no further than the clip already does elsewhere, so it does not
            // stand out as a click.
            EXPECT_LE(seam, step);
        } else {
            // A clip that plays once goes from silence to its first sample and from its last back
            // to silence, so both must be close to zero to avoid a click.
            EXPECT_LT(std::fabs(clip->samples.front()), 0.01f);
            EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
            EXPECT_LT(clip->length(), 4.0);
        }
    }
}

TEST_F(GameSoundsTest, LoopsAreExactlyOnePassOfTheirPattern) {
    // The library only hands out rendered clips, so the file is parsed again here to get at the
    // pattern and its timing.
    std::ifstream in(GH_SOURCE_DIR "/data/sounds/sounds.xml");
    // The extra parentheses around the first argument are needed; without them the line would
    // declare a function instead of a string.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> problems;
    std::vector<SoundDefinition> defs = parseSoundLibrary(text, "sounds.xml", problems);
    struct Case {
        const char* name;
        double min, max;  // seconds
    };
    for (const Case& c : std::initializer_list<Case>{
             {"menuMusic", 8, 16}, {"gameplayMusic", 8, 16}, {"TimeCountDown", 10, 10}}) {
        SCOPED_TRACE(c.name);
        auto def = std::find_if(defs.begin(), defs.end(), [&](const SoundDefinition& d) { return d.name == c.name; });
        ASSERT_NE(def, defs.end());
        const MusicPattern* pattern = std::get_if<MusicPattern>(&def->definition);
        // The pointer is null if the name belongs to a plain sound, so a loop turned into a sound
        // element fails here.
        ASSERT_TRUE(pattern);
        EXPECT_TRUE(pattern->loop);
        AudioClipPtr clip = soundLibraryClip(c.name);
        ASSERT_TRUE(clip);
        // The clip must end with the pattern, without a tail for notes that still ring, or each
        // repeat would start late. The countdown of 10 s, for example, has to be 441000 samples.
        EXPECT_EQ(clip->samples.size(),
                  static_cast<std::size_t>(std::llround(pattern->patternSteps() * pattern->stepSeconds() * 44100)));
        // The small slack covers rounding; it matters for the countdown, whose lower and upper
        // bounds are both 10 s.
        EXPECT_GE(clip->length(), c.min - 1e-6);
        EXPECT_LE(clip->length(), c.max + 1e-6);
    }
}

}  // namespace
}  // namespace gh
