/*
 * Mixes clips into a stereo buffer, or only moves their clocks on when nothing is heard. Starting
 * a sound appends a voice to voices_; mix() or advance() later moves its read position and erases
 * it at the end of its clip. Cutting a voice leaves a fading copy in tails_, which mix() plays
 * down to silence, so a caller may drop the voice at once. Public calls take mutex_ before
 * touching this state, and the private helpers rely on it being held already.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace gh {
namespace {

// Long enough to hide a step in the waveform, short enough to keep attacks crisp.
constexpr double kRampSeconds = 0.005;
// Bounds the extra mixing that cuts can cause. When the list is full, the oldest copy is dropped
// to admit the newest.
constexpr std::size_t kMaxTails = 32;

// NaN is tested first because std::clamp compares with < and would hand it back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// Linear up to the knee so ordinary levels pass untouched; above it a tanh shoulder that meets the
// line with the same slope. The ceiling keeps full-scale conversions from wrapping. Non-finite input
// (a broken clip) becomes silence rather than poisoning the device buffer.
float softClip(float x) {
    constexpr float kKnee = 0.75f;
    constexpr float kCeiling = 0.999f;
    if (!std::isfinite(x)) return 0.f;
    float magnitude = std::fabs(x);
    if (magnitude <= kKnee) return x;
    // An input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94. Large inputs approach 1 and are
    // then cut to the ceiling.
    float shaped = kKnee + (1.f - kKnee) * std::tanh((magnitude - kKnee) / (1.f - kKnee));
    return std::copysign(std::min(shaped, kCeiling), x);
}

// The min and max stop the last step at the target, so a ramp lands on it exactly. mix() depends
// on that to see a tail reach gain 0.
float moveToward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    if (value > target) return std::max(target, value - step);
    return value;
}

}  // namespace

double AudioClip::length() const {
    if (sampleRate <= 0) return 0;
    return static_cast<double>(samples.size()) / sampleRate;
}

// Call with mutex_ held. The pointer is good only until voices_ next grows or loses an element.
AudioMixer::Voice* AudioMixer::find(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

// Copies the voice with its present position and gain, so the tail continues the waveform where
// the cut happens. Call it before changing the voice: a paused, silent or unheard one leaves no
// tail. It changes tails_ only, so references into voices_ stay valid.
void AudioMixer::fadeOut(const Voice& voice) {
    if (voice.paused || voice.gain <= 0.f || !voice.clip) return;
    if (tails_.size() >= kMaxTails) tails_.erase(tails_.begin());
    tails_.push_back(voice);
}

void AudioMixer::makeRoom() {
    if (voices_.size() < static_cast<std::size_t>(kMaxVoices)) return;
    // voices_ is in start order, so the first match is the oldest. Looping voices are spared while
    // a one-shot can go; if all of them loop, the oldest loop goes.
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (victim == voices_.end()) victim = voices_.begin();
    fadeOut(*victim);
    voices_.erase(victim);
}

AudioMixer::VoiceId AudioMixer::play(AudioClipPtr clip, float volume, bool loop, double fromSeconds) {
    if (!clip) return kNoVoice;
    // Length and rate are read before the call because clip is moved from in its argument list.
    const auto frames = static_cast<double>(clip->samples.size());
    const int rate = clip->sampleRate;
    return start(std::move(clip), frames, rate, volume, loop, fromSeconds);
}

AudioMixer::VoiceId AudioMixer::playUnheard(std::size_t frames, int sampleRate, float volume, bool loop,
                                            double fromSeconds) {
    return start(nullptr, static_cast<double>(frames), sampleRate, volume, loop, fromSeconds);
}

AudioMixer::VoiceId AudioMixer::start(AudioClipPtr clip, double frames, int rate, float volume, bool loop,
                                      double fromSeconds) {
    if (frames <= 0 || rate <= 0) return kNoVoice;
    double frame = std::max(0.0, fromSeconds) * rate;
    // A start at 2.5 s in a one-second loop at 44100 frames per second is frame 110250, which
    // wraps to 22050.
    if (loop)
        frame = std::fmod(frame, frames);
    else if (frame >= frames)
        return kNoVoice;

    std::lock_guard lock(mutex_);
    // Reached only once the start is known to be valid, so a rejected call never pushes out
    // another voice.
    makeRoom();
    Voice v;
    v.id = nextId_++;
    // After the counter wraps, 0 is skipped because it means no voice.
    if (nextId_ == kNoVoice) nextId_ = 1;
    v.clip = std::move(clip);
    v.frames = frames;
    v.rate = rate;
    v.frame = frame;
    v.volume = clamp01(volume);
    // A start in the middle of a clip is a jump in the waveform; a start at 0 keeps its attack.
    v.gain = frame == 0 ? v.volume : 0.f;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    fadeOut(*it);
    voices_.erase(it);
}

void AudioMixer::pause(VoiceId voice) {
    std::lock_guard lock(mutex_);
    Voice* v = find(voice);
    if (!v || v->paused) return;
    // Must come before paused is set, since fadeOut() ignores paused voices.
    fadeOut(*v);
    v->paused = true;
}

void AudioMixer::resume(VoiceId voice) {
    std::lock_guard lock(mutex_);
    Voice* v = find(voice);
    if (!v || !v->paused) return;
    v->paused = false;
    // Pausing left a tail that faded down, so the voice comes back from silence and ramps up in
    // mix().
    v->gain = 0.f;
}

bool AudioMixer::isPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v && !v->paused;
}

bool AudioMixer::isPaused(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v && v->paused;
}

double AudioMixer::position(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    // The division is sound because start() refuses a rate of 0 or less.
    return v ? v->frame / v->rate : 0.0;
}

float AudioMixer::volume(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v ? v->volume : 0.f;
}

void AudioMixer::setPosition(VoiceId voice, double seconds) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    double frame = std::max(0.0, seconds) * it->rate;
    double total = it->frames;
    if (it->loop) {
        frame = std::fmod(frame, total);
    } else if (frame >= total) {
        fadeOut(*it);
        voices_.erase(it);
        return;
    }
    // The tail plays on from the old position while the voice itself fades in at the new one. A
    // paused voice needs no reset here, as resume() zeroes its gain.
    fadeOut(*it);
    it->frame = frame;
    if (!it->paused) it->gain = 0.f;
}

void AudioMixer::setVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->volume = clamp01(volume);
}

void AudioMixer::advance(double seconds) {
    assert(seconds >= 0 && "AudioMixer::advance: time runs forward only");
    std::lock_guard lock(mutex_);
    // Nothing is heard on this clock, so fades are dropped and each gain jumps straight to its
    // target.
    tails_.clear();
    std::erase_if(voices_, [seconds](Voice& v) {
        v.gain = v.volume;
        if (v.paused) return false;
        double total = v.frames;
        // Half a second of a 44100 Hz clip moves the position by 22050 frames.
        v.frame += seconds * v.rate;
        if (v.frame < total) return false;
        if (!v.loop) return true;
        v.frame = std::fmod(v.frame, total);
        return false;
    });
}

// Adds one voice into `out`; false once the voice has nothing more to play.
bool AudioMixer::mixVoice(Voice& v, float* out, int frames, double step, float rampStep, float target) {
    // The position stays below total between steps: start() and setPosition() ensure it, and the
    // loop below wraps or ends the voice on reaching it. That keeps s[i] in range.
    const double total = v.frames;
    if (!v.clip) {  // unheard: it moves on as its clip would and adds nothing
        for (int k = 0; k < frames; ++k) {
            v.frame += step;
            if (v.frame >= total) {
                if (!v.loop) return false;
                v.frame = std::fmod(v.frame, total);
            }
        }
        return true;
    }
    const std::vector<float>& s = v.clip->samples;
    const std::size_t n = s.size();
    for (int k = 0; k < frames; ++k) {
        v.gain = moveToward(v.gain, target, rampStep);
        auto i = static_cast<std::size_t>(v.frame);
        float frac = static_cast<float>(v.frame - static_cast<double>(i));
        // Past the last sample a loop blends into its first one, so the seam is continuous; a
        // one-shot blends towards silence.
        float next = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.f);
        // At position 2.25 with samples 0.4 and 0.8 around it, the result is 0.4 + 0.4 * 0.25 =
        // 0.5 before the gain.
        float sample = (s[i] + (next - s[i]) * frac) * v.gain;
        out[2 * k] += sample;
        out[2 * k + 1] += sample;
        v.frame += step;
        if (v.frame >= total) {
            if (!v.loop) return false;
            v.frame = std::fmod(v.frame, total);
        }
    }
    return true;
}

void AudioMixer::mix(float* stereoOut, int frames, int outputRate) {
    assert(outputRate > 0 && "AudioMixer::mix: output rate must be positive");
    assert((frames <= 0 || stereoOut) && "AudioMixer::mix: no output buffer");
    if (frames <= 0) return;
    std::fill(stereoOut, stereoOut + 2 * static_cast<std::ptrdiff_t>(frames), 0.f);
    // At 48000 frames per second the ramp covers the full range 0..1 in 240 frames.
    const float rampStep = static_cast<float>(1.0 / (kRampSeconds * outputRate));

    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Voice& v) {
        if (v.paused) return false;
        // The step converts rates: a 44100 Hz clip on a 48000 Hz device advances 0.91875 clip
        // frames per output frame.
        return !mixVoice(v, stereoOut, frames, double(v.rate) / outputRate, rampStep, v.volume);
    });
    // Tails aim at gain 0 and go once they reach it or their clip ends.
    std::erase_if(tails_, [&](Voice& v) {
        bool more = mixVoice(v, stereoOut, frames, double(v.rate) / outputRate, rampStep, 0.f);
        return !more || v.gain <= 0.f;
    });
    // The master gain ramps per frame too, and clipping comes last so that it acts on the finished
    // sum.
    for (int k = 0; k < frames; ++k) {
        masterGain_ = moveToward(masterGain_, master_, rampStep);
        stereoOut[2 * k] = softClip(stereoOut[2 * k] * masterGain_);
        stereoOut[2 * k + 1] = softClip(stereoOut[2 * k + 1] * masterGain_);
    }
}

void AudioMixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = clamp01(volume);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.paused; }));
}

int AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixer::stopAll() {
    std::lock_guard lock(mutex_);
    // Copies go to tails_, so walking voices_ here is unaffected.
    for (const Voice& v : voices_) fadeOut(v);
    voices_.clear();
}

}  // namespace gh
