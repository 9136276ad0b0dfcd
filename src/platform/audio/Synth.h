#pragma once
// The sound synthesiser: every sound effect is a small parameter set rendered to PCM once, and music
// is a step pattern of notes played by the same synthesiser. The game's own sounds are described in
// data/sounds/sounds.xml (see the sound library at the end of this header).
//
// Rendering is deterministic (noise comes from a seeded generator), never produces NaN, and keeps the
// peak at or below 1 (a sound that would exceed it is scaled down as a whole).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/audio/Audio.h"

namespace gh {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
enum class FilterMode { None, LowPass, HighPass, BandPass };

// One synthesised voice, plus optional further voices (`layers`) mixed into the same clip.
// Times are seconds, frequencies Hz, levels 0..1. Out-of-range values are clamped when rendering.
struct SoundParams {
    Waveform wave = Waveform::Square;
    // Envelope: rises over `attack`, falls over `decay` to the `sustain` level, holds, and falls to
    // silence over `release`, which is the last part of `length`. Like a key let go, the release starts
    // from whatever level the attack or decay has reached by then. At least 1 ms of attack and 2 ms of
    // release are always applied so that no sound starts or ends with a click.
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
    double length = 0.25;  // the whole voice, release included

    // Pitch slides exponentially from startFreq to endFreq over `length`. For noise the frequency is
    // the rate at which a new random value is drawn (at or above the sample rate: white noise).
    double startFreq = 440;
    double endFreq = 440;
    double vibratoDepth = 0;  // semitones, peak
    double vibratoRate = 0;   // Hz
    double duty = 0.5;        // square only: fraction of each period spent high, 0.05..0.95
    double volume = 0.5;      // peak gain of the envelope

    // Arpeggio / second note: semitone offsets applied one after the other, `arpeggioStep` seconds each.
    // The last offset holds to the end unless `arpeggioLoop` cycles them. {0, 5} is a two-note blip.
    std::vector<double> arpeggio;
    double arpeggioStep = 0.06;
    bool arpeggioLoop = false;

    // A resonant state-variable filter whose cutoff slides exponentially over `length`.
    FilterMode filter = FilterMode::None;
    double cutoffStart = 2000;
    double cutoffEnd = 2000;
    double resonance = 0.707;  // Q

    double delay = 0;        // silence before this voice starts, from the start of the clip
    unsigned seed = 1;       // noise generator seed
    double transpose = 0;    // semitones applied to this voice and all its layers
    double gain = 1;         // multiplies the volume of this voice and all its layers (0..4)
    // Further voices, each with its own delay from the start of the clip. Their own layers are allowed.
    std::vector<SoundParams> layers;

    // Seconds from the start of the clip to the end of the last voice.
    double totalLength() const;
};

// Calls f(SoundParams&) on `p` and on every layer below it.
template <class F>
void forEachVoice(SoundParams& p, F&& f) {
    f(p);
    for (SoundParams& layer : p.layers) forEachVoice(layer, f);
}

// Renders one sound. The clip is exactly round(totalLength() * sampleRate) frames long.
AudioClipPtr renderSound(const std::string& name, const SoundParams& p, int sampleRate = 44100);

// A note value of a step in a music track.
inline constexpr int kRest = -1;  // silence on this step
inline constexpr int kHold = -2;  // the note before continues through this step

struct MusicTrack {
    std::string name;  // for diagnostics ("melody", "bass", "kick", …)
    // The instrument as if it played A4 (MIDI note 69): each note transposes its start and end
    // frequencies by its distance from 69 semitones; filter cutoffs stay where they are.
    SoundParams instrument;
    std::vector<int> notes;  // one per step: MIDI note 0..127, kRest or kHold; repeats if shorter than the pattern
    // > 0: a note lasts (1 + following holds) steps × gate; 0: the instrument's own length (drums).
    double gate = 0;
};

struct MusicPattern {
    double tempo = 120;    // beats per minute
    int stepsPerBeat = 4;
    int steps = 0;         // length of the pattern in steps; 0 = the longest track
    double swing = 0;      // 0..0.5 of a step: how late every second step comes
    double volume = 1;     // gain over the whole mix
    // true: the clip is one pass of the pattern and what rings past its end is folded onto its start,
    // so it repeats without a seam. false: a one-shot; the clip runs until the last note has faded.
    bool loop = true;
    std::vector<MusicTrack> tracks;

    double stepSeconds() const;  // 60 / tempo / stepsPerBeat
    int patternSteps() const;    // `steps`, or the longest track when 0
};

// Renders the pattern; see MusicPattern::loop for the length of the clip.
AudioClipPtr renderMusic(const std::string& name, const MusicPattern& m, int sampleRate = 44100);

// The length in frames of the clip renderSound() / renderMusic() gives at `sampleRate`, found without
// rendering it: the voices are placed as for the render (so the figure is the same, frame for frame),
// none of them sounded. Some microseconds for an effect, well under a millisecond for a tune.
std::size_t soundFrames(const SoundParams& p, int sampleRate = 44100);
std::size_t musicFrames(const MusicPattern& m, int sampleRate = 44100);

// A clip rendered a piece at a time, for a caller that must not block for the whole of it (a frame
// on a thread without workers): the samples are those of renderSound() / renderMusic(), bit for bit.
// A tune's pieces are its notes (each a fraction of a millisecond to a few), an effect is one piece.
class ClipRender {
public:
    ClipRender(const std::string& name, const SoundParams& sound, int sampleRate = 44100);
    ClipRender(const std::string& name, const MusicPattern& music, int sampleRate = 44100);
    ~ClipRender();
    ClipRender(ClipRender&&) noexcept;
    ClipRender& operator=(ClipRender&&) noexcept;

    // Renders the next piece; false when that completed the clip (a further call does nothing).
    bool step();
    bool done() const;
    // Renders what is left and gives the clip; the render is spent afterwards.
    AudioClipPtr finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// MIDI note from a name: C4 = 60, A4 = 69; sharps '#', flats 'b'; octaves -1..9.
std::optional<int> noteFromName(std::string_view name);

// A step sequence from whitespace-separated tokens: note names, "x" (the instrument's own pitch, A4),
// "." (rest), "-" (hold); "|" marks bars for the reader and is skipped. On a bad token `error` says
// which and nothing is returned.
std::optional<std::vector<int>> parseNotes(std::string_view text, std::string& error);

// Parses one <sound> element (attributes described in data/sounds/sounds.xml). Returns what it could
// read; every value it could not read keeps its default and is described in `error`, one line each
// ("line 3: duty: not a number: 'wide'"); `error` is empty when all was read. Nothing is returned when
// the text is not XML or has no <sound> root.
std::optional<SoundParams> parseSoundParams(const std::string& xmlText, std::string& error);
// The same for one <music> element.
std::optional<MusicPattern> parseMusicPattern(const std::string& xmlText, std::string& error);

// One named entry of a sound file.
struct SoundDefinition {
    std::string name;
    std::variant<SoundParams, MusicPattern> definition;
};

// Reads a whole <sounds> document (its <instrument>, <sound> and <music> elements). Returns every entry
// it could read, in file order; each problem is appended to `errors` as "FILE:LINE: NAME: message"
// (FILE is `fileName`). A later entry with a name already read is dropped.
std::vector<SoundDefinition> parseSoundLibrary(const std::string& xmlText, const std::string& fileName,
                                               std::vector<std::string>& errors);

// The game's sound library: every <sound> and <music> of one data file, rendered at 44100 Hz and
// cached for the life of the process. Nothing waits for the library as a whole: entries are rendered
// in the order they are wanted (a scene wants its sounds while it loads), then the rest in file
// order, by worker threads in the background, or, in a build without threads (the browser's), only
// in the budgeted steps of soundLibraryStep(). A clip asked for before its turn is rendered at once
// by the caller; every clip has the samples of renderSound() / renderMusic(). Thread-safe.
//
// The file is data/sounds/sounds.xml of the data directory built in, unless set before first use.
void setSoundLibraryFile(std::string path);
// Worker threads for the background render (default: one fewer than the cores, 1..4; always 0 in a
// build without threads); negative: that default. 0: entries are rendered only by soundLibraryStep()
// and on demand.
void setSoundLibraryWorkers(int workers);
// Puts `name` in the queue of sounds wanted soon and starts the background render; false when the
// file has no such entry. Renders nothing on the calling thread.
bool soundLibraryWant(const std::string& name);
// Whether the clip of `name` is rendered (then soundLibraryClip() returns it at once).
bool soundLibraryReady(const std::string& name);
// Without workers: renders the next entries in order on the calling thread for about `budgetSeconds`
// (one piece at least; a piece is one note of a tune or one effect). With workers it renders nothing.
// True while some entry is not rendered yet.
bool soundLibraryStep(double budgetSeconds);
// The clip of `name`, rendered now if it is not yet, or nullptr when the file has no such entry (the
// caller logs it).
AudioClipPtr soundLibraryClip(const std::string& name);
// The length of the clip of `name` (its frames at its rate, exactly those soundLibraryClip() gives),
// known from its recipe without rendering it; 0 frames when the file has no such entry.
struct ClipLength {
    std::size_t frames = 0;
    int sampleRate = 0;
};
ClipLength soundLibraryLength(const std::string& name);
// Whether the sounds played are heard (default true). A process without audio output (the headless
// game) sets false: an audio source then plays a library sound by its length alone, and the sound is
// rendered only when its samples are asked for (soundLibraryClip(), AudioClipRef::samples()). Its
// voice starts, runs and ends as the rendered clip's would.
void setSoundsHeard(bool heard);
bool soundsHeard();
// Every entry name, in file order.
std::vector<std::string> soundLibraryNames();
// Problems met while reading the file ("sounds.xml:14: Coins: duty: not a number: 'wide'"), each
// returned once, for the caller to log.
std::vector<std::string> takeSoundLibraryErrors();

}  // namespace gh
