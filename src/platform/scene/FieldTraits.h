#pragma once
// FieldTraits<T>: how a field type crosses the reflection boundary. Every bound field type has
//   static const char* name();
//   static Value toValue(const T&);
//   static bool fromValue(const Value&, T&, const FieldContext&, std::string& error);
// fromValue accepts the typed Value (from the driver or a clone) and the text form of scene data
// ("12", "0.5", "true", "1,0.5", "#ff8800", "Canvas/PopUps/PopUpGoal"). On failure it leaves the
// field unchanged and says why in `error`.
//
// Records (plain structs held in lists, such as a level entry) opt in with
//   static void describeRecord(RecordBinder<T>& r) { r.field("goal", &T::goal); ... }
// and then read and write as maps keyed by field name.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Value.h"

namespace gh {

// Resolves object paths in scene data (relative to the scene being loaded). An empty function
// means: look the path up in the loaded scenes.
struct FieldContext {
    std::function<GameObject*(std::string_view path)> resolveObject;
};
// Returns the object at `path`, null when there is none.
GameObject* resolveObjectPath(const FieldContext& ctx, std::string_view path);

// Text parsing shared by the traits and the scene loader.
bool parseInt(std::string_view text, std::int64_t& out);
bool parseFloat(std::string_view text, double& out);
bool parseBool(std::string_view text, bool& out);
bool parseFloats(std::string_view text, std::vector<float>& out);  // "1, 2.5,3"
bool parseColor(std::string_view text, Color& out);                 // "#rrggbb[aa]" or "r,g,b[,a]" (0..1)
std::string formatColor(Color c);                                   // "#rrggbbaa"

template <class T>
struct FieldTraits;

template <class T>
concept HasFieldTraits = requires(const T& t, T& m, const Value& v, const FieldContext& c, std::string& e) {
    { FieldTraits<T>::toValue(t) } -> std::convertible_to<Value>;
    { FieldTraits<T>::fromValue(v, m, c, e) } -> std::same_as<bool>;
};

template <>
struct FieldTraits<bool> {
    static const char* name() { return "bool"; }
    static Value toValue(bool b) { return Value(b); }
    static bool fromValue(const Value& v, bool& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<int> {
    static const char* name() { return "int"; }
    static Value toValue(int i) { return Value(i); }
    static bool fromValue(const Value& v, int& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<float> {
    static const char* name() { return "float"; }
    static Value toValue(float f) { return Value(f); }
    static bool fromValue(const Value& v, float& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<double> {
    static const char* name() { return "double"; }
    static Value toValue(double f) { return Value(f); }
    static bool fromValue(const Value& v, double& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<std::string> {
    static const char* name() { return "text"; }
    static Value toValue(const std::string& s) { return Value(s); }
    static bool fromValue(const Value& v, std::string& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<Vec2> {
    static const char* name() { return "vec2"; }
    static Value toValue(Vec2 p) { return Value(ValueList{Value(p.x), Value(p.y)}); }
    static bool fromValue(const Value& v, Vec2& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<Vec3> {
    static const char* name() { return "vec3"; }
    static Value toValue(Vec3 p) { return Value(ValueList{Value(p.x), Value(p.y), Value(p.z)}); }
    static bool fromValue(const Value& v, Vec3& out, const FieldContext&, std::string& err);
};
template <>
struct FieldTraits<Color> {
    static const char* name() { return "color"; }
    static Value toValue(Color c) { return Value(formatColor(c)); }
    static bool fromValue(const Value& v, Color& out, const FieldContext&, std::string& err);
};

// A scene reference to an object. Null is written as an empty text.
template <>
struct FieldTraits<Ref<GameObject>> {
    static const char* name() { return "object"; }
    static Value toValue(const Ref<GameObject>& r) { return r ? Value(ObjectValue{r.get()}) : Value(); }
    static bool fromValue(const Value& v, Ref<GameObject>& out, const FieldContext& ctx, std::string& err);
};

// A scene reference to the component of type C on an object (given as the object's path).
template <class C>
    requires std::derived_from<C, Component>
struct FieldTraits<Ref<C>> {
    static const char* name() { return "component"; }
    static Value toValue(const Ref<C>& r) { return r ? Value(ObjectValue{&r->gameObject()}) : Value(); }
    static bool fromValue(const Value& v, Ref<C>& out, const FieldContext& ctx, std::string& err) {
        Ref<GameObject> obj;
        if (!FieldTraits<Ref<GameObject>>::fromValue(v, obj, ctx, err)) return false;
        if (!obj) {
            out.reset();
            return true;
        }
        C* c = obj->template GetComponent<C>();
        if (!c) {
            err = "object '" + obj->path() + "' has no such component";
            return false;
        }
        out.reset(c);
        return true;
    }
};

template <class T>
class RecordBinder {
public:
    struct Field {
        std::string name;
        std::function<Value(const T&)> get;
        std::function<bool(T&, const Value&, const FieldContext&, std::string&)> set;
    };
    template <class F>
    void field(std::string name, F T::*member) {
        fields.push_back(Field{std::move(name), [member](const T& t) { return FieldTraits<F>::toValue(t.*member); },
                               [member](T& t, const Value& v, const FieldContext& c, std::string& e) {
                                   return FieldTraits<F>::fromValue(v, t.*member, c, e);
                               }});
    }
    std::vector<Field> fields;
};

template <class T>
concept IsRecord = requires(RecordBinder<T>& r) { T::describeRecord(r); };

template <IsRecord T>
struct FieldTraits<T> {
    static const RecordBinder<T>& binder() {
        static const RecordBinder<T> b = [] {
            RecordBinder<T> r;
            T::describeRecord(r);
            return r;
        }();
        return b;
    }
    static const char* name() { return "record"; }
    static Value toValue(const T& t) {
        ValueMap m;
        for (const auto& f : binder().fields) m.emplace_back(f.name, f.get(t));
        return Value(std::move(m));
    }
    static bool fromValue(const Value& v, T& out, const FieldContext& ctx, std::string& err) {
        if (!v.isMap()) {
            err = "expected a record";
            return false;
        }
        T copy = out;
        for (const auto& [k, fv] : v.asMap()) {
            const auto* f = findField(k);
            if (!f) {
                err = "unknown record field '" + k + "'";
                return false;
            }
            if (!f->set(copy, fv, ctx, err)) {
                err = k + ": " + err;
                return false;
            }
        }
        out = std::move(copy);
        return true;
    }
    // Returns the record field of that name, null when the record has none.
    static const typename RecordBinder<T>::Field* findField(std::string_view n) {
        for (const auto& f : binder().fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class E>
    requires HasFieldTraits<E>
struct FieldTraits<std::vector<E>> {
    static const char* name() { return "list"; }
    static Value toValue(const std::vector<E>& l) {
        ValueList out;
        out.reserve(l.size());
        for (const auto& e : l) out.push_back(FieldTraits<E>::toValue(e));
        return Value(std::move(out));
    }
    static bool fromValue(const Value& v, std::vector<E>& out, const FieldContext& ctx, std::string& err) {
        if (v.isString() && v.asString().empty()) {
            out.clear();  // an empty attribute is an empty list
            return true;
        }
        if (!v.isList()) {
            err = "expected a list";
            return false;
        }
        std::vector<E> tmp;
        tmp.reserve(v.asList().size());
        int i = 0;
        for (const auto& item : v.asList()) {
            E e{};
            if (!FieldTraits<E>::fromValue(item, e, ctx, err)) {
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
            tmp.push_back(std::move(e));
            ++i;
        }
        out = std::move(tmp);
        return true;
    }
};

}  // namespace gh
