/*
 * Clones the prefab whose name the field holds through the engine, and checks that name when the
 * field is read so that an unknown one fails the load.
 */
#include "platform/scene/PrefabRef.h"

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace gh {

GameObject* PrefabRef::instantiate(GameObject* parent) const {
    if (name.empty()) {
        logger().error("Instantiate: no prefab set");
        return nullptr;
    }
    return engine().InstantiatePrefab(name, parent);
}

bool FieldTraits<PrefabRef>::fromValue(const Value& v, PrefabRef& out, const FieldContext&, std::string& err) {
    if (!v.isString()) {
        err = "a prefab is given by name";
        return false;
    }
    const std::string& n = v.asString();
    // An empty name passes and means no prefab; with no engine running the name is stored
    // unchecked.
    if (!n.empty() && Engine::exists() && !engine().prefabs().exists(n)) {
        err = "no prefab named '" + n + "'";
        return false;
    }
    out.name = n;
    return true;
}

}  // namespace gh
