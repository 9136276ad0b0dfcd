/*
 * Renders short tones and tunes and measures the samples that come back: upward zero crossings
 * give the pitch, the highest absolute value in a time window gives the level or the end of a
 * note, and the first sample above a threshold gives the start. The tests begin with a plain tone,
 * wrap it in tracks and a pattern where a tune is needed, and then change the fields they are
 * about. The measuring helpers turn seconds into frames at one fixed rate, so they fit only clips
 * rendered at that rate. Note names are checked at the end as plain text.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace gh {
namespace {

// Has to equal the rate renderSound() and renderMusic() use when given none, because most tests
// leave it out and then measure with frameAt().
constexpr int kRate = 44100;

// Rounds to the nearest frame, so a product that falls a hair below a whole number does not come
// out one frame short.
std::size_t frameAt(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

// Upward zero crossings between two times: the pitch of a clean tone times the span.
int crossings(const AudioClip& clip, double from, double to) {
    int count = 0;
    // Starts at 1 at the earliest, because each turn looks at the sample before. Counting only
    // upward passes gives one per cycle, so 440 Hz over a second makes about 440; a cycle cut by
    // the edge of the window is why the tests allow 2 either way.
    for (std::size_t i = std::max<std::size_t>(1, frameAt(from)); i < frameAt(to) && i < clip.samples.size(); ++i)
        if (clip.samples[i - 1] < 0.f && clip.samples[i] >= 0.f) ++count;
    return count;
}

// The default end lies far past any clip here, and the clip's own length stops the loop. A window
// with no samples in it gives 0.
float peakOf(const AudioClip& clip, double from = 0, double to = 1e9) {
    float peak = 0;
    for (std::size_t i = frameAt(from); i < frameAt(to) && i < clip.samples.size(); ++i)
        peak = std::max(peak, std::fabs(clip.samples[i]));
    return peak;
}

// First frame at or after `from` that is not silent.
std::size_t onsetAfter(const AudioClip& clip, double from) {
    for (std::size_t i = frameAt(from); i < clip.samples.size(); ++i)
        if (std::fabs(clip.samples[i]) > 1e-4f) return i;
    // A clip with no sound after `from` gives its length, which is far from the expected onsets
    // and so fails the test.
    return clip.samples.size();
}

// Needed beside peakOf(): std::max keeps the old peak when the new value is NaN, so a peak alone
// would not show a broken sample.
bool allFinite(const AudioClip& clip) {
    for (float s : clip.samples)
        if (!std::isfinite(s)) return false;
    return true;
}

// A steady voice at half volume: no slide, no decay, full sustain, and 10 ms ramps at both ends.
// Whatever a test changes is then the only thing that shapes the sound.
SoundParams tone(Waveform wave, double freq, double length) {
    SoundParams p;
    p.wave = wave;
    p.startFreq = p.endFreq = freq;
    p.length = length;
    p.attack = 0.01;
    p.decay = 0;
    p.sustain = 1;
    p.release = 0.01;
    p.volume = 0.5;
    return p;
}

TEST(SynthRender, ClipLengthFollowsTheVoicesAndLayers) {
    struct Case {
        const char* what;
        double length, delay;
        std::vector<std::pair<double, double>> layers;  // length, delay
        double seconds;
    };
    // A clip lasts until its latest voice ends, counting delay plus length. In the third case the
    // layer ends at 0.4 + 0.2 = 0.6 s, after the main voice at 0.3 s; in the last one 0.0001 s is
    // raised to the 5 ms minimum.
    for (const Case& c : std::initializer_list<Case>{
             {"one voice", 0.3, 0, {}, 0.3},
             {"delayed voice", 0.3, 0.2, {}, 0.5},
             {"a layer ends last", 0.3, 0, {{0.2, 0.4}}, 0.6},
             {"the voice ends last", 1.0, 0, {{0.2, 0.1}, {0.1, 0.5}}, 1.0},
             {"shortest allowed", 0.0001, 0, {}, 0.005},
         }) {
        SCOPED_TRACE(c.what);
        SoundParams p = tone(Waveform::Sine, 440, c.length);
        p.delay = c.delay;
        for (auto [length, delay] : c.layers) {
            SoundParams layer = tone(Waveform::Square, 220, length);
            layer.delay = delay;
            p.layers.push_back(layer);
        }
        EXPECT_NEAR(p.totalLength(), c.seconds, 1e-12);
        for (int rate : {44100, 22050}) {
            auto clip = renderSound("x", p, rate);
            EXPECT_EQ(clip->sampleRate, rate);
            EXPECT_EQ(clip->samples.size(), static_cast<std::size_t>(std::llround(c.seconds * rate)));
        }
    }
}

TEST(SynthRender, PitchMatchesFrequencySlideArpeggioAndTranspose) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(wave));
        auto clip = renderSound("a", tone(wave, 440, 1.0));
        EXPECT_NEAR(crossings(*clip, 0, 1.0), 440, 2);
    }

    SoundParams slide = tone(Waveform::Sine, 200, 1.0);
    // The slide multiplies the frequency evenly over time: after 0.1 s it stands at 200 × 4^0.1,
    // about 230 Hz, which makes 21.5 cycles in that tenth. A straight line from 200 to 800 Hz
    // would make about 77 in the last tenth instead of 74.7.
    slide.endFreq = 800;
    auto slid = renderSound("slide", slide);
    EXPECT_NEAR(crossings(*slid, 0.0, 0.1), 21.5, 2);  // 200 Hz rising to 230 Hz
    EXPECT_NEAR(crossings(*slid, 0.9, 1.0), 74.7, 2);  // 696 Hz rising to 800 Hz

    SoundParams arp = tone(Waveform::Sine, 220, 0.5);
    // Offsets are in semitones: a quarter second at 220 Hz gives 55 crossings, and the same time
    // an octave up at 440 Hz gives 110.
    arp.arpeggio = {0, 12};
    arp.arpeggioStep = 0.25;
    auto arped = renderSound("arp", arp);
    EXPECT_NEAR(crossings(*arped, 0.0, 0.25), 55, 2);
    EXPECT_NEAR(crossings(*arped, 0.25, 0.5), 110, 2);

    arp.arpeggioLoop = true;
    // Four steps now fit in the half second: 220, 440, 220, 440 Hz. The window measured is the
    // third, where 0.125 s at 220 Hz makes 27.5 cycles; an octave higher it would be 55.
    arp.arpeggioStep = 0.125;
    auto looped = renderSound("arp loop", arp);
    EXPECT_NEAR(crossings(*looped, 0.25, 0.375), 27.5, 2);  // back to the first step

    SoundParams up = tone(Waveform::Sine, 440, 0.5);
    // Twelve semitones double 440 Hz to 880 Hz, so half a second holds 440 cycles.
    up.transpose = 12;
    EXPECT_NEAR(crossings(*renderSound("octave", up), 0, 0.5), 440, 2);
}

TEST(SynthRender, EveryVoiceStartsAndEndsInSilence) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw, Waveform::Noise}) {
        SCOPED_TRACE(static_cast<int>(wave));
        SoundParams p = tone(wave, 1000, 0.2);
        // No ramps are asked for, yet the edges must be near silence: the renderer has to add its
        // own, or a square wave at full volume would start and stop with a click.
        p.attack = 0;
        p.release = 0;
        p.volume = 1;
        auto clip = renderSound("edges", p);
        EXPECT_LT(std::fabs(clip->samples.front()), 0.01f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
        // A clip that is silent throughout would pass both edge checks, so the middle has to be
        // loud.
        EXPECT_GT(peakOf(*clip), 0.5f);
    }
}

TEST(SynthRender, EnvelopeShapesTheLevel) {
    SoundParams p = tone(Waveform::Sine, 500, 1.0);
    p.volume = 0.8;
    p.attack = 0.1;
    p.decay = 0.2;
    p.sustain = 0.5;
    p.release = 0.3;
    auto clip = renderSound("adsr", p);
    // At 500 Hz a cycle takes 2 ms, so each window holds several crests and its peak follows the
    // envelope. At 0.05 s the 0.1 s attack is half done: 0.5 × 0.8 = 0.4.
    EXPECT_NEAR(peakOf(*clip, 0.0, 0.05), 0.4, 0.02);   // halfway up the attack
    EXPECT_NEAR(peakOf(*clip, 0.09, 0.11), 0.8, 0.02);  // the top
    EXPECT_NEAR(peakOf(*clip, 0.4, 0.7), 0.4, 0.02);    // sustain level × volume
    // The release runs from 0.7 s to 1.0 s. On a straight line the level at 0.95 s would still be
    // 0.4 × 0.05 / 0.3, about 0.067, so this bound also asks for a fall that is steep at first.
    EXPECT_LT(peakOf(*clip, 0.95, 1.0), 0.02);          // nearly released

    // A release that comes during the attack starts from the level reached, like a key let go.
    SoundParams early = tone(Waveform::Sine, 500, 0.5);
    early.volume = 1;
    // The attack would take a second, but the release starts at 0.5 - 0.1 = 0.4 s, when the level
    // has reached 0.4. Jumping to full level first would give a peak near 1.
    early.attack = 1.0;
    early.release = 0.1;
    EXPECT_NEAR(peakOf(*renderSound("early", early)), 0.4, 0.02);
}

TEST(SynthRender, StaysFiniteAndBelowFullScaleForAnyParameters) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        SoundParams p;
    };
    // The main voice at 1 and eight layers at 0.5 can add up to 5 before the gain, far over full
    // scale. The slightly different pitches make the crests drift into line.
    auto loudStack = [] {
        SoundParams p = tone(Waveform::Square, 110, 0.3);
        p.volume = 1;
        p.gain = 4;
        for (int i = 0; i < 8; ++i) p.layers.push_back(tone(Waveform::Saw, 111 + i, 0.3));
        return p;
    };
    // The cutoff sweeps from 20 Hz to 30000 Hz, past half the sample rate, with a strong
    // resonance: the range where a filter easily runs away.
    auto resonant = [](FilterMode mode) {
        SoundParams p = tone(Waveform::Noise, 40000, 0.3);
        p.volume = 1;
        p.filter = mode;
        p.cutoffStart = 20;
        p.cutoffEnd = 30000;
        p.resonance = 20;
        return p;
    };
    // Apart from the filter mode, each value set here is NaN, infinite, negative, huge or zero.
    // The renderer still has to return a clip with samples in it, not an empty one.
    auto broken = [=] {
        SoundParams p;
        p.length = nan;
        p.attack = -1;
        p.release = inf;
        p.startFreq = nan;
        p.endFreq = -5;
        p.volume = inf;
        p.duty = nan;
        p.vibratoDepth = 1e9;
        p.vibratoRate = nan;
        p.arpeggio = {nan, 1e6};
        p.arpeggioStep = 0;
        p.cutoffStart = nan;
        p.filter = FilterMode::LowPass;
        p.resonance = 0;
        p.delay = -3;
        p.transpose = nan;
        p.gain = nan;
        return p;
    };
    auto ultrasonic = [] {
        // 30000 Hz is above 22050 Hz, half the sample rate, so the wave moves more than half a
        // cycle per sample at the start.
        SoundParams p = tone(Waveform::Saw, 30000, 0.2);
        p.endFreq = 1;
        p.vibratoDepth = 24;
        p.vibratoRate = 50;
        p.volume = 1;
        return p;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"many loud layers", loudStack()},
             {"resonant low-pass sweep", resonant(FilterMode::LowPass)},
             {"resonant high-pass sweep", resonant(FilterMode::HighPass)},
             {"resonant band-pass sweep", resonant(FilterMode::BandPass)},
             {"nonsense values", broken()},
             {"beyond hearing", ultrasonic()},
         }) {
        SCOPED_TRACE(c.what);
        auto clip = renderSound(c.what, c.p);
        // An empty clip would pass the two checks below without testing anything.
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_TRUE(allFinite(*clip));
        EXPECT_LE(peakOf(*clip), 1.f);
    }
}

TEST(SynthRender, IsDeterministicAndNoiseFollowsItsSeed) {
    SoundParams p = tone(Waveform::Noise, 40000, 0.1);
    auto a = renderSound("a", p);
    auto b = renderSound("b", p);
    // Exact equality, and under different names: the name of a clip must not influence its noise.
    EXPECT_EQ(a->samples, b->samples);
    p.seed = 99;
    EXPECT_NE(renderSound("c", p)->samples, a->samples);
}

// A gate of 0 keeps the instrument's own length; above 0 it sets the length as a share of the
// steps the note is held. Notes are MIDI numbers, with the negative kRest and kHold between them.
MusicTrack trackOf(SoundParams instrument, std::vector<int> notes, double gate = 0) {
    MusicTrack t;
    t.instrument = std::move(instrument);
    t.notes = std::move(notes);
    t.gate = gate;
    return t;
}

// 120 bpm, four steps a beat: 0.125 s a step.
MusicPattern patternOf(std::vector<MusicTrack> tracks, int steps = 0) {
    MusicPattern m;
    m.tempo = 120;
    m.stepsPerBeat = 4;
    // 0 leaves the length to the longest track.
    m.steps = steps;
    m.tracks = std::move(tracks);
    return m;
}

TEST(SynthMusic, OneLoopLastsItsSteps) {
    MusicPattern m = patternOf({trackOf(tone(Waveform::Sine, 440, 0.1), {69, kRest, 69, kRest}),
                                trackOf(tone(Waveform::Sine, 440, 0.1), std::vector<int>(12, kRest))});
    EXPECT_DOUBLE_EQ(m.stepSeconds(), 0.125);
    // The longer track decides, even though it holds nothing but rests: 12 steps × 0.125 s = 1.5
    // s. A set count of 16 below stretches the loop past both tracks, to 2 s.
    EXPECT_EQ(m.patternSteps(), 12);
    EXPECT_EQ(renderMusic("m", m)->samples.size(), frameAt(1.5));
    m.steps = 16;
    EXPECT_EQ(renderMusic("m", m)->samples.size(), frameAt(2.0));
}

TEST(SynthMusic, LoopPointIsSeamless) {
    // A note on the last step rings for two steps: past the end of the loop, where 330 Hz is at the
    // crest of its wave.
    SoundParams ring = tone(Waveform::Sine, 330, 0.25);
    // The last note starts at 7 × 0.125 = 0.875 s and ends at 1.125 s, so its second half has to
    // be mixed onto the start of the 1 s loop.
    MusicPattern m = patternOf({trackOf(ring, {69, kRest, kRest, kRest, kRest, kRest, kRest, 69})});
    auto clip = renderMusic("loop", m);
    // The largest jump between neighbouring samples inside the clip. The step from the last sample
    // to the first must not exceed it, as it would if the ringing tail were cut off.
    float interior = 0;
    for (std::size_t i = 1; i < clip->samples.size(); ++i)
        interior = std::max(interior, std::fabs(clip->samples[i] - clip->samples[i - 1]));
    const float seam = std::fabs(clip->samples.front() - clip->samples.back());
    EXPECT_LE(seam, interior);
    EXPECT_GT(std::fabs(clip->samples.back()), 0.05f);  // the seam really is inside a sounding note

    m.loop = false;
    auto once = renderMusic("once", m);
    // Played once, the clip grows to hold the whole last note instead of wrapping it, so it is
    // longer than the eight steps.
    EXPECT_EQ(once->samples.size(), frameAt(0.875 + 0.25));
    EXPECT_LT(std::fabs(once->samples.back()), 0.01f);
    EXPECT_LT(std::fabs(once->samples.front()), 0.01f);
}

TEST(SynthMusic, NotesLandOnTheirSteps) {
    SoundParams click = tone(Waveform::Square, 440, 0.05);
    click.attack = 0.001;
    click.release = 0.005;
    struct Case {
        const char* what;
        std::vector<int> notes;
        int steps;
        double swing;
        double from;      // search the onset after this
        double expected;  // seconds
    };
    // Swing delays the second step by a share of a step: 0.125 + 0.4 × 0.125 = 0.175 s. The
    // four-step track in an eight-step pattern starts again at step 4, which is 0.5 s. Searches
    // from 0.06 s begin after the first click, which lasts 0.05 s.
    for (const Case& c : std::initializer_list<Case>{
             {"second step", {69, 69, 69, 69}, 0, 0, 0.06, 0.125},
             {"swing delays the second step", {69, 69, 69, 69}, 0, 0.4, 0.06, 0.175},
             {"swing leaves the third step", {kRest, kRest, 69, kRest}, 0, 0.4, 0.0, 0.25},
             {"a short track repeats", {69, kRest, kRest, kRest}, 8, 0, 0.06, 0.5},
         }) {
        SCOPED_TRACE(c.what);
        MusicPattern m = patternOf({trackOf(click, c.notes)}, c.steps);
        m.swing = c.swing;
        auto clip = renderMusic("steps", m);
        // Four frames are less than 0.1 ms, room for the first samples of the attack that are
        // still under the onset threshold.
        EXPECT_NEAR(static_cast<double>(onsetAfter(*clip, c.from)), c.expected * kRate, 4);
    }
}

TEST(SynthMusic, HoldsAndGateSetTheNoteLength) {
    SoundParams lead = tone(Waveform::Triangle, 440, 0.05);  // own length, overridden by the gate
    lead.release = 0.005;
    // One note and three holds make four steps, so a gate of 1 keeps it sounding for 0.5 s, and
    // the gate of 0.5 further down for 0.25 s.
    MusicPattern m = patternOf({trackOf(lead, {69, kHold, kHold, kHold, kRest, kRest, kRest, kRest}, 1.0)});
    auto held = renderMusic("held", m);
    EXPECT_GT(peakOf(*held, 0.4, 0.45), 0.3f);
    // Exactly zero rather than merely quiet: nothing of the voice may be left once the gate has
    // closed.
    EXPECT_EQ(peakOf(*held, 0.51, 1.0), 0.f);

    m.tracks[0].gate = 0.5;
    auto gated = renderMusic("gated", m);
    EXPECT_GT(peakOf(*gated, 0.2, 0.24), 0.3f);
    EXPECT_EQ(peakOf(*gated, 0.26, 1.0), 0.f);

    // The gate sets the length of every layer of a layered instrument.
    SoundParams layered;
    // The main voice is muted, so what is heard comes from the layers alone.
    layered.volume = 0;
    layered.layers = {lead, tone(Waveform::Sine, 880, 2.0)};
    m.tracks[0] = trackOf(layered, {69, kHold, kRest, kRest, kRest, kRest, kRest, kRest}, 1.0);
    m.loop = false;
    auto both = renderMusic("both", m);
    // The note and its hold last 0.25 s. The sine layer, left at its own two seconds, would still
    // be sounding here.
    EXPECT_EQ(peakOf(*both, 0.26, 1.0), 0.f);
}

TEST(SynthMusic, NotesTransposeTheInstrumentFromA4) {
    // Two voices in unison: left at A4, the layer would add a second tone and double the crossings.
    SoundParams organ = tone(Waveform::Sine, 440, 0.5);
    organ.layers = {tone(Waveform::Sine, 440, 0.5)};
    // 57 is twelve semitones below A4 (69), so both voices drop from 440 to 220 Hz, which is 110
    // cycles in half a second.
    MusicPattern m = patternOf({trackOf(organ, {57, kRest, kRest, kRest})});
    m.loop = false;
    EXPECT_NEAR(crossings(*renderMusic("A3", m), 0.0, 0.5), 110, 2);  // 220 Hz
}

TEST(SynthMusic, EveryNoteSoundsAsIfPlayedAlone) {
    // Repeated notes of one instrument, the same pitch held for different lengths, other pitches in
    // between, a noise layer and notes that ring into the next ones and across the loop point: the
    // tune is the sum of each note rendered by itself, sample for sample.
    SoundParams pluck = tone(Waveform::Square, 440, 0.3);
    // Quiet enough that overlapping notes stay well under full scale, where holding the peak down
    // would make the tune differ from a plain sum.
    pluck.volume = 0.1;
    SoundParams hiss = tone(Waveform::Noise, 40000, 0.3);
    hiss.volume = 0.05;
    // Each note has to start the noise afresh from this seed; if it ran on from note to note, a
    // note played alone would not match the same note in the tune.
    hiss.seed = 7;
    SoundParams instrument;
    instrument.volume = 0;
    instrument.layers = {pluck, hiss};
    const std::vector<int> notes = {69, kHold, 69, 72, 69, kHold, kHold, 72, 69, kRest, 60, 69};
    // With gate 0 each note rings for its own 0.3 s, over the next two steps; with gate 1 its
    // length follows its holds.
    for (double gate : {0.0, 1.0}) {
        SCOPED_TRACE(gate);
        MusicPattern whole = patternOf({trackOf(instrument, notes, gate)});
        auto tune = renderMusic("tune", whole);
        std::vector<float> sum(tune->samples.size(), 0.f);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // Skips rests and holds, which are negative. A hold belongs to the note before it.
            if (notes[i] < 0) continue;
            std::vector<int> alone(notes.size(), kRest);
            alone[i] = notes[i];
            // The holds right after the note go with it, or a gated note would be shorter alone
            // than in the tune.
            for (std::size_t j = i + 1; j < notes.size() && notes[j] == kHold; ++j) alone[j] = kHold;
            auto one = renderMusic("one", patternOf({trackOf(instrument, alone, gate)}));
            ASSERT_EQ(one->samples.size(), sum.size());
            for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += one->samples[k];
        }
        ASSERT_EQ(tune->samples.size(), sum.size());
        std::size_t differing = 0;
        // A tiny tolerance, since floats added in another order can round differently. Each sample
        // over it adds 1.
        for (std::size_t k = 0; k < sum.size(); ++k) differing += std::fabs(tune->samples[k] - sum[k]) > 1e-6f;
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(peakOf(*tune), 0.05f);
    }
}

TEST(SynthNotes, NamesAndSequences) {
    struct Case {
        const char* name;
        std::optional<int> midi;
    };
    // The octave number n starts at 12 × (n + 1), so Bb3 is 48 + 10 = 58. C-1 and G9 are the ends
    // of the MIDI range; Cb-1 would be -1 and G#9 would be 128, so both are refused.
    for (const Case& c : std::initializer_list<Case>{
             {"C4", 60}, {"A4", 69}, {"a4", 69}, {"F#5", 78}, {"Bb3", 58}, {"C-1", 0}, {"G9", 127},
             {"Cb-1", std::nullopt}, {"G#9", std::nullopt}, {"H4", std::nullopt}, {"C", std::nullopt},
             {"C10", std::nullopt}, {"C#", std::nullopt}, {"", std::nullopt}, {"C4x", std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noteFromName(c.name), c.midi);
    }

    std::string error;
    // x stands for A4 (69), the note at which an instrument plays untransposed. Bars and line
    // breaks only separate and leave no entry.
    EXPECT_EQ(parseNotes(" C4 - . x |\n D4 ", error), (std::vector<int>{60, kHold, kRest, 69, 62}));
    // Empty text is a valid track with no notes, which is not the same as the nullopt for text
    // that cannot be read.
    EXPECT_EQ(parseNotes("", error), std::vector<int>{});
    // One bad word rejects the whole text, and the error quotes it so that it can be found.
    EXPECT_EQ(parseNotes("C4 Q7 D4", error), std::nullopt);
    EXPECT_NE(error.find("'Q7'"), std::string::npos) << error;
}

}  // namespace
}  // namespace gh
