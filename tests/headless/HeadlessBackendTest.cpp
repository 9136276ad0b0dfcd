// The headless back end: whole frames of 1/60 s, audio moved on in game time, screenshots as PNG.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/device/Device.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiComponents.h"
#include "platform/scene/EngineComponents.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/TestEngine.h"

namespace gh {
namespace {

// Runs the engine through HeadlessBackend and checks what comes out: the number of frames, the
// game time, the state of audio sources and the pixels of a screenshot. framesFor turns seconds
// into a frame count, and advanceSeconds and advanceFrames run that many frames, moving the game
// and its sound together. The fixture below registers the components first, then each test loads
// the scene it needs and steps it by hand.
TEST(HeadlessBackend, SecondsBecomeTheWholeFramesThatCoverThem) {
    struct Case {
        double seconds;
        int frames;
    };
    // Part of a frame counts as a whole one: 0.51 s is 30.6 frames and gives 31, and 1 + 1/120 s
    // is 60.5 and gives 61. Negative time gives no frames.
    for (const Case& c : std::initializer_list<Case>{{0, 0},
                                                     {-1, 0},
                                                     {1.0 / 60, 1},
                                                     {0.0001, 1},
                                                     {0.1, 6},  // 0.1 * 60 is a hair above 6 in doubles
                                                     {0.5, 30},
                                                     {0.51, 31},
                                                     {1, 60},
                                                     {1.0 + 1.0 / 120, 61},
                                                     {90, 5400}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(HeadlessBackend::framesFor(c.seconds), c.frames);
    }
}

// The component types are registered in SetUp because the scenes name them as XML elements; this
// has to happen before a test calls eng_.load.
class HeadlessBackendRun : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        registerUiComponents();
    }
    test::TestEngine eng_{test::engineFixtureDir()};
};

TEST_F(HeadlessBackendRun, FramesAdvanceGameTimeAndTheAudioTogether) {
    eng_.load(R"(<scene name="T"><object name="S"><AudioSource clip="silence:1"/></object></scene>)");
    HeadlessBackend backend(*eng_);
    auto* source = eng_->Find("S")->GetComponent<AudioSource>();
    source->Play();

    backend.advanceSeconds(0.5);
    EXPECT_EQ(backend.framesRun(), 30u);
    EXPECT_NEAR(eng_->time(), 0.5, 1e-5);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-3);  // the mixer moved with the frames, not with the wall clock

    // Zero and negative counts must run nothing, so the total stays at 30.
    backend.advanceFrames(0);
    backend.advanceFrames(-4);
    EXPECT_EQ(backend.framesRun(), 30u);

    backend.advanceSeconds(0.6);  // past the end of the one-second clip
    // 0.6 s adds 36 frames to the 30 before, and 1.1 s of play is past the clip's end.
    EXPECT_EQ(backend.framesRun(), 66u);
    EXPECT_FALSE(source->isPlaying());
}

// The headless game hears nothing: a library sound played there runs by its recipe's length. Beside a
// source of the same sound played with its samples, it is playing, paused and at the same time through
// every frame, and it is rendered only when its samples are read.
TEST_F(HeadlessBackendRun, AnUnheardLibrarySoundRunsFrameForFrameAsItsRenderedClip) {
    const auto file = eng_.userDir() / "sounds.xml";
    std::ofstream(file) << R"(<sounds>
      <music name="tail" tempo="180" loop="false"><track gate="0"><layer wave="saw" length="0.6"/></track>
        <track>C4 . E4 . G4 . . C5</track></music>
      <music name="round" tempo="150" loop="true"><track gate="0.5">A4 - C5 E5</track></music></sounds>)";
    // The library file and worker count are shared beyond this test, so both are set again at its
    // end for the tests that follow.
    setSoundLibraryFile(file.string());
    setSoundLibraryWorkers(0);
    for (const char* name : {"tail", "round"}) {
        SCOPED_TRACE(name);
        const std::string loop = std::string(name) == "round" ? "true" : "false";
        eng_.load(R"(<scene name="T"><object name="Heard"><AudioSource clip=")" + std::string(name) + R"(" loop=")" +
                  loop + R"("/></object><object name="Unheard"><AudioSource clip=")" + name + R"(" loop=")" + loop +
                  R"("/></object></scene>)");
        HeadlessBackend backend(*eng_);
        auto* heard = eng_->Find("Heard")->GetComponent<AudioSource>();
        auto* unheard = eng_->Find("Unheard")->GetComponent<AudioSource>();
        setSoundsHeard(false);
        // The unheard source has to play first. Once the heard one has played, the sound is
        // rendered and the check that it was not would say nothing.
        unheard->Play();
        EXPECT_FALSE(soundLibraryReady(name)) << "played unheard, not rendered";
        setSoundsHeard(true);
        heard->Play();
        // Playing while sounds are heard has the samples ready by the time Play returns.
        ASSERT_TRUE(soundLibraryReady(name));
        ASSERT_TRUE(unheard->isPlaying());
        bool ended = false;
        // 200 frames are about 3.3 s. Both sources get the same pause at frame 20, resume at 30
        // and jump to 0.9 s at 40, so the comparison covers more than plain playing.
        for (int frame = 0; frame < 200; ++frame) {
            SCOPED_TRACE(frame);
            if (frame == 20) {
                heard->Pause();
                unheard->Pause();
            } else if (frame == 30) {
                heard->UnPause();
                unheard->UnPause();
            } else if (frame == 40) {
                heard->setTime(0.9);
                unheard->setTime(0.9);
            }
            backend.advanceFrames(1);
            ASSERT_EQ(heard->isPlaying(), unheard->isPlaying());
            ASSERT_EQ(heard->isPaused(), unheard->isPaused());
            // Compared exactly on purpose: a tolerance would hide a small drift between the source
            // that follows samples and the one that follows a length.
            ASSERT_EQ(heard->time(), unheard->time());
            // A paused source may also report that it is not playing, so the pause must be ruled
            // out before this counts as the end.
            ended = ended || (!heard->isPlaying() && !heard->isPaused());
        }
        EXPECT_EQ(ended, loop == "false") << "the one-shot ends in the frames watched, the loop goes on";
        // Reading the samples of the source that started unheard must give the library's own clip,
        // not a second rendering.
        EXPECT_EQ(unheard->clip.samples(), soundLibraryClip(name)) << "its samples when they are read";
    }
    setSoundLibraryWorkers(-1);
    setSoundLibraryFile(GH_SOURCE_DIR "/data/sounds/sounds.xml");
}

TEST_F(HeadlessBackendRun, TheDummyDriversAreOnlyADefault) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("SDL_AUDIODRIVER");
    // Constructing the back end fills in the driver variables that are unset, so both have to be
    // prepared before this line.
    HeadlessBackend backend(*eng_);
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "offscreen");  // asked for by name: kept
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    // The environment belongs to the whole process; later tests get the dummy video driver again.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST_F(HeadlessBackendRun, ScreenshotDrawsTheInterfaceAtTheScreenSize) {
    eng_.load(R"(<scene name="T">
      <object name="Canvas" anchors="stretch"><Canvas/>
        <object name="Left" anchors="0,0,0.5,1"><Image color="#ff0000ff"/></object>
        <object name="Right" anchors="0.5,0,1,1"><Image color="#0000ffff"/></object>
      </object></scene>)");
    // Set before the frame runs, so that the anchors are laid out for 320 by 180 and the halves
    // meet at x = 160.
    eng_->device().setScreenSize(320, 180);
    HeadlessBackend backend(*eng_);
    backend.advanceFrames(1);
    auto file = eng_.userDir() / "shot.png";
    std::string error;
    ASSERT_TRUE(backend.screenshot(file.string(), error)) << error;

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts red, green, blue and alpha in that byte order on every machine, which px relies
    // on.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 320);
    EXPECT_EQ(img->h, 180);
    auto px = [&](int x, int y) {
        // Rows are stepped by pitch, not by width * 4, because SDL may pad them.
        const auto* p = static_cast<const std::uint8_t*>(img->pixels) + y * img->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(40, 90), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(px(280, 90), (std::array<int, 3>{0, 0, 255}));
    SDL_FreeSurface(img);

    // The directory does not exist, so the write must fail and leave a message in error.
    EXPECT_FALSE(backend.screenshot((eng_.userDir() / "missing/dir/shot.png").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace gh
