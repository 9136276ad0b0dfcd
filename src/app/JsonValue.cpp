/*
 * Translates engine values to JSON and back, each direction calling itself for the elements of
 * lists and maps. The two are not exact inverses: an object reference goes out as its path and
 * returns as plain text, and an infinity or NaN returns as the word written for it.
 */
#include "app/JsonValue.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/NumberText.h"
#include "platform/scene/GameObject.h"

namespace gh {

double tidyNumber(double d) {
    if (!std::isfinite(d)) return d;
    float f = static_cast<float>(d);
    // Equality means `d` is exactly some float. 0.30000001192092896 is one, so it is written "0.3"
    // and read back as the double 0.3; the double 0.1 is not, and is returned untouched.
    if (static_cast<double>(f) != d) return d;
    return std::strtod(shortestText(f).c_str(), nullptr);
}

nlohmann::ordered_json vecToJson(Vec2 v) { return nlohmann::ordered_json::array({tidyNumber(v.x), tidyNumber(v.y)}); }
nlohmann::ordered_json vecToJson(Vec3 v) { return nlohmann::ordered_json::array({tidyNumber(v.x), tidyNumber(v.y), tidyNumber(v.z)}); }

nlohmann::ordered_json valueToJson(const Value& v) {
    struct Visitor {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(bool b) const { return b; }
        nlohmann::ordered_json operator()(std::int64_t i) const { return i; }
        nlohmann::ordered_json operator()(double d) const {
            // JSON has no infinities or NaN; say what the value is rather than dropping it.
            if (std::isnan(d)) return "nan";
            if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            return tidyNumber(d);
        }
        nlohmann::ordered_json operator()(const std::string& s) const { return s; }
        nlohmann::ordered_json operator()(const ObjectValue& o) const {
            return o.object ? nlohmann::ordered_json(o.object->path()) : nlohmann::ordered_json(nullptr);
        }
        nlohmann::ordered_json operator()(const ValueList& l) const {
            auto out = nlohmann::ordered_json::array();
            for (const auto& e : l) out.push_back(valueToJson(e));
            return out;
        }
        nlohmann::ordered_json operator()(const ValueMap& m) const {
            auto out = nlohmann::ordered_json::object();
            // ordered_json keeps the order of insertion, so fields come out in the map's order. A
            // repeated key overwrites the earlier value.
            for (const auto& [k, e] : m) out[k] = valueToJson(e);
            return out;
        }
    };
    return std::visit(Visitor{}, v.storage());
}

Value jsonToValue(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer: return Value(j.get<std::int64_t>());
        // The parser stores non-negative integers as unsigned, so 5 arrives here and -5 in the
        // case above.
        case nlohmann::ordered_json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // Past INT64_MAX the signed cast would come out negative, so the number becomes a
            // double and may lose its lowest digits.
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case nlohmann::ordered_json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::ordered_json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            ValueList l;
            for (const auto& e : j) l.push_back(jsonToValue(e));
            return Value(std::move(l));
        }
        case nlohmann::ordered_json::value_t::object: {
            ValueMap m;
            for (const auto& [k, e] : j.items()) m.emplace_back(k, jsonToValue(e));
            return Value(std::move(m));
        }
        // JSON null ends here and becomes the empty Value, which valueToJson writes as null again.
        default: return Value();
    }
}

}  // namespace gh
