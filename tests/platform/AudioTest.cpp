/*
 * Exercises the audio mixer without a sound device: clips are built in memory and output is pulled
 * by calling the mixer directly. Two ways of moving time are used. Tests of voice state call
 * advance() with seconds and read positions back, while tests of the sound itself go through
 * mixFrames() and inspect the samples, where mixing also moves the voices on. The fixture gives
 * each test a fresh mixer and a one-second clip, and the last test runs a device thread against
 * the main thread.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <thread>

namespace gh {
namespace {

constexpr int kRate = 1000;  // clip frames per second: positions in frames read as milliseconds
constexpr int kOut = 44100;

// Rounds the frame count instead of truncating it, so a product that lands just under a whole
// number, as 0.01 s at 44100 Hz might, still gives 441 frames.
AudioClipPtr constantClip(double seconds, float value, int rate = kRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "constant";
    clip->sampleRate = rate;
    clip->samples.assign(static_cast<std::size_t>(std::lround(seconds * rate)), value);
    return clip;
}

// Frame i holds top * i / frames, so the clip starts at exactly 0, rises evenly and stops one step
// short of top. A sample's value therefore reveals which clip position it was read from.
AudioClipPtr rampClip(int frames, float top, int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    clip->sampleRate = rate;
    for (int i = 0; i < frames; ++i) clip->samples.push_back(top * static_cast<float>(i) / static_cast<float>(frames));
    return clip;
}

// Output is interleaved stereo: frame k has its left sample at 2 * k and its right at 2 * k + 1.
std::vector<float> mixFrames(AudioMixer& mixer, int frames, int rate = kOut) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 7.f);  // garbage the mixer must overwrite
    mixer.mix(out.data(), frames, rate);
    return out;
}

// Looks at left samples only and only within one buffer. A jump at the seam between two buffers
// goes unseen, so callers compare the first sample with the previous buffer themselves.
float largestStep(const std::vector<float>& a) {
    float step = 0;
    for (std::size_t i = 2; i < a.size(); i += 2) step = std::max(step, std::fabs(a[i] - a[i - 2]));
    return step;
}

class AudioMixerTest : public ::testing::Test {
protected:
    AudioMixer mixer;
    AudioClipPtr second = constantClip(1.0, 0.5f);
};

TEST_F(AudioMixerTest, ClipLengthIsFramesOverRate) {
    EXPECT_DOUBLE_EQ(constantClip(2.5, 0.f)->length(), 2.5);
    EXPECT_DOUBLE_EQ(AudioClip{}.length(), 0.0);
    // A zero rate must give length 0 even with samples present, not a division by zero.
    AudioClip broken;
    broken.sampleRate = 0;
    broken.samples.assign(10, 0.f);
    EXPECT_DOUBLE_EQ(broken.length(), 0.0);
}

TEST_F(AudioMixerTest, RefusesWhatCannotSound) {
    EXPECT_EQ(mixer.play(nullptr, 1, false), AudioMixer::kNoVoice);
    EXPECT_EQ(mixer.play(std::make_shared<AudioClip>(), 1, false), AudioMixer::kNoVoice);
    // Starting a one-shot at 1.0 s in a 1.0 s clip leaves no frame to play, so it is refused just
    // like a missing or empty clip.
    EXPECT_EQ(mixer.play(second, 1, false, 1.0), AudioMixer::kNoVoice);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(AudioMixerTest, NonLoopingVoiceEndsAtTheEndOfItsClip) {
    auto v = mixer.play(second, 1, false);
    ASSERT_NE(v, AudioMixer::kNoVoice);
    mixer.advance(0.999);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_NEAR(mixer.position(v), 0.999, 1e-9);
    // 0.999 + 0.002 passes the 1.0 s end. From then on the id answers like an unknown one: not
    // playing, not paused, position 0.
    mixer.advance(0.002);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_FALSE(mixer.isPaused(v));
    EXPECT_EQ(mixer.position(v), 0.0);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioMixerTest, LoopingVoiceWrapsAndKeepsPlaying) {
    auto v = mixer.play(second, 1, true);
    mixer.advance(2.25);
    EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_NEAR(mixer.position(v), 0.25, 1e-9);
}

TEST_F(AudioMixerTest, PauseHoldsThePositionUntilResumed) {
    auto v = mixer.play(second, 1, false);
    mixer.advance(0.3);
    mixer.pause(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_TRUE(mixer.isPaused(v));
    // A paused voice still counts in voiceCount() but not in activeVoices().
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_EQ(mixer.voiceCount(), 1);
    mixer.advance(5.0);
    EXPECT_NEAR(mixer.position(v), 0.3, 1e-9);
    mixer.resume(v);
    EXPECT_TRUE(mixer.isPlaying(v));
    mixer.advance(0.2);
    EXPECT_NEAR(mixer.position(v), 0.5, 1e-9);
}

TEST_F(AudioMixerTest, StoppedVoiceIsForgottenAndLaterCallsAreHarmless) {
    auto v = mixer.play(second, 1, true);
    auto other = mixer.play(second, 1, true);
    mixer.stop(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_FALSE(mixer.isPaused(v));
    EXPECT_EQ(mixer.position(v), 0.0);
    // Calls on a stale id must do nothing: they may neither revive the voice nor reach the other
    // one, which is checked below.
    mixer.resume(v);
    mixer.setPosition(v, 0.5);
    mixer.setVolume(v, 0.5);
    mixer.stop(v);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_TRUE(mixer.isPlaying(other));
    EXPECT_NE(v, other);
    mixer.stopAll();
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(AudioMixerTest, StartAndJumpPositions) {
    struct Case {
        const char* what;
        bool loop;
        double seconds;
        bool playing;
        double position;
    };
    // Each case runs twice, once as a jump in a running voice and once as a start offset given to
    // play(), since both must treat the limits alike. For example, 2.75 s in a looping 1 s clip
    // wraps to 0.75.
    for (const Case& c : std::initializer_list<Case>{
             {"inside", false, 0.4, true, 0.4},
             {"negative clamps to the start", false, -2.0, true, 0.0},
             {"past the end of a one-shot ends it", false, 1.5, false, 0.0},
             {"exactly the end of a one-shot ends it", false, 1.0, false, 0.0},
             {"past the end of a loop wraps", true, 2.75, true, 0.75},
         }) {
        SCOPED_TRACE(c.what);
        AudioMixer jumped;
        auto v = jumped.play(second, 1, c.loop);
        // Moves the voice off zero first, so a negative jump that was ignored would show up as 0.1
        // instead of 0.
        jumped.advance(0.1);
        jumped.setPosition(v, c.seconds);
        EXPECT_EQ(jumped.isPlaying(v), c.playing);
        EXPECT_NEAR(jumped.position(v), c.position, 1e-9);

        AudioMixer started;
        auto s = started.play(second, 1, c.loop, c.seconds);
        // Where a jump would end the voice, play() hands out no voice at all, and position() of
        // kNoVoice is expected to be 0.
        EXPECT_EQ(s != AudioMixer::kNoVoice, c.playing);
        EXPECT_NEAR(started.position(s), c.position, 1e-9);
    }
}

TEST_F(AudioMixerTest, SetPositionOfAPausedVoiceIsWhereItResumes) {
    auto v = mixer.play(second, 1, false);
    mixer.pause(v);
    mixer.setPosition(v, 0.6);
    EXPECT_TRUE(mixer.isPaused(v));
    mixer.resume(v);
    mixer.advance(0.1);
    EXPECT_NEAR(mixer.position(v), 0.7, 1e-9);
}

TEST_F(AudioMixerTest, MixIsSilentWithNothingPlaying) {
    for (float s : mixFrames(mixer, 256)) ASSERT_EQ(s, 0.f);
    auto v = mixer.play(second, 1, true);
    mixer.pause(v);
    mixFrames(mixer, 512);  // lets the pause fade finish
    for (float s : mixFrames(mixer, 256)) ASSERT_EQ(s, 0.f);
}

TEST_F(AudioMixerTest, MixStaysBoundedWhenManyLoudVoicesAddUp) {
    // Six clips at 1.0 and six at 0.9 sum to 11.4, far beyond the range the output must stay
    // inside.
    for (int i = 0; i < 12; ++i) mixer.play(constantClip(1.0, i % 2 ? 1.f : 0.9f), 1, true);
    std::vector<float> out = mixFrames(mixer, 1024);
    for (float s : out) {
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_LT(std::fabs(s), 1.f);
    }
    // Index 2000 is the left sample of frame 1000, near the end of the buffer.
    EXPECT_GT(out[2000], 0.95f);  // loud, not crushed
}

TEST_F(AudioMixerTest, MixResamplesPlaysBothChannelsAndAdvances) {
    // A 22050 Hz ramp played at 44100 Hz: every output frame lands halfway between two clip frames.
    auto ramp = rampClip(22050, 0.5f, 22050);
    auto v = mixer.play(ramp, 1, false);
    std::vector<float> out = mixFrames(mixer, 4410);
    for (int k : {0, 1, 1001, 4409}) {
        SCOPED_TRACE(k);
        // Output frame k reads clip position k / 2. For k = 1001 that is 500.5, giving 0.5 * 500.5
        // / 22050, about 0.01135, which needs interpolation between frames 500 and 501.
        float expected = 0.5f * (static_cast<float>(k) / 2.f) / 22050.f;
        EXPECT_NEAR(out[2 * k], expected, 1e-6);
        EXPECT_EQ(out[2 * k], out[2 * k + 1]);
    }
    // 4410 frames at 44100 Hz are 0.1 s, whatever the clip's own rate.
    EXPECT_NEAR(mixer.position(v), 0.1, 1e-9);
}

TEST_F(AudioMixerTest, MixEndsAOneShotAndFillsTheRestWithSilence) {
    // The clip is 441 frames long, so frame 441 is the first that must be silent, and exactly so.
    auto v = mixer.play(constantClip(0.01, 0.5f, kOut), 1, false);
    std::vector<float> out = mixFrames(mixer, 1000);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_NEAR(out[2 * 100], 0.5f, 1e-6);
    EXPECT_EQ(out[2 * 441], 0.f);
    EXPECT_EQ(out[2 * 999], 0.f);
}

TEST_F(AudioMixerTest, ChangesWhileMixingDoNotClick) {
    // The change is a plain function pointer, so the lambdas in the table can't capture anything.
    // settlesAt is the clip's 0.5 times the new gain: volume 0.2 gives 0.1, master 0.5 gives 0.25.
    struct Case {
        const char* what;
        void (*change)(AudioMixer&, AudioMixer::VoiceId);
        float settlesAt;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"stop", [](AudioMixer& m, AudioMixer::VoiceId v) { m.stop(v); }, 0.f},
             {"pause", [](AudioMixer& m, AudioMixer::VoiceId v) { m.pause(v); }, 0.f},
             {"stop all", [](AudioMixer& m, AudioMixer::VoiceId) { m.stopAll(); }, 0.f},
             {"volume", [](AudioMixer& m, AudioMixer::VoiceId v) { m.setVolume(v, 0.2f); }, 0.1f},
             {"master", [](AudioMixer& m, AudioMixer::VoiceId) { m.setMasterVolume(0.5f); }, 0.25f},
             // A jump inside a constant clip changes nothing once the fade-in is over.
             {"jump", [](AudioMixer& m, AudioMixer::VoiceId v) { m.setPosition(v, 0.5); }, 0.5f},
         }) {
        SCOPED_TRACE(c.what);
        AudioMixer m;
        auto v = m.play(constantClip(1.0, 0.5f, kOut), 1, true);
        std::vector<float> before = mixFrames(m, 256);
        // The change has to hit a voice at full level, otherwise a missing fade could pass
        // unnoticed. 256 frames must be enough for any fade-in to finish.
        ASSERT_NEAR(before.back(), 0.5f, 1e-6);
        c.change(m, v);
        std::vector<float> after = mixFrames(m, 1024);
        // Checks the seam between the buffers, which largestStep() can't see. With steps under
        // 0.01, going from 0.5 to 0 takes more than 50 frames, so even a stopped voice has to keep
        // sounding briefly.
        EXPECT_LT(std::fabs(after[0] - before.back()), 0.01f);
        EXPECT_LT(largestStep(after), 0.01f);
        EXPECT_NEAR(after.back(), c.settlesAt, 1e-6);
    }
}

TEST_F(AudioMixerTest, ResumeAndMidClipStartsFadeIn) {
    // Starting at 0.5 s would jump straight from silence to a sample of 0.5, so the first frame
    // has to be near 0.
    auto v = mixer.play(constantClip(1.0, 0.5f, kOut), 1, true, 0.5);
    std::vector<float> start = mixFrames(mixer, 512);
    EXPECT_LT(std::fabs(start[0]), 0.01f);
    EXPECT_LT(largestStep(start), 0.01f);
    mixer.pause(v);
    // Lets the pause fade reach silence, so that the resume below really starts from 0.
    mixFrames(mixer, 512);
    mixer.resume(v);
    std::vector<float> resumed = mixFrames(mixer, 512);
    EXPECT_LT(std::fabs(resumed[0]), 0.01f);
    EXPECT_NEAR(resumed.back(), 0.5f, 1e-6);
}

TEST_F(AudioMixerTest, VolumeAndMasterScaleTheOutput) {
    mixer.play(constantClip(1.0, 0.5f, kOut), 0.5f, true);
    mixer.setMasterVolume(0.5f);
    // 0.5 sample * 0.5 volume * 0.5 master = 0.125, read from the last sample, once any gain ramp
    // has settled.
    EXPECT_NEAR(mixFrames(mixer, 1024).back(), 0.125f, 1e-6);
    mixer.setMasterVolume(7.f);
    EXPECT_EQ(mixer.masterVolume(), 1.f);
}

TEST_F(AudioMixerTest, TooManyVoicesReplaceTheOldestOneShot) {
    auto music = mixer.play(second, 1, true);
    auto firstShot = mixer.play(second, 1, false);
    AudioMixer::VoiceId last = AudioMixer::kNoVoice;
    // With the loop and the first one-shot this makes kMaxVoices + 1 plays, so exactly one voice
    // must give way. The loop is the oldest, yet it is kept and the first one-shot goes.
    for (int i = 0; i < AudioMixer::kMaxVoices - 1; ++i) last = mixer.play(second, 1, false);
    EXPECT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(mixer.isPlaying(music));
    EXPECT_FALSE(mixer.isPlaying(firstShot));
    EXPECT_TRUE(mixer.isPlaying(last));
}

TEST_F(AudioMixerTest, DeviceThreadMixesWhileTheMainThreadPlays) {
    std::atomic<bool> done{false};
    // Turns false on a sample that is not finite or not below 1 in size, and is never set back, so
    // one bad buffer is enough to fail the test.
    std::atomic<bool> finite{true};
    std::thread device([&] {
        std::vector<float> buffer(2 * 256);
        while (!done) {
            mixer.mix(buffer.data(), 256, kOut);
            for (float s : buffer)
                if (!std::isfinite(s) || std::fabs(s) >= 1.f) finite = false;
        }
    });
    auto clip = constantClip(0.02, 0.3f, kOut);
    for (int i = 0; i < 2000; ++i) {
        // The device thread may finish this 882-frame clip at any moment, so the calls below must
        // also cope with an id that has already ended.
        auto v = mixer.play(clip, 1, i % 3 == 0);
        mixer.setVolume(v, 0.5f);
        if (i % 2) mixer.pause(v);
        if (i % 5 == 0) mixer.stop(v);
        (void)mixer.position(v);
    }
    // Must come before join(), because the device loop runs until it sees this flag.
    done = true;
    device.join();
    EXPECT_TRUE(finite);
    EXPECT_LE(mixer.voiceCount(), AudioMixer::kMaxVoices);
}

}  // namespace
}  // namespace gh
