#pragma once
// QuickPlay: the start button of the plain main menu that stands in until the world, mode and level
// choosers exist: it sets the progress fields a chooser would set for a career level and goes to
// play over the bridge scene, the way every level starts.
#include "platform/Component.h"

namespace gh {

template <class T>
class Binder;

class QuickPlay final : public Component {
public:
    static void describe(Binder<QuickPlay>& b);

    int world = 1;  // 1 world 1, 2 world 2, 0 world 3
    int level = 1;  // 1-based career level

    void PlayCareerLevel();
};

}  // namespace gh
