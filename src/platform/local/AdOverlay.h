#pragma once
// AdOverlay: what the local ad networks put on the screen, over the game: the top banner strip and
// the full-screen house ad (an interstitial with its close button, or a rewarded video with its
// countdown and skip button). Built from data/prefabs/local/AdOverlay.xml as a surviving object
// tree with its own canvas sorted above the game's; its full-screen background takes the taps.
// It also advances the local service every frame (LocalAdService::tick).
//
// Children of the root, by name: "Banner" (its "Title" label), "FullScreen" ("Cover", "AdTag",
// "Countdown" with its "Text", "CloseButton", "SkipButton").
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace gh {

template <class T>
class Binder;
class GameObject;

class AdOverlay final : public Component {
public:
    static void describe(Binder<AdOverlay>& b);
    static constexpr int kSortingOrder = 1000;

    // Builds the overlay for the running service, kept alive across scene loads. Null (logged) when
    // the prefab cannot be built.
    static GameObject* create();

private:
    void Awake() override;
    void Update() override;
    void show();
    GameObject* part(const char* path) const;
    // A part looked at every frame, found once and kept (a path look-up allocates).
    GameObject* kept(Ref<GameObject>& part, const char* path) const;

    Ref<GameObject> banner_, full_;
};

void registerAdOverlayComponent();

}  // namespace gh
