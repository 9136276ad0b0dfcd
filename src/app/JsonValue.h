#pragma once
// Conversions between the engine's reflection values and JSON, as the driver speaks them:
// object references are written as their scene path, records as objects keyed by field name, lists as
// arrays. Numbers that are exact floats are written with the fewest digits that read back as the
// same float (0.3, not 0.30000001192092896), since almost every bound number is a float.
#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/scene/Value.h"

namespace gh {

nlohmann::ordered_json valueToJson(const Value& v);
// Texts stay texts: the field or argument being set decides what a text means (a path, a colour).
// Objects become maps in their key order, arrays lists; integers stay integers.
Value jsonToValue(const nlohmann::ordered_json& j);

// `d` itself, or the shortest decimal that reads back as the same float when `d` is exactly a float.
double tidyNumber(double d);
nlohmann::ordered_json vecToJson(Vec2 v);
nlohmann::ordered_json vecToJson(Vec3 v);

}  // namespace gh
