#pragma once
// Audio clips and the mixer every audio source plays through.
//
// One AudioMixer serves the whole app. Exactly one of two clocks drives it:
//   - the SDL audio device calls mix() from its own thread, which fills the device buffer and moves
//     the voices on by the frames it produced;
//   - the headless back end calls advance() once per frame with the game time step.
// Every other call is made on the main thread. All members lock one mutex; the critical sections are
// one device buffer at most, so the main thread never waits long.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gh {

// PCM audio held in memory. Immutable once shared (see AudioClipPtr), so the audio thread reads it
// without locking.
struct AudioClip {
    std::string name;             // for diagnostics only
    int sampleRate = 44100;       // frames per second
    std::vector<float> samples;   // mono, nominally -1..1
    double length() const;        // seconds; 0 for an empty clip or a non-positive rate
};

// Shared, read-only. A voice keeps its clip alive until the voice ends, so a clip may be dropped by its
// owner while it still plays.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioMixer {
public:
    using VoiceId = std::uint32_t;  // 0 = none; ids are not reused before 2^32 plays
    static constexpr VoiceId kNoVoice = 0;
    // Beyond this many voices a new play replaces the oldest one (a non-looping one if there is any).
    static constexpr int kMaxVoices = 64;

    // Starts `clip` at `fromSeconds` (clamped to 0 below; wrapped for a looping clip). `volume` is
    // clamped to 0..1. Returns kNoVoice, and plays nothing, for a missing or empty clip or a start at or
    // past the end of a non-looping clip.
    VoiceId play(AudioClipPtr clip, float volume, bool loop, double fromSeconds = 0);
    // A voice nobody hears (a process without audio output): it stands for a clip of `frames` frames at
    // `sampleRate` whose samples are not needed, and every call below treats it as that clip's voice
    // (position, end, wrap); mix() adds nothing for it. kNoVoice as play() gives for an empty clip.
    VoiceId playUnheard(std::size_t frames, int sampleRate, float volume, bool loop, double fromSeconds = 0);

    // The calls below take any id: unknown, ended or stopped ids are ignored (queries give false / 0).
    void stop(VoiceId voice);    // ends the voice; its id becomes unknown
    void pause(VoiceId voice);   // keeps the voice and its position until resumed or stopped
    void resume(VoiceId voice);
    bool isPlaying(VoiceId voice) const;   // false once stopped, paused or ended (non-looping)
    bool isPaused(VoiceId voice) const;
    double position(VoiceId voice) const;  // seconds into the clip; 0 when unknown
    // Seconds into the clip; wrapped for a looping voice; at or past the end a non-looping voice ends.
    void setPosition(VoiceId voice, double seconds);
    void setVolume(VoiceId voice, float volume);  // clamped to 0..1
    float volume(VoiceId voice) const;            // the target gain; 0 when unknown

    // Headless clock: moves every playing voice on by `seconds` of game time (>= 0), wraps looping
    // voices and ends the others at the end of their clip.
    void advance(double seconds);

    // Device clock: writes `frames` interleaved stereo frames (2 * frames floats) to `stereoOut` at
    // `outputRate` frames per second and moves the voices on by frames / outputRate seconds. Clips are
    // resampled linearly; the sum is soft-clipped into -1..1. Starts, stops, pauses, jumps and volume
    // changes are smoothed over a few milliseconds so they do not click.
    void mix(float* stereoOut, int frames, int outputRate);

    void setMasterVolume(float volume);  // clamped to 0..1; default 1
    float masterVolume() const;
    int activeVoices() const;  // voices playing now (paused ones not counted)
    int voiceCount() const;    // voices playing or paused
    void stopAll();

private:
    struct Voice {
        VoiceId id = kNoVoice;
        AudioClipPtr clip;  // null for an unheard voice
        double frames = 0;  // the clip's length in frames
        int rate = 0;       // the clip's frames per second
        double frame = 0;   // read position in clip frames
        float volume = 1;   // target gain
        float gain = 1;     // gain applied now; ramps toward `volume` in mix()
        bool loop = false;
        bool paused = false;
    };

    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    void fadeOut(const Voice& voice);   // keeps a short fading copy so a cut does not click
    void makeRoom();
    VoiceId start(AudioClipPtr clip, double frames, int rate, float volume, bool loop, double fromSeconds);
    static bool mixVoice(Voice& v, float* out, int frames, double step, float rampStep, float target);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;  // in start order
    std::vector<Voice> tails_;   // fading copies of cut voices; only mix() plays them
    VoiceId nextId_ = 1;
    float master_ = 1;
    float masterGain_ = 1;
};

}  // namespace gh
