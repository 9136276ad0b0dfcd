#pragma once
// SetSortingLayer: puts the graphic on its own object into a named sorting layer with an order
// within that layer.
//
// At creation (Awake) it looks for what draws on its object and takes the first that exists, in this
// order: the renderer itself (an Image, else a Text), else the particle system's renderer (a
// ParticleEmitter). This engine has no trail renderer, so there is no third choice. With none, it
// does nothing. With one, it logs the object's name coloured lime followed by the layer name, and
// applies the layer and order to the chosen graphic.
//
// The engine's graphics carry no sorting layer of their own, so the applied layer and order are kept
// here, on this component, next to the graphic they belong to: the draw list reads them from the
// SetSortingLayer of the graphic's object (applied() tells whether they took effect, renderer()
// which graphic they belong to). The renderer reference is not owned and empties when it is
// destroyed.
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"

namespace gh {

template <class T>
class Binder;

class SetSortingLayer final : public Component {
public:
    static void describe(Binder<SetSortingLayer>& b);

    std::string sortingLayerName;  // scene data; the layer names are the scenes' own
    int sortingOrder = 0;

    // The graphic the layer was applied to at creation, or null.
    Component* renderer() const { return renderer_.get(); }
    bool applied() const { return static_cast<bool>(renderer_); }
    // The layer and order in effect for renderer(); meaningful only when applied().
    const std::string& appliedLayer() const { return appliedLayer_; }
    int appliedOrder() const { return appliedOrder_; }

    // The graphic on `obj` that would get the layer, by the order above; null when there is none.
    static Component* chooseRenderer(const GameObject& obj);

private:
    void Awake() override;

    Ref<Component> renderer_;
    std::string appliedLayer_;
    int appliedOrder_ = 0;
};

}  // namespace gh
