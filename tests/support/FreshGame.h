#pragma once
// A whole game started as a new install would start it: every component registered, the class-wide
// fields at their defaults, an empty preference store in the test's user folder, the event system in
// place and the random draws seeded, so a test of whole frames sees the same game every run.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/Registration.h"
#include "platform/core/Random.h"
#include "platform/device/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "support/TestEngine.h"

namespace gh::test {

inline void startFreshGame(TestEngine& eng, std::uint64_t seed = 4242) {
    registerAllComponents();
    resetClassFields();
    prefs().open(eng.userDir() / "prefs.json");
    prefs().DeleteAll();
    prefs().Save();
    installEventSystem(*eng);
    gh::random().clearForced();
    gh::random().seed(seed);
}

// A finger on the button's centre, as a player taps: press in one 60-Hz frame, release in the next.
inline void tapButton(TestEngine& eng, GameObject& button) {
    const Vec2 at = button.worldCenter();
    EXPECT_EQ(gh::buttonAt(at), &button) << "the tap at " << button.path() << " reaches another object";
    eng->input().queuePointer({Input::PointerEvent::Kind::Press, at});
    eng.frames(1, 1.f / 60);
    eng->input().queuePointer({Input::PointerEvent::Kind::Release, at});
    eng.frames(1, 1.f / 60);
}

}  // namespace gh::test
