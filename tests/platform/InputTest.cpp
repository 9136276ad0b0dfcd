#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Input.h"

namespace gh::test {
namespace {

// An overlay's key filter sees the keys first; what it handles never reaches the game, what it lets
// through does, and once removed the game has every key again.
TEST(InputKeyFilter, AnOverlayTakesTheKeysItHandlesUntilItIsRemoved) {
    Input in;
    std::vector<Key> seen;
    const int handle = in.addKeyFilter([&](Key k, bool down) {
        if (down) seen.push_back(k);
        return k == Key::Back;
    });

    in.queueKeyDown(Key::Back);
    in.queueKeyDown(Key::Space);
    in.beginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::Back)) << "the overlay's key reached the game";
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_EQ(seen, (std::vector<Key>{Key::Back, Key::Space}));

    in.removeKeyFilter(handle);
    in.removeKeyFilter(handle);  // twice is harmless
    in.queueKeyDown(Key::Enter);
    in.beginFrame();
    EXPECT_TRUE(in.GetKeyDown(Key::Enter));
}

// The newest overlay comes first; a filter that removes itself while handling a key is safe; a key
// the game saw go down before an overlay opened is still released for the game.
TEST(InputKeyFilter, NewestFirstSelfRemovalAndAHeldKeyIsReleased) {
    Input in;
    in.queueKeyDown(Key::Back);
    in.beginFrame();
    ASSERT_TRUE(in.GetKey(Key::Back));

    std::vector<int> order;
    in.addKeyFilter([&](Key, bool) { order.push_back(1); return true; });
    int second = 0;
    second = in.addKeyFilter([&](Key, bool) {
        order.push_back(2);
        in.removeKeyFilter(second);
        return true;
    });
    in.queueKeyUp(Key::Back);
    in.beginFrame();
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_TRUE(in.GetKeyUp(Key::Back)) << "the game keeps a key held that it saw go down";
    EXPECT_FALSE(in.GetKey(Key::Back));

    in.queueKeyDown(Key::Space);
    in.beginFrame();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_FALSE(in.GetKeyDown(Key::Space));
}

}  // namespace
}  // namespace gh::test
