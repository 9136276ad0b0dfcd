// The class and function markers: compile-time only, but the order marker must be readable.
#include <gtest/gtest.h>

#include "util/MonoPInvokeCallback.h"
#include "util/ScriptOrder.h"

namespace gh {
namespace {

struct Early {
    static constexpr ScriptOrder scriptOrder{-100};
};
struct Late {
    static constexpr ScriptOrder scriptOrder{25};
};
struct Unmarked {};
struct UnrelatedMember {
    static constexpr int scriptOrder = 3;  // an int is not the marker
};

using NativeDone = void (*)(int status);
struct Bridge {
    GH_MONO_PINVOKE_CALLBACK(NativeDone)
    static void OnDone(int status) { last = status; }
    static inline int last = 0;
};

TEST(ScriptOrder, ReadsTheMarkerAndDefaultsToZero) {
    EXPECT_EQ(scriptOrderOf<Early>(), -100);
    EXPECT_EQ(scriptOrderOf<Late>(), 25);
    EXPECT_EQ(scriptOrderOf<Unmarked>(), 0);
    EXPECT_EQ(scriptOrderOf<UnrelatedMember>(), 0);
    static_assert(scriptOrderOf<Early>() < scriptOrderOf<Late>());
}

TEST(MonoPInvokeCallback, MarkedFunctionKeepsItsNativeSignature) {
    NativeDone callback = &Bridge::OnDone;  // would not compile if the signature drifted
    callback(-1005);
    EXPECT_EQ(Bridge::last, -1005);
    static_assert(std::is_same_v<MonoPInvokeCallbackAttribute<NativeDone>::callbackType, NativeDone>);
}

}  // namespace
}  // namespace gh
