/*
 * Implements the object tree: ownership, activity, rectangle layout and world transforms. A parent
 * owns its children through children_, and a root object is held by its scene, so moving an object
 * means moving its unique_ptr. Whether an object counts as active depends on its ancestors too;
 * SetActive and setParent therefore record the old state, make the change, and let propagateActive
 * run the component callbacks if the state flipped. Sizes and transforms are computed on demand by
 * walking up the parents, with nothing cached.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/scene/Binder.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace gh {

// The result applies in first and this second, which is why localToWorld calls it on the parent's
// transform. If this scales by 2 and shifts x by 10, and in shifts x by 3, then tx is 2 * 3 + 10 =
// 16.
Affine2 Affine2::then(const Affine2& in) const {
    Affine2 r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    return r;
}

Affine2 Affine2::inverse() const {
    float det = a * d - b * c;
    // A scale of zero on an axis has no inverse. The all-zero result sends every point to the
    // origin instead of dividing by zero.
    if (std::fabs(det) < 1e-12f) return Affine2{0, 0, 0, 0, 0, 0};
    Affine2 r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The inverse must undo the shift after undoing scale and rotation, so the old translation is
    // passed through the new matrix and negated.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components: a component's destructor may still look at its object.
    children_.clear();
    components_.clear();
}

// One inactive or destroyed object anywhere on the way up makes everything below it inactive.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    // Must be read before active_ changes, since propagateActive compares it with the state
    // afterwards.
    bool was = activeInHierarchy();
    active_ = active;
    detail::noteSceneChange();
    propagateActive(was);
}

// Runs the enable/disable transitions for this subtree after an activity change of this object.
void GameObject::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    // Switching on a child of an inactive parent ends here: it was inactive in the hierarchy and
    // still is.
    if (now == wasActive) return;
    bool live = scene_ != nullptr && Engine::exists();
    if (!live) return;
    // Collect first: handlers may change the tree. The lists are kept per nesting depth (a handler
    // may activate another object), so that an animation blinking an object allocates nothing.
    struct Scratch {
        std::vector<GameObject*> subtree, stack;
        std::vector<Ref<Component>> comps;
    };
    // The pool holds pointers, so a nested call that grows the vector does not move the Scratch an
    // outer call is still using.
    static thread_local std::vector<std::unique_ptr<Scratch>> pool;
    static thread_local std::size_t depth = 0;
    if (pool.size() <= depth) pool.push_back(std::make_unique<Scratch>());
    Scratch& scratch = *pool[depth];
    // Lowers depth again on every way out, including an exception from a handler.
    struct Nest {
        std::size_t& d;
        explicit Nest(std::size_t& d) : d(d) { ++d; }
        ~Nest() { --d; }
    } nest(depth);
    std::vector<GameObject*>& subtree = scratch.subtree;
    std::vector<GameObject*>& stack = scratch.stack;
    std::vector<Ref<Component>>& comps = scratch.comps;
    subtree.clear();
    stack.assign(1, this);
    comps.clear();
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o != this && !o->active_) continue;  // its own flag keeps it inactive either way
        subtree.push_back(o);
        // Pushed in reverse so that the first child is popped first. Objects are thus listed
        // parent before child and siblings in order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        // A handler run earlier in this loop may have done away with the component.
        if (!c) continue;
        if (now) {
            // Asked again for each component, because an earlier handler may have switched this
            // object off in the meantime.
            if (c->gameObject().activeInHierarchy()) {
                c->runAwake();
                // The enabled flag is read after runAwake, so a change made there counts.
                if (c->enabled()) c->runEnable();
            }
        } else {
            c->runDisable();
        }
    }
    comps.clear();  // no watch on a component outlives the call
}

GameObject* GameObject::childAtOrNull(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

// Reports a bad index to the engine, unlike childAtOrNull. If that report returns, the result is
// null, so callers must still expect it.
GameObject* GameObject::child(int index) const {
    GameObject* c = childAtOrNull(index);
    if (!c && Engine::exists())
        engine().sceneFault("child", "'" + path() + "' has no child #" + std::to_string(index) + " (it has " +
                                         std::to_string(childCount()) + ")");
    return c;
}

// Destroyed siblings still in children_ are counted. An object with neither parent nor scene gives
// -1.
int GameObject::siblingIndex() const {
    if (parent_) {
        for (int i = 0; i < parent_->childCount(); ++i)
            if (parent_->children_[static_cast<size_t>(i)].get() == this) return i;
        return -1;
    }
    return scene_ ? scene_->rootIndex(*this) : -1;
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_) {
        if (scene_) scene_->moveRoot(*this, index);
        return;
    }
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](const auto& p) { return p.get() == this; });
    if (it == v.end()) return;
    // Ownership is taken out before the erase; erasing the slot while it still held the pointer
    // would delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    v.erase(it);
    // Clamped against the list without this object. Moving A in A, B, C to index 2 leaves B, C,
    // allows 0 to 2, and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, std::move(self));
    detail::noteSceneChange();
}

// Each object keeps its own scene_ pointer, so a move must update the whole subtree.
void GameObject::setSceneRecursive(Scene* s) {
    detail::noteSceneChange();
    scene_ = s;
    for (auto& c : children_) c->setSceneRecursive(s);
}

// Moves ownership to the new parent, or to a scene when newParent is null. The rect, rotation and
// scale stay as they are, so the world position may change.
void GameObject::setParent(GameObject* newParent) {
    if (newParent == parent_) return;
    // A cycle would make the subtree own itself and turn every walk along parent_ into an endless
    // loop.
    for (GameObject* p = newParent; p; p = p->parent_)
        assert(p != this && "setParent: an object cannot become its own descendant");
    bool was = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [this](const auto& p) { return p.get() == this; });
        assert(it != v.end());
        self = std::move(*it);
        v.erase(it);
    } else if (scene_) {
        self = scene_->takeRoot(*this);
    }
    assert(self && "setParent: object is not owned by a parent or a scene");
    if (newParent) {
        parent_ = newParent;
        setSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
        detail::noteSceneChange();
    } else {
        parent_ = nullptr;
        // An object losing its parent stays in its own scene as a root; the engine's current scene
        // serves only when it has none.
        Scene* target = scene_ ? scene_ : (Engine::exists() ? engine().currentScene() : nullptr);
        assert(target && "setParent: no scene to hold a root object");
        target->addRoot(std::move(self));
    }
    // Runs last so that handlers see the finished tree.
    propagateActive(was);
}

// Looks at direct children only. With equal names the first one not destroyed wins.
GameObject* GameObject::childNamed(std::string_view name) const {
    for (const auto& c : children_)
        if (!c->destroyed_ && c->name_ == name) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// Without a parent the size is zero, so the anchors have no effect and rectSize is just sizeDelta.
Vec2 GameObject::parentSize() const { return parent_ ? parent_->rectSize() : Vec2{0, 0}; }
Vec2 GameObject::parentPivot() const { return parent_ ? parent_->rect.pivot : Vec2{0.5f, 0.5f}; }

// The size is the parent's span between the anchors plus sizeDelta. In a parent 800 wide, anchors
// 0 and 1 with sizeDelta -40 give 760; with equal anchors the width is sizeDelta itself.
Vec2 GameObject::rectSize() const {
    Vec2 ps = parentSize();
    return {ps.x * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x,
            ps.y * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y};
}

// Local space has its origin at the pivot: a width of 100 runs from -50 to 50 with pivot 0.5, and
// from 0 to 100 with pivot 0.
Vec2 GameObject::rectMinLocal() const {
    Vec2 s = rectSize();
    return {-s.x * rect.pivot.x, -s.y * rect.pivot.y};
}

Vec2 GameObject::rectMaxLocal() const {
    Vec2 s = rectSize();
    return {s.x * (1 - rect.pivot.x), s.y * (1 - rect.pivot.y)};
}

// The anchor reference point in the parent's local space (relative to the parent's pivot).
static Vec2 anchorReference(const GameObject& o, Vec2 ps, Vec2 pp) {
    // For a parent 800 wide with pivot 0.5 this is -400. Anchors 0.25 and 0.75 with an own pivot
    // of 0 then give -400 + 800 * 0.25 = -200.
    Vec2 parentMin{-ps.x * pp.x, -ps.y * pp.y};
    const RectTransform& r = o.rect;
    return {parentMin.x + ps.x * lerp(r.anchorMin.x, r.anchorMax.x, r.pivot.x),
            parentMin.y + ps.y * lerp(r.anchorMin.y, r.anchorMax.y, r.pivot.y)};
}

Vec3 GameObject::localPosition() const {
    Vec2 ref = anchorReference(*this, parentSize(), parentPivot());
    return {ref.x + rect.anchoredPosition.x, ref.y + rect.anchoredPosition.y, z};
}

// Inverse of localPosition: solves for anchoredPosition and leaves anchors and size alone.
void GameObject::setLocalPosition(Vec3 p) {
    Vec2 ref = anchorReference(*this, parentSize(), parentPivot());
    rect.anchoredPosition = {p.x - ref.x, p.y - ref.y};
    z = p.z;
}

// Distance of the rectangle's minimum corner from the minimum anchor. With sizeDelta -40, pivot
// 0.5 and anchoredPosition 0 it is 20, and offsetMax is -20: a margin of 20 on both sides.
Vec2 GameObject::offsetMin() const {
    return {rect.anchoredPosition.x - rect.sizeDelta.x * rect.pivot.x,
            rect.anchoredPosition.y - rect.sizeDelta.y * rect.pivot.y};
}

Vec2 GameObject::offsetMax() const {
    return {rect.anchoredPosition.x + rect.sizeDelta.x * (1 - rect.pivot.x),
            rect.anchoredPosition.y + rect.sizeDelta.y * (1 - rect.pivot.y)};
}

// Moves the minimum corner and keeps offsetMax. With size 100, pivot 0.5 and position 0, going
// from -50 to -70 makes off -20, the size 120 and the position -10, so the maximum corner stays at
// 50.
void GameObject::setOffsetMin(Vec2 v) {
    Vec2 off = v - offsetMin();
    rect.sizeDelta = rect.sizeDelta - off;
    rect.anchoredPosition = rect.anchoredPosition + Vec2{off.x * (1 - rect.pivot.x), off.y * (1 - rect.pivot.y)};
}

void GameObject::setOffsetMax(Vec2 v) {
    Vec2 off = v - offsetMax();
    rect.sizeDelta = rect.sizeDelta + off;
    // Weighted by the pivot, where setOffsetMin uses one minus the pivot, so that here the minimum
    // corner stays put.
    rect.anchoredPosition = rect.anchoredPosition + Vec2{off.x * rect.pivot.x, off.y * rect.pivot.y};
}

Affine2 GameObject::localToWorld() const {
    Vec3 lp = localPosition();
    float rad = rotation * 3.14159265358979f / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Scales first, then rotates (rotation is in degrees), then shifts to the local position.
    Affine2 local{cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y, lp.x, lp.y};
    return parent_ ? parent_->localToWorld().then(local) : local;
}

// Differs from worldPosition, which gives the pivot, unless the pivot is 0.5 on both axes.
Vec2 GameObject::worldCenter() const {
    Vec2 mn = rectMinLocal(), mx = rectMaxLocal();
    return localToWorld().apply({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2});
}

Vec3 GameObject::worldPosition() const {
    Vec2 p = localToWorld().apply({0, 0});
    // Depth is a plain sum up the chain, untouched by scale or rotation.
    float wz = z;
    for (const GameObject* o = parent_; o; o = o->parent_) wz += o->z;
    return {p.x, p.y, wz};
}

// Reverses worldPosition: if the parents' z values add up to 5, a target z of 7 is stored as 2.
// Under a parent scaled to zero the inverse is all zero, so local x and y become 0.
void GameObject::setWorldPosition(Vec3 p) {
    Vec2 local = parent_ ? parent_->localToWorld().inverse().apply({p.x, p.y}) : Vec2{p.x, p.y};
    float pz = 0;
    for (const GameObject* o = parent_; o; o = o->parent_) pz += o->z;
    setLocalPosition({local.x, local.y, p.z - pz});
}

Component* GameObject::componentByType(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::attachComponent(std::unique_ptr<Component> c) {
    c->object_ = this;
    components_.push_back(std::move(c));
    detail::noteSceneChange();
}

Component* GameObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    // Type and owner are both set before runAwake, so the component's own code can use them.
    c->type_ = &type;
    Component* raw = c.get();
    attachComponent(std::move(c));
    // On an inactive object nothing runs yet; propagateActive does it once the object becomes
    // active.
    if (scene_ && Engine::exists() && activeInHierarchy()) {
        raw->runAwake();
        if (raw->enabled()) raw->runEnable();
    }
    return raw;
}

// Ends the object without freeing it: it stays in its parent's children_, which is why childNamed
// checks the flag. Children go first, and a second call does nothing.
void GameObject::markDestroyed() {
    if (destroyed_) return;
    detail::noteSceneChange();
    for (auto& c : children_) c->markDestroyed();
    for (auto& c : components_) {
        c->runDisable();
        c->runDestroy();
    }
    // Set after the callbacks, so that runDisable and runDestroy do not yet see their own object
    // as destroyed.
    destroyed_ = true;
    lifetime_.end();
    detail::noteSceneChange();
}

}  // namespace gh
