#pragma once
// GameObject: a named node of a scene tree. It has an active flag, a parent and ordered children
// (owned), components (owned), a local transform and a UI rectangle (anchors, pivot, anchored position,
// size). Every object has a rectangle; objects outside a canvas simply keep the default one.
//
// Coordinates: local positions are relative to the parent's pivot, y up. Under a canvas the canvas
// root maps its units to screen pixels, so world space is screen pixels with the origin bottom-left.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gh {

class Component;
class Scene;
struct TypeInfo;

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{0.f, 0.f};
};

// A 2D similarity transform: world = translate + scale * rotate(local).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;  // linear part, column-major: x' = a*x + c*y, y' = b*x + d*y
    float tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 then(const Affine2& inner) const;  // this ∘ inner
    Affine2 inverse() const;
};

class GameObject {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Active flags. Changing it runs OnEnable/OnDisable on the components of every object whose
    // effective activity changes; deactivation ends their sequences.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Returns the parent, null for a root object.
    GameObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Returns child `index`, null (logged as a scene fault) when the index is out of range.
    GameObject* child(int index) const;
    // Returns child `index`, null without logging when the index is out of range.
    GameObject* childAtOrNull(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Moves this object under `newParent` (or to the root of its scene when null), keeping its
    // local values.
    void setParent(GameObject* newParent);
    // Returns the direct child of that name (inactive included), null without logging when none.
    GameObject* childNamed(std::string_view name) const;
    // Path from the scene root, "Canvas/PopUps/PopUpGoal".
    std::string path() const;
    // Returns the scene the object is in, null while it is being built or is detached.
    Scene* scene() const { return scene_; }

    // Transform.
    Vec3 localScale{1.f, 1.f, 1.f};
    float rotation = 0.f;  // degrees about z, counter-clockwise
    float z = 0.f;         // local z, kept for objects that use depth
    RectTransform rect;

    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    Vec2 anchoredPosition() const { return rect.anchoredPosition; }
    void setAnchoredPosition(Vec2 p) { rect.anchoredPosition = p; }
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Size of the rectangle in its own units (before scale).
    Vec2 rectSize() const;
    // Rectangle corners in local units relative to the pivot.
    Vec2 rectMinLocal() const;
    Vec2 rectMaxLocal() const;
    // Local-to-world transform (world = screen pixels under a canvas).
    Affine2 localToWorld() const;
    Vec2 worldCenter() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);

    // Components. The object owns them; they live until the object is destroyed.
    // Returns the first component that is a T, null when there is none.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Returns the first T on this object or below it, depth first (inactive objects skipped unless
    // includeInactive), null when there is none.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;
    // Returns the first component whose registered type is typeName, null when there is none.
    Component* componentByType(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds a component of a registered type; it is awoken at once if the object is in a running scene.
    // Returns the new component, never null.
    template <class T>
    T* AddComponent();
    Component* addComponent(const TypeInfo& type);

    // Marked for destruction (the engine frees it at the end of the frame).
    bool destroyed() const { return destroyed_; }
    const Lifetime& lifetime() const { return lifetime_; }

    // Builders (scene loader, cloning) assemble detached trees with these before placing them.
    void setParentForBuild(GameObject* p) { parent_ = p; }
    void adoptChildForBuild(std::unique_ptr<GameObject> c) { children_.push_back(std::move(c)); }

private:
    friend class Engine;
    friend class Scene;
    friend class SceneBuilder;

    void attachComponent(std::unique_ptr<Component> c);
    void propagateActive(bool wasActive);
    void markDestroyed();
    void setSceneRecursive(Scene* s);
    Vec2 parentSize() const;
    Vec2 parentPivot() const;

    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& c : children_) {
        if (!includeInactive && !c->activeSelf()) continue;
        if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_) {
        if (!includeInactive && !ch->activeSelf()) continue;
        auto sub = ch->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace gh
