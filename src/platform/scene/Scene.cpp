/*
 * Keeps the ordered list of root objects a scene owns, and calls noteSceneChange when a root is
 * added, taken out or moved.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/Engine.h"

namespace gh {

Scene::~Scene() { roots_.clear(); }

GameObject* Scene::rootNamed(std::string_view name, bool activeOnly) const {
    for (const auto& r : roots_) {
        // An object marked as destroyed can still be in the list, so it is passed over and a live
        // one of the same name can be found.
        if (r->destroyed() || r->name() != name) continue;
        if (activeOnly && !r->activeSelf()) continue;
        return r.get();
    }
    return nullptr;
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj) {
    assert(obj && !obj->parent());
    obj->setSceneRecursive(this);
    roots_.push_back(std::move(obj));
    detail::noteSceneChange();
    return *roots_.back();
}

std::unique_ptr<GameObject> Scene::takeRoot(GameObject& obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    detail::noteSceneChange();
    return out;
}

int Scene::rootIndex(const GameObject& obj) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == &obj) return static_cast<int>(i);
    return -1;
}

void Scene::moveRoot(GameObject& obj, int index) {
    auto self = takeRoot(obj);
    if (!self) return;
    // The index counts places after obj was taken out: with roots A, B, C, moving A to 1 gives B,
    // A, C.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, std::move(self));
    detail::noteSceneChange();
}

}  // namespace gh
