#pragma once
// A fresh engine with the sound components registered, an empty preference store on a temporary
// file, and a builder for a SoundManager whose 24 sources sit on children named like its fields.
// Frames move the mixer on by the same step, as the headless back end does.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/scene/EngineComponents.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/audio/SoundLog.h"
#include "platform/ui/UiComponents.h"
#include "sound/SoundComponents.h"
#include "sound/SoundManager.h"
#include "support/TestEngine.h"

namespace gh::test {

inline constexpr std::array<const char*, 24> kSoundSources{
    "buttonClick", "menuMusic", "gameplayMusic", "Ingredient", "WrongIngredient", "SideFood",
    "CustomerArrival", "CustomerMadDeparting", "CustomerMad", "CustomerHappyDeparting", "UnlockNewItem", "Coins",
    "NoMoney", "PowerUp", "Boost", "Win", "Lose", "TimeCountDown",
    "TipsCollect", "SpecialOffer", "WorldChosse", "LoadingArrival", "LoadingDeparting", "LockedItem"};

// The "SoundManager" object with its sources, every one holding `clip` ("" = no clip).
inline std::string soundManagerXml(const std::string& clip = "silence:2.0") {
    std::string fields, children;
    for (const char* s : kSoundSources) {
        fields += std::string(" ") + s + "=\"./" + s + "\"";
        children += std::string("<object name=\"") + s + "\"><AudioSource clip=\"" + clip + "\"/></object>";
    }
    return "<object name=\"SoundManager\"><SoundManager" + fields + "/>" + children + "</object>";
}

// "op source action" per event, in order; the log is emptied.
inline std::vector<std::string> takeSounds() {
    std::vector<std::string> out;
    for (const SoundEvent& e : takeSoundEvents()) out.push_back(e.op + " " + e.source + " " + e.action);
    return out;
}

class SoundSceneTest : public ::testing::Test {
protected:
    static constexpr float kStep = 1.f / 60;

    SoundSceneTest() {
        registerEngineComponents();
        registerUiComponents();
        registerSoundComponents();
        prefsFile_ = engine.userDir() / "prefs.json";
        prefs().open(prefsFile_);
        prefs().DeleteAll();
        takeSoundEvents();
    }
    ~SoundSceneTest() override { prefs().reset(); }

    Scene& load(const std::string& objects, const std::string& name = "t") {
        return engine.load("<scene name=\"" + name + "\">" + objects + "</scene>");
    }
    // Loads a scene holding a manager (and `more`), runs its first frame and empties the sound log.
    // Managers of earlier loads in the same test are destroyed first, so names find the new one.
    SoundManager& loadManager(const std::string& clip = "silence:2.0", const std::string& more = "") {
        clearSurvivors();
        load(soundManagerXml(clip) + more);
        frames(1);
        takeSoundEvents();
        SoundManager* m = engine->FindObjectOfType<SoundManager>(true);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void clearSurvivors() {
        std::vector<GameObject*> roots;
        for (const auto& r : engine->persistentScene().roots()) roots.push_back(r.get());
        if (roots.empty()) return;
        for (GameObject* r : roots) engine->Destroy(r);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->runFrame(kStep);
            engine->mixer().advance(kStep);
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    AudioSource& source(const char* name) {
        GameObject* o = engine->FindPath(std::string("SoundManager/") + name);
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<AudioSource>();
    }
    int playingSources() {
        int n = 0;
        for (const char* s : kSoundSources) n += source(s).isPlaying() ? 1 : 0;
        return n;
    }
    const std::filesystem::path& prefsFile() const { return prefsFile_; }

    TestEngine engine;

private:
    std::filesystem::path prefsFile_;
};

}  // namespace gh::test
