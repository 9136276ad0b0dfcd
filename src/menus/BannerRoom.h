#pragma once
// BannerRoom: the room the main scene's menus make for the top banner beyond their header bars
// (which MenuManager puts at (0, -banner height), as the scene contract fixes). The parts of the
// menus' bodies that hang from the screen's top edge — the title's shop, settings and free-coins
// corner, the level grid's title ribbon and its "WORLD n" text — move down with the bars by the
// banner's height. The level grid's board and its scroll view sit centred under that ribbon; where
// the screen is too short for both under the banner (16:9 and wider: 1080 canvas units), the board
// and the scroll view shrink together about the board's bottom edge until they end under the moved
// ribbon. Hidden banner (height 0): every part back where the scene put it.
//
// Positions are taken from the scene once (find(), at the scene's start, before any banner moved
// them), so moving again for another height never piles up. Canvas units throughout.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"

namespace gh {

class BannerRoom {
public:
    // Finds the parts below `canvas` (the menu controller's object) and keeps where they rest. They
    // are the scene's look, not its contract: a part the scene lacks is skipped without a fault.
    void find(GameObject& canvas);
    // Lays the parts out for a banner `height` canvas units tall (0: none).
    void make(float height);

private:
    struct Rest {
        Ref<GameObject> object;
        Vec2 position;
        Vec3 scale;
    };
    static Rest rest(GameObject* object);
    // The vertical edges, in the parent's units, of a part anchored at one height of its parent.
    static float bottomOf(const GameObject& o, Vec2 position, Vec3 scale);
    static float topOf(const GameObject& o, Vec2 position, Vec3 scale);
    void fitBoard(float height);

    std::vector<Rest> hanging_;  // moved down by the banner's height
    Rest ribbon_;                // the level grid's title ribbon: the board ends under it
    std::vector<Rest> board_;    // the board first, then what shrinks with it
};

}  // namespace gh
