#pragma once
// BannerRoom: the room the main scene's menus make for the top banner beyond their header bars
// (which MenuManager puts at (0, -banner height), as the scene contract fixes). The parts of the
// menus' bodies that hang from the screen's top edge — the title's shop, settings and free-coins
// corner, the level grid's title ribbon and its "WORLD n" text — move down with the bars by the
// banner's height. Below them sit blocks centred on the screen: the level grid's board with its
// scroll view under the grid's title ribbon, and each world page's card with its star count under
// the world chooser's title. Where the screen is too short for a block under the moved title (16:9
// and wider: 1080 canvas units), the block shrinks about its bottom edge until it ends under the
// title with the gap the scene leaves between them. Hidden banner (height 0): every part back where
// the scene put it.
//
// Positions are taken from the scene once (find(), at the scene's start, before any banner moved
// them), so moving again for another height never piles up. make() measures on the screen as laid
// out now, so call it once the canvas is fitted and the header bars are placed.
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
    // Parts that shrink together, and the title they end under.
    struct Block {
        Ref<GameObject> title;
        std::vector<Rest> parts;
    };
    static Rest rest(GameObject* object);
    void fit(const Block& block, float height) const;

    std::vector<Rest> hanging_;  // moved down by the banner's height
    std::vector<Block> blocks_;
};

}  // namespace gh
