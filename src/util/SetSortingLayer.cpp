#include "util/SetSortingLayer.h"

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ParticleEmitter.h"
#include "platform/Text.h"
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
    if (!chosen) return;
    logger().debug(StringLoggingExtensions::Colored(gameObject().name(), Colors::lime) + sortingLayerName);
    renderer_.reset(chosen);
    appliedLayer_ = sortingLayerName;
    appliedOrder_ = sortingOrder;
}

}  // namespace gh
