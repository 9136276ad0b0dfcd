#pragma once
// PrefabRef: a field that names a template object (data/prefabs/NAME.xml) to clone at run time,
// such as the tip cloned for every tip on the counter. An unknown prefab name is a load error.
#include <string>

#include "platform/scene/FieldTraits.h"

namespace gh {

class GameObject;

struct PrefabRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    // Builds a copy under `parent` (or at the scene root). Returns its root, null (with a logged
    // error) when the name is empty, the prefab is missing or its data is wrong.
    GameObject* instantiate(GameObject* parent) const;
};

template <>
struct FieldTraits<PrefabRef> {
    static const char* name() { return "prefab"; }
    static Value toValue(const PrefabRef& p) { return Value(p.name); }
    static bool fromValue(const Value& v, PrefabRef& out, const FieldContext&, std::string& err);
};

}  // namespace gh
