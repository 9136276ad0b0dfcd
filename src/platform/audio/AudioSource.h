#pragma once
// AudioSource: a component that plays one clip through the engine's mixer, with a volume and a loop
// setting, as audio sources in scenes do. Its clip field names a sound of the sound library, or
// "silence:SECONDS" for a silent clip of that length (tests and placeholders).
//
// Play() starts from the beginning of the clip, or from a position set with setTime() while the
// source was not playing; an already playing source restarts.
#include <string>

#include "platform/audio/Audio.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

namespace gh {

struct AudioClipRef {
    std::string name;
    AudioClipPtr clip;     // the samples; for a sound of the library, fetched when it first plays
    bool library = false;  // `name` is a sound of the library (wanted when the field was read)
    explicit operator bool() const { return clip != nullptr || library; }
    // The clip to play: a library sound is taken from the library the first time (rendered at once
    // if the background render has not reached it yet, so what plays never depends on the timing).
    const AudioClipPtr& samples();
};

template <>
struct FieldTraits<AudioClipRef> {
    static const char* name() { return "clip"; }
    static Value toValue(const AudioClipRef& c) { return Value(c.name); }
    static bool fromValue(const Value& v, AudioClipRef& out, const FieldContext&, std::string& err);
};

template <class T>
class Binder;

class AudioSource final : public Component {
public:
    static void describe(Binder<AudioSource>& b);

    AudioClipRef clip;
    float volume = 1.f;  // 0..1
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    bool isPaused() const;
    // Play position in seconds.
    double time() const;
    void setTime(double seconds);
    void setVolume(float v);
    // The player's level for this source (0..1, default 1): the mixer plays volume × level, so a
    // fade or scene volume keeps its own value while the settings turn the whole source down.
    float level() const { return level_; }
    void setLevel(float level);
    // The gain the mixer plays this source at now (volume × level); 0 when it has no voice.
    float mixedVolume() const;

private:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    AudioMixer::VoiceId voice_ = AudioMixer::kNoVoice;
    double pendingStart_ = 0;
    float level_ = 1.f;
};

}  // namespace gh
