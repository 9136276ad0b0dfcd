/*
 * Chooses one graphic on the object and records the layer and order for it. Awake copies the scene
 * fields once, so a later change to sortingLayerName or sortingOrder does not reach appliedLayer()
 * or appliedOrder().
 */
#include "util/SetSortingLayer.h"

#include "platform/scene/Binder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Text.h"
#include "util/StringLoggingExtensions.h"

namespace gh {

void SetSortingLayer::describe(Binder<SetSortingLayer>& b) {
    b.field("sortingLayerName", &SetSortingLayer::sortingLayerName);
    b.field("sortingOrder", &SetSortingLayer::sortingOrder);
}

Component* SetSortingLayer::chooseRenderer(const GameObject& obj) {
    if (auto* image = obj.GetComponent<Image>()) return image;
    if (auto* text = obj.GetComponent<Text>()) return text;
    if (auto* particles = obj.GetComponent<ParticleEmitter>()) return particles;
    return nullptr;
}

void SetSortingLayer::Awake() {
    Component* chosen = chooseRenderer(gameObject());
    // Leaving here keeps renderer_ empty, which is what makes applied() false.
    if (!chosen) return;
    logger().debug(StringLoggingExtensions::Colored(gameObject().name(), Colors::lime) + sortingLayerName);
    renderer_.reset(chosen);
    appliedLayer_ = sortingLayerName;
    appliedOrder_ = sortingOrder;
}

}  // namespace gh
