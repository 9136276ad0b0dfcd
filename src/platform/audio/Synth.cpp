#include "platform/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>

namespace gh {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.002;
constexpr double kPeakCeiling = 0.99;
// Filter coefficients follow a sliding cutoff in blocks this long; finer steps are inaudible.
constexpr int kFilterBlock = 16;

double finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }
double clampFinite(double v, double lo, double hi, double fallback) { return std::clamp(finite(v, fallback), lo, hi); }

double semitones(double s) { return std::exp2(s / 12.0); }

// Every value made safe to render with; transposition applied to the pitches.
SoundParams sanitized(const SoundParams& in, double transpose, double gain, int rate) {
    SoundParams p = in;
    p.length = clampFinite(in.length, 0.005, 60.0, 0.25);
    p.attack = std::max(kMinAttack, clampFinite(in.attack, 0.0, 60.0, 0.0));
    p.decay = clampFinite(in.decay, 0.0, 60.0, 0.0);
    p.sustain = clampFinite(in.sustain, 0.0, 1.0, 0.0);
    p.release = std::max(kMinRelease, clampFinite(in.release, 0.0, 60.0, 0.0));
    const double maxFreq = p.wave == Waveform::Noise ? 2.0 * rate : 0.45 * rate;
    p.startFreq = clampFinite(finite(in.startFreq, 440) * semitones(transpose), 1.0, maxFreq, 440);
    p.endFreq = clampFinite(finite(in.endFreq, 440) * semitones(transpose), 1.0, maxFreq, 440);
    p.vibratoDepth = clampFinite(in.vibratoDepth, 0.0, 24.0, 0.0);
    p.vibratoRate = clampFinite(in.vibratoRate, 0.0, 50.0, 0.0);
    p.duty = clampFinite(in.duty, 0.05, 0.95, 0.5);
    p.volume = clampFinite(in.volume, 0.0, 1.0, 0.0) * gain;
    for (double& step : p.arpeggio) step = clampFinite(step, -48.0, 48.0, 0.0);
    p.arpeggioStep = clampFinite(in.arpeggioStep, 0.001, 60.0, 0.06);
    p.cutoffStart = clampFinite(in.cutoffStart, 20.0, 0.45 * rate, 2000);
    p.cutoffEnd = clampFinite(in.cutoffEnd, 20.0, 0.45 * rate, 2000);
    p.resonance = clampFinite(in.resonance, 0.3, 20.0, 0.707);
    p.delay = clampFinite(in.delay, 0.0, 60.0, 0.0);
    return p;
}

// xorshift32: cheap, deterministic, good enough for audio noise.
class NoiseSource {
public:
    explicit NoiseSource(unsigned seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
    }

private:
    std::uint32_t state_;
};

// Smooths the discontinuity of a square or saw edge so high notes do not alias into harshness.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// ADSR where the release works like a note-off: it starts at `length - release` from whatever level
// the attack or decay has reached by then.
class Envelope {
public:
    explicit Envelope(const SoundParams& p)
        : attack_(p.attack), decay_(p.decay), sustain_(p.sustain),
          release_(std::min(p.release, p.length - kMinAttack)) {
        releaseStart_ = p.length - release_;
        releaseFrom_ = beforeRelease(releaseStart_);
    }

    double level(double t) const {
        if (t < releaseStart_) return beforeRelease(t);
        double x = std::min(1.0, (t - releaseStart_) / release_);
        return releaseFrom_ * (1.0 - x) * (1.0 - x);
    }

private:
    double beforeRelease(double t) const {
        if (t < attack_) return t / attack_;
        if (decay_ > 0 && t < attack_ + decay_) {
            double x = 1.0 - (t - attack_) / decay_;
            return sustain_ + (1.0 - sustain_) * x * x;
        }
        return sustain_;
    }

    double attack_, decay_, sustain_, release_;
    double releaseStart_ = 0, releaseFrom_ = 0;
};

// Topology-preserving state-variable filter: stable for any cutoff below Nyquist.
class StateVariableFilter {
public:
    void set(double cutoff, double q, int rate) {
        double g = std::tan(std::numbers::pi * cutoff / rate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double process(double x, FilterMode mode) {
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (mode) {
            case FilterMode::LowPass: return v2;
            case FilterMode::HighPass: return x - k_ * v1 - v2;
            case FilterMode::BandPass: return v1;
            case FilterMode::None: break;
        }
        return x;
    }

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

class Oscillator {
public:
    explicit Oscillator(const SoundParams& p) : wave_(p.wave), duty_(p.duty), noise_(p.seed) { held_ = noise_.next(); }

    double next(double dt) {
        double out = value(dt);
        phase_ += dt;
        while (phase_ >= 1.0) {
            phase_ -= 1.0;
            if (wave_ == Waveform::Noise) held_ = noise_.next();
        }
        return out;
    }

private:
    double value(double dt) const {
        switch (wave_) {
            case Waveform::Sine: return std::sin(kTwoPi * phase_);
            case Waveform::Triangle:
                if (phase_ < 0.25) return 4.0 * phase_;
                if (phase_ < 0.75) return 2.0 - 4.0 * phase_;
                return 4.0 * phase_ - 4.0;
            case Waveform::Saw: return 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
            case Waveform::Square: {
                double v = phase_ < duty_ ? 1.0 : -1.0;
                // The falling edge's phase, phase - duty wrapped into 0..1 (one subtraction at most,
                // exact like fmod for these ranges).
                double fall = phase_ + 1.0 - duty_;
                if (fall >= 1.0) fall -= 1.0;
                return v + polyBlep(phase_, dt) - polyBlep(fall, dt);
            }
            case Waveform::Noise: return held_;
        }
        return 0.0;
    }

    Waveform wave_;
    double duty_;
    double phase_ = 0;
    NoiseSource noise_;
    double held_ = 0;
};

// Where rendered voices are summed: a growing one-shot buffer or a fixed loop that folds overhang
// back onto its start.
struct Sink {
    std::vector<float>& buffer;
    bool wrap;
    // Set: only the clip's length is wanted. The voices are placed as for a render and the end of
    // the last one is kept here; the buffer is left alone and no voice is rendered.
    std::size_t* measured = nullptr;

    void reserve(std::size_t end) {
        if (wrap) return;
        if (measured) *measured = std::max(*measured, end);
        else if (end > buffer.size()) buffer.resize(end, 0.f);
    }
    bool measuring() const { return measured != nullptr; }
    // Samples written one after the other from `start`: the wrap is a compare per sample rather than
    // a division (a voice can be hundreds of thousands of samples long).
    class Writer {
    public:
        Writer(Sink& sink, std::size_t start) : data_(sink.buffer.data()), size_(sink.buffer.size()), wrap_(sink.wrap) {
            index_ = wrap_ && size_ > 0 ? start % size_ : start;
        }
        void add(float v) {
            if (index_ < size_) data_[index_] += v;
            if (++index_ == size_ && wrap_) index_ = 0;
        }

    private:
        float* data_;
        std::size_t size_;
        bool wrap_;
        std::size_t index_ = 0;
    };
};

double arpeggioOffset(const SoundParams& p, double t) {
    if (p.arpeggio.empty()) return 0.0;
    auto index = static_cast<std::size_t>(t / p.arpeggioStep);
    index = p.arpeggioLoop ? index % p.arpeggio.size() : std::min(index, p.arpeggio.size() - 1);
    return p.arpeggio[index];
}

// The pitch factor of an offset in semitones, recomputed only when the offset changes (an arpeggio
// holds each step for thousands of samples; without one the offset stays 0).
class SemitoneFactor {
public:
    double operator()(double semis) {
        if (semis != semis_) {
            semis_ = semis;
            factor_ = semitones(semis);
        }
        return factor_;
    }

private:
    double semis_ = 0, factor_ = 1;
};

// The samples of one voice (no delay), as they are added to a clip.
std::vector<float> voiceSamples(const SoundParams& p, int rate) {
    const auto frames = static_cast<std::size_t>(std::llround(p.length * rate));
    std::vector<float> out(frames);
    const Envelope envelope(p);
    Oscillator osc(p);
    StateVariableFilter filter;
    SemitoneFactor pitchOffset;
    const double slide = std::log(p.endFreq / p.startFreq);
    const double cutoffSlide = std::log(p.cutoffEnd / p.cutoffStart);
    const double maxDt = p.wave == Waveform::Noise ? 1.0 : 0.45;
    const bool filtered = p.filter != FilterMode::None;
    const bool vibrato = p.vibratoDepth > 0;
    for (std::size_t k = 0; k < frames; ++k) {
        const double t = static_cast<double>(k) / rate;
        const double x = t / p.length;
        if (filtered && k % kFilterBlock == 0) filter.set(p.cutoffStart * std::exp(cutoffSlide * x), p.resonance, rate);
        double semis = arpeggioOffset(p, t);
        if (vibrato) semis += p.vibratoDepth * std::sin(kTwoPi * p.vibratoRate * t);
        // exp(0) is exactly 1: a voice without a slide skips it and sounds the same.
        const double glide = slide != 0.0 ? std::exp(slide * x) : 1.0;
        const double freq = p.startFreq * glide * pitchOffset(semis);
        double v = osc.next(std::min(maxDt, freq / rate));
        if (filtered) v = filter.process(v, p.filter);
        out[k] = static_cast<float>(v * envelope.level(t) * p.volume);
    }
    return out;
}

// Voices already rendered within one tune. A tune plays the same instrument on the same note for the
// same length over and over (every drum hit, every repeated bass note), and a voice's samples depend
// only on its sanitised parameters (noise restarts from its seed), so each distinct voice is rendered
// once and added wherever it plays: the clip is the same, sample for sample.
class VoiceCache {
public:
    const std::vector<float>& samples(const SoundParams& p, int rate) {
        auto [it, added] = voices_.try_emplace(key(p));
        if (added) it->second = voiceSamples(p, rate);
        return it->second;
    }

private:
    // Every parameter voiceSamples() reads. The delay only places the voice and is left out.
    static std::string key(const SoundParams& p) {
        std::string k;
        auto put = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
        put(p.wave);
        put(p.filter);
        put(p.arpeggioLoop);
        put(p.seed);
        for (double v : {p.attack, p.decay, p.sustain, p.release, p.length, p.startFreq, p.endFreq, p.vibratoDepth,
                         p.vibratoRate, p.duty, p.volume, p.arpeggioStep, p.cutoffStart, p.cutoffEnd, p.resonance})
            put(v);
        for (double step : p.arpeggio) put(step);
        return k;
    }

    std::unordered_map<std::string, std::vector<float>> voices_;
};

void renderVoice(const SoundParams& p, int rate, std::size_t origin, Sink& sink, VoiceCache& cache) {
    const auto frames = static_cast<std::size_t>(std::llround(p.length * rate));
    const std::size_t start = origin + static_cast<std::size_t>(std::llround(p.delay * rate));
    sink.reserve(start + frames);
    if (p.volume <= 0.0 || sink.measuring()) return;
    const std::vector<float>& samples = cache.samples(p, rate);
    Sink::Writer out(sink, start);
    for (float v : samples) out.add(v);
}

void renderTree(const SoundParams& raw, int rate, double transpose, double gain, std::size_t origin, Sink& sink,
                VoiceCache& cache) {
    transpose += clampFinite(raw.transpose, -96.0, 96.0, 0.0);
    gain *= clampFinite(raw.gain, 0.0, 4.0, 1.0);
    renderVoice(sanitized(raw, transpose, gain, rate), rate, origin, sink, cache);
    for (const SoundParams& layer : raw.layers) renderTree(layer, rate, transpose, gain, origin, sink, cache);
}

// Keeps the clip inside the ceiling without changing its shape; quiet clips are left alone.
void limitPeak(std::vector<float>& samples, double gain) {
    float peak = 0.f;
    for (float& s : samples) {
        if (!std::isfinite(s)) s = 0.f;
        s = static_cast<float>(s * gain);
        peak = std::max(peak, std::fabs(s));
    }
    if (peak <= kPeakCeiling) return;
    const float scale = static_cast<float>(kPeakCeiling / peak);
    for (float& s : samples) s *= scale;
}

std::shared_ptr<AudioClip> newClip(const std::string& name, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate;
    return clip;
}

}  // namespace

double SoundParams::totalLength() const {
    double end = clampFinite(delay, 0.0, 60.0, 0.0) + clampFinite(length, 0.005, 60.0, 0.25);
    for (const SoundParams& layer : layers) end = std::max(end, layer.totalLength());
    return end;
}

std::size_t soundFrames(const SoundParams& p, int sampleRate) {
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    std::size_t frames = static_cast<std::size_t>(std::llround(p.totalLength() * sampleRate));
    std::vector<float> none;
    Sink sink{none, false, &frames};
    VoiceCache cache;
    renderTree(p, sampleRate, 0.0, 1.0, 0, sink, cache);
    return frames;
}

AudioClipPtr renderSound(const std::string& name, const SoundParams& p, int sampleRate) {
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    auto clip = newClip(name, sampleRate);
    clip->samples.assign(static_cast<std::size_t>(std::llround(p.totalLength() * sampleRate)), 0.f);
    Sink sink{clip->samples, false};
    VoiceCache cache;  // an effect may repeat a layer (a chime struck twice)
    renderTree(p, sampleRate, 0.0, 1.0, 0, sink, cache);
    limitPeak(clip->samples, 1.0);
    return clip;
}

double MusicPattern::stepSeconds() const {
    return 60.0 / clampFinite(tempo, 20.0, 400.0, 120.0) / std::clamp(stepsPerBeat, 1, 16);
}

int MusicPattern::patternSteps() const {
    if (steps > 0) return steps;
    std::size_t longest = 0;
    for (const MusicTrack& t : tracks) longest = std::max(longest, t.notes.size());
    return static_cast<int>(longest);
}

namespace {

// Steps a note sounds for: itself and the holds that follow it inside the pattern.
int heldSteps(const MusicTrack& track, int step, int total) {
    int held = 1;
    const std::size_t n = track.notes.size();
    while (step + held < total && track.notes[static_cast<std::size_t>(step + held) % n] == kHold) ++held;
    return held;
}

// The note on one step of a track, added to the sink (nothing on a rest or hold).
void renderNote(const MusicTrack& track, const MusicPattern& m, int step, int rate, Sink& sink, VoiceCache& cache) {
    const int total = m.patternSteps();
    const double stepSec = m.stepSeconds();
    const double swing = clampFinite(m.swing, 0.0, 0.5, 0.0) * stepSec;
    const int note = track.notes[static_cast<std::size_t>(step) % track.notes.size()];
    if (note < 0 || note > 127) return;
    SoundParams voice = track.instrument;
    if (track.gate > 0) {
        const double length = heldSteps(track, step, total) * stepSec * std::min(track.gate, 1.0);
        forEachVoice(voice, [length](SoundParams& v) { v.length = length; });
    }
    const double at = step * stepSec + (step % 2 == 1 ? swing : 0.0);
    renderTree(voice, rate, note - 69, 1.0, static_cast<std::size_t>(std::llround(at * rate)), sink, cache);
}

void renderTrack(const MusicTrack& track, const MusicPattern& m, int rate, Sink& sink, VoiceCache& cache) {
    if (track.notes.empty()) return;
    const int total = m.patternSteps();
    for (int step = 0; step < total; ++step) renderNote(track, m, step, rate, sink, cache);
}

// One pass of the pattern: a loop's whole clip, where a one-shot's starts.
std::size_t patternFrames(const MusicPattern& m, int sampleRate) {
    const int total = std::min(m.patternSteps(), 4096);
    return static_cast<std::size_t>(std::llround(total * m.stepSeconds() * sampleRate));
}

std::shared_ptr<AudioClip> newMusicClip(const std::string& name, const MusicPattern& m, int sampleRate) {
    auto clip = newClip(name, sampleRate);
    clip->samples.assign(patternFrames(m, sampleRate), 0.f);
    return clip;
}

}  // namespace

std::size_t musicFrames(const MusicPattern& m, int sampleRate) {
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    std::size_t frames = patternFrames(m, sampleRate);
    if (m.loop) return frames;  // what rings past the end is folded onto the start
    std::vector<float> none;
    Sink sink{none, false, &frames};
    VoiceCache cache;
    for (const MusicTrack& track : m.tracks) renderTrack(track, m, sampleRate, sink, cache);
    return frames;
}

AudioClipPtr renderMusic(const std::string& name, const MusicPattern& m, int sampleRate) {
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    auto clip = newMusicClip(name, m, sampleRate);
    Sink sink{clip->samples, m.loop};
    VoiceCache cache;
    for (const MusicTrack& track : m.tracks) renderTrack(track, m, sampleRate, sink, cache);
    limitPeak(clip->samples, clampFinite(m.volume, 0.0, 1.0, 1.0));
    return clip;
}

// A tune's pieces are its notes, track by track and step by step as renderMusic() adds them, then
// the peak limit; an effect is one piece (the longest takes about a millisecond).
struct ClipRender::State {
    std::shared_ptr<AudioClip> clip;
    std::optional<SoundParams> sound;
    std::optional<MusicPattern> music;
    VoiceCache cache;
    std::size_t track = 0;
    int step = 0;
    bool done = false;

    // The next step of the tune that sounds, moving past empty tracks; false at the end.
    bool findNote() {
        const int total = music->patternSteps();
        while (track < music->tracks.size() && (music->tracks[track].notes.empty() || step >= total)) {
            ++track;
            step = 0;
        }
        return track < music->tracks.size();
    }
};

ClipRender::ClipRender(const std::string& name, const SoundParams& sound, int sampleRate)
    : state_(std::make_unique<State>()) {
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    state_->clip = newClip(name, sampleRate);
    state_->sound = sound;
}

ClipRender::ClipRender(const std::string& name, const MusicPattern& music, int sampleRate)
    : state_(std::make_unique<State>()) {
    sampleRate = std::clamp(sampleRate, 8000, 192000);
    state_->clip = newMusicClip(name, music, sampleRate);
    state_->music = music;
}

ClipRender::~ClipRender() = default;
ClipRender::ClipRender(ClipRender&&) noexcept = default;
ClipRender& ClipRender::operator=(ClipRender&&) noexcept = default;

bool ClipRender::done() const { return state_->done; }

bool ClipRender::step() {
    State& s = *state_;
    if (s.done) return false;
    AudioClip& clip = *s.clip;
    if (s.sound) {
        clip.samples.assign(static_cast<std::size_t>(std::llround(s.sound->totalLength() * clip.sampleRate)), 0.f);
        Sink sink{clip.samples, false};
        renderTree(*s.sound, clip.sampleRate, 0.0, 1.0, 0, sink, s.cache);
        limitPeak(clip.samples, 1.0);
        s.done = true;
        return false;
    }
    Sink sink{clip.samples, s.music->loop};
    if (s.findNote()) {
        renderNote(s.music->tracks[s.track], *s.music, s.step++, clip.sampleRate, sink, s.cache);
        return true;
    }
    limitPeak(clip.samples, clampFinite(s.music->volume, 0.0, 1.0, 1.0));
    s.done = true;
    return false;
}

AudioClipPtr ClipRender::finish() {
    while (step()) {
    }
    return state_->clip;
}

std::optional<int> noteFromName(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    char letter = name[0];
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    std::string_view octaveText = name.substr(i);
    bool negative = !octaveText.empty() && octaveText[0] == '-';
    if (negative) octaveText.remove_prefix(1);
    if (octaveText.size() != 1 || octaveText[0] < '0' || octaveText[0] > '9') return std::nullopt;
    int octave = (octaveText[0] - '0') * (negative ? -1 : 1);
    if (octave < -1) return std::nullopt;
    int midi = (octave + 1) * 12 + semitone;
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

std::optional<std::vector<int>> parseNotes(std::string_view text, std::string& error) {
    std::vector<int> notes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string_view token = text.substr(i, end - i);
        i = end;
        if (token == "|") continue;
        if (token == ".") {
            notes.push_back(kRest);
        } else if (token == "-") {
            notes.push_back(kHold);
        } else if (token == "x") {
            notes.push_back(69);
        } else if (auto note = noteFromName(token)) {
            notes.push_back(*note);
        } else {
            error = "not a note: '" + std::string(token) + "'";
            return std::nullopt;
        }
    }
    return notes;
}

}  // namespace gh
