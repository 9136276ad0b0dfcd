/*
 * Turns a component's clip, volume, loop and play settings into calls on the engine's mixer.
 * Reading the clip field checks the name and asks the sound library for it early; the samples are
 * fetched only when Play() needs them. The source holds at most one voice id, and the mixer may
 * end that voice by itself, so state queries ask the mixer instead of trusting a non-zero id. A
 * start position waits in pendingStart_ until Play() uses it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <map>

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/Synth.h"

namespace gh {

namespace {
AudioClipPtr silentClip(double seconds) {
    static std::map<long, AudioClipPtr> cache;
    // The key is whole milliseconds, so lengths of 1.2341 and 1.2349 seconds share the clip made
    // first.
    long key = static_cast<long>(seconds * 1000);
    auto& slot = cache[key];
    if (!slot) {
        auto c = std::make_shared<AudioClip>();
        c->name = "silence";
        c->sampleRate = 8000;
        // At least one sample is kept because the mixer refuses an empty clip.
        c->samples.assign(static_cast<size_t>(std::max(1.0, seconds * c->sampleRate)), 0.f);
        slot = c;
    }
    return slot;
}
}  // namespace

bool FieldTraits<AudioClipRef>::fromValue(const Value& v, AudioClipRef& out, const FieldContext&, std::string& err) {
    if (!v.isString()) {
        err = "a clip is given by name";
        return false;
    }
    const std::string& n = v.asString();
    if (n.empty()) {
        out = {};
        return true;
    }
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    if (n.rfind("silence:", 0) == 0) {
        double secs = 0;
        if (!parseFloat(std::string_view(n).substr(8), secs) || secs <= 0 || secs > 600) {
            err = "bad silent clip length in '" + n + "'";
            return false;
        }
        out = {n, silentClip(secs)};
        return true;
    }
    const bool known = soundLibraryWant(n);
    // The call above may have just loaded the library, so its reading problems are logged here,
    // even when this name is known.
    for (const std::string& problem : takeSoundLibraryErrors()) logger().error(problem);
    if (!known) {
        err = "no sound named '" + n + "'";
        return false;
    }
    // The samples stay null until samples() fetches them, so loading a scene does not wait for
    // rendering.
    out = {n, nullptr, true};
    return true;
}

const AudioClipPtr& AudioClipRef::samples() {
    if (!clip && library) clip = soundLibraryClip(name);
    return clip;
}

void AudioSource::describe(Binder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip);
    b.field("volume", &AudioSource::volume);
    b.field("loop", &AudioSource::loop);
    b.field("playOnAwake", &AudioSource::playOnAwake);
    b.op("Play", &AudioSource::Play);
    b.op("Stop", &AudioSource::Stop);
    b.op("Pause", &AudioSource::Pause);
    b.op("UnPause", &AudioSource::UnPause);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    AudioMixer& m = engine().mixer();
    // The old voice goes first, so a restart never leaves two voices sounding from one source.
    if (voice_) m.stop(voice_);
    voice_ = AudioMixer::kNoVoice;
    if (!clip) return;
    // Without audio output only the length matters, which spares the render. Samples already held
    // are used as usual.
    if (clip.library && !clip.clip && !soundsHeard()) {
        const ClipLength length = soundLibraryLength(clip.name);  // its samples are not needed
        voice_ = m.playUnheard(length.frames, length.sampleRate, volume * level_, loop, pendingStart_);
    } else {
        voice_ = m.play(clip.samples(), volume * level_, loop, pendingStart_);
    }
    // A set position serves one start; the next Play() begins at 0.
    pendingStart_ = 0;
}

void AudioSource::Stop() {
    if (voice_) engine().mixer().stop(voice_);
    voice_ = AudioMixer::kNoVoice;
    pendingStart_ = 0;
}

void AudioSource::Pause() {
    if (voice_) engine().mixer().pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_) engine().mixer().resume(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && engine().mixer().isPlaying(voice_); }
bool AudioSource::isPaused() const { return voice_ && engine().mixer().isPaused(voice_); }

double AudioSource::time() const {
    // An ended voice leaves its id behind, so the mixer is asked before its position is used.
    if (voice_ && (isPlaying() || isPaused())) return engine().mixer().position(voice_);
    return pendingStart_;
}

void AudioSource::setTime(double seconds) {
    seconds = std::max(0.0, seconds);
    pendingStart_ = seconds;
    if (voice_ && (isPlaying() || isPaused())) engine().mixer().setPosition(voice_, seconds);
}

void AudioSource::setVolume(float v) {
    volume = std::clamp(v, 0.f, 1.f);
    // A volume of 0.5 at level 0.5 reaches the mixer as 0.25, while the volume field keeps 0.5.
    if (voice_) engine().mixer().setVolume(voice_, volume * level_);
}

void AudioSource::OnDisable() {
    // A source on an inactive object falls silent, as in the engines scenes are written for.
    if (voice_) engine().mixer().stop(voice_);
    voice_ = AudioMixer::kNoVoice;
}

void AudioSource::OnDestroy() {
    // Teardown can destroy components after the engine, and then there is no mixer left to call.
    if (voice_ && Engine::exists()) engine().mixer().stop(voice_);
    voice_ = AudioMixer::kNoVoice;
}

float AudioSource::mixedVolume() const { return voice_ ? engine().mixer().volume(voice_) : 0.f; }

void AudioSource::setLevel(float level) {
    level_ = std::clamp(level, 0.f, 1.f);
    if (voice_) engine().mixer().setVolume(voice_, volume * level_);
}

}  // namespace gh
