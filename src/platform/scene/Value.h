#pragma once
// Value: the loosely typed value that crosses the engine's reflection boundary — bound fields read and
// written by name (scene data, the driver, cloning), operation arguments, animation event arguments.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gh {

class GameObject;
class Component;

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::vector<std::pair<std::string, Value>>;  // keeps field order

// A reference to a scene object (or to the component of a given type on it) inside a Value.
struct ObjectValue {
    GameObject* object = nullptr;
    friend bool operator==(const ObjectValue&, const ObjectValue&) = default;
};

class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectValue, ValueList, ValueMap>;

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(std::int64_t i) : v_(i) {}
    Value(float f) : v_(double{f}) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(ObjectValue o) : v_(o) {}
    Value(ValueList l) : v_(std::move(l)) {}
    Value(ValueMap m) : v_(std::move(m)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isObject() const { return std::holds_alternative<ObjectValue>(v_); }
    bool isList() const { return std::holds_alternative<ValueList>(v_); }
    bool isMap() const { return std::holds_alternative<ValueMap>(v_); }

    bool asBool() const { return isBool() ? std::get<bool>(v_) : isNumber() ? asDouble() != 0 : false; }
    std::int64_t asInt() const {
        return isInt() ? std::get<std::int64_t>(v_) : isNumber() ? static_cast<std::int64_t>(std::get<double>(v_)) : 0;
    }
    double asDouble() const {
        return isInt() ? static_cast<double>(std::get<std::int64_t>(v_)) : std::holds_alternative<double>(v_) ? std::get<double>(v_) : 0.0;
    }
    const std::string& asString() const {
        static const std::string empty;
        return isString() ? std::get<std::string>(v_) : empty;
    }
    // Returns the object of an object value, null for a null reference or a value of another kind.
    GameObject* asObject() const { return isObject() ? std::get<ObjectValue>(v_).object : nullptr; }
    const ValueList& asList() const {
        static const ValueList empty;
        return isList() ? std::get<ValueList>(v_) : empty;
    }
    const ValueMap& asMap() const {
        static const ValueMap empty;
        return isMap() ? std::get<ValueMap>(v_) : empty;
    }
    // Returns the entry of that key in a map value, null when there is none or this is not a map.
    const Value* find(std::string_view key) const {
        for (const auto& [k, v] : asMap())
            if (k == key) return &v;
        return nullptr;
    }
    const Storage& storage() const { return v_; }
    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

    // A short human-readable rendering for log lines ("3", "'text'", "[1, 2]").
    std::string describe() const;

private:
    Storage v_;
};

}  // namespace gh
