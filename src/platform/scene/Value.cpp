/*
 * Turns a Value into log text by visiting whichever alternative it holds; lists and maps call
 * describe() again on their elements, so nesting of any depth is rendered.
 */
#include "platform/scene/Value.h"

#include <sstream>

#include "platform/scene/GameObject.h"

namespace gh {

std::string Value::describe() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            // The stream's default precision keeps six significant digits: 0.1f stored as a double
            // prints as 0.1, and 2.0 prints as 2, just like an integer.
            std::ostringstream s;
            s << d;
            return s.str();
        }
        std::string operator()(const std::string& s) const { return "'" + s + "'"; }
        // Reads the path through the stored pointer, so the object must still exist.
        std::string operator()(const ObjectValue& o) const { return o.object ? o.object->path() : "null"; }
        std::string operator()(const ValueList& l) const {
            std::string out = "[";
            for (size_t i = 0; i < l.size(); ++i) out += (i ? ", " : "") + l[i].describe();
            return out + "]";
        }
        std::string operator()(const ValueMap& m) const {
            std::string out = "{";
            for (size_t i = 0; i < m.size(); ++i) out += (i ? ", " : "") + m[i].first + ": " + m[i].second.describe();
            return out + "}";
        }
    };
    return std::visit(Visitor{}, v_);
}

}  // namespace gh
