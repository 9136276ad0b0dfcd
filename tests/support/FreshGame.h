#pragma once
// A whole game started as a new install would start it: every component registered, the class-wide
// fields at their defaults, an empty preference store in the test's user folder, the event system in
// place and the random draws seeded, so a test of whole frames sees the same game every run.
#include <cstdint>

#include "app/Registration.h"
#include "platform/core/Random.h"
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

}  // namespace gh::test
