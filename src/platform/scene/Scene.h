#pragma once
// Scene: a named set of root objects. The engine holds the current scene and one scene of objects
// that survive every load (marked with Engine::DontDestroyOnLoad).
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace gh {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Returns the root object of that name (active ones only when activeOnly), null when none.
    GameObject* rootNamed(std::string_view name, bool activeOnly) const;
    // Takes ownership of a root object.
    GameObject& addRoot(std::unique_ptr<GameObject> obj);
    // Gives up ownership of a root (for moving it to another scene). Returns it, null when obj is not
    // a root of this scene.
    std::unique_ptr<GameObject> takeRoot(GameObject& obj);
    int rootIndex(const GameObject& obj) const;
    void moveRoot(GameObject& obj, int index);

private:
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace gh
