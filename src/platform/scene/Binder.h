#pragma once
// The operation and field binder: each component type says once which public operations, sequences
// and configurable fields are reachable by name (from scene data, buttons, animation events, delayed
// calls, platform messages and the driver), and which class-wide (static) fields it has:
//
//     void LevelTimer::describe(Binder<LevelTimer>& b) {
//         b.op("StartLevelTimer", &LevelTimer::StartLevelTimer);
//         b.sequence("TimerDecrease", &LevelTimer::TimerDecrease);
//         b.field("counterTime", &LevelTimer::counterTime);
//         b.classField("timerActive", &LevelTimer::timerActive);
//     }
//
// Registration:  registerComponent<LevelTimer>("LevelTimer");  (once per process; idempotent)
// Class-wide fields capture their value at registration as the default that resetClassFields()
// restores ("a new process").
#include <cassert>
#include <functional>
#include <typeinfo>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Sequence.h"
#include "platform/scene/Value.h"

namespace gh {

enum class ArgKind { None, Int, Float, Text, Bool, Object };
// Returns the kind's name for messages ("int", "object", ...), never null.
const char* argKindName(ArgKind k);

// Converts an operation argument (scene text, driver value) to the kind the operation takes.
bool convertArg(ArgKind kind, const Value& in, Value& out, std::string& error);

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;  // the argument is already converted
};

struct SequenceInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<Sequence(Component&, const Value&)> make;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&, const FieldContext&, std::string& error)> set;
};

struct ClassFieldInfo {
    std::string className;
    std::string name;
    std::function<Value()> get;                                     // empty when not convertible
    std::function<bool(const Value&, std::string& error)> set;      // empty when not convertible
    std::function<void()> reset;                                    // back to the registered default
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<OpInfo> ops;
    std::vector<SequenceInfo> sequences;
    std::vector<FieldInfo> fields;
    // Each returns the entry of that name, null when the type has none. The entries live as long as
    // the registry (the whole process); a type's lists do not change once it is registered.
    const OpInfo* findOp(std::string_view n) const;
    const SequenceInfo* findSequence(std::string_view n) const;
    const FieldInfo* findField(std::string_view n) const;
};

// The process-wide table of component types and class-wide fields.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    // Returns the registered type of that name, null when none is registered. Types live for the
    // whole process.
    const TypeInfo* find(std::string_view name) const;
    TypeInfo& add(std::string name);          // returns the existing one when already present
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::vector<const TypeInfo*> types() const;
    void addClassField(ClassFieldInfo f);
    // Returns the class-wide field, null when that class has none of that name.
    const ClassFieldInfo* findClassField(std::string_view className, std::string_view name) const;
    std::vector<const ClassFieldInfo*> classFields() const;
    void resetClassFields();
    // Classes outside components register class-wide fields and reset hooks here too.
    void addResetHook(std::string name, std::function<void()> hook);

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
    std::vector<ClassFieldInfo> classFields_;
    std::vector<std::pair<std::string, std::function<void()>>> resetHooks_;
};

// Resets every class-wide field of every registered class to its default, as a new process would
// start. Tests call it before each case.
void resetClassFields();

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::Text;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, GameObject*>) return ArgKind::Object;
    else static_assert(sizeof(D) == 0, "operation argument must be int, float, std::string, bool or GameObject*");
}

template <class A>
std::remove_cvref_t<A> argFromValue(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, int>) return static_cast<int>(v.asInt());
    else if constexpr (std::is_same_v<D, float>) return static_cast<float>(v.asDouble());
    else if constexpr (std::is_same_v<D, std::string>) return v.asString();
    else if constexpr (std::is_same_v<D, bool>) return v.asBool();
    else if constexpr (std::is_same_v<D, GameObject*>) return v.asObject();
}

template <class T>
class Binder {
public:
    explicit Binder(TypeInfo& info, std::string className) : info_(info), className_(std::move(className)) {}

    void op(std::string name, void (T::*fn)()) {
        add(OpInfo{std::move(name), ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    }
    template <class A>
    void op(std::string name, void (T::*fn)(A)) {
        add(OpInfo{std::move(name), argKindOf<A>(),
                   [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(argFromValue<A>(v)); }});
    }
    void sequence(std::string name, Sequence (T::*fn)()) {
        info_.sequences.push_back(SequenceInfo{std::move(name), ArgKind::None,
                                               [fn](Component& c, const Value&) { return (static_cast<T&>(c).*fn)(); }});
    }
    template <class A>
    void sequence(std::string name, Sequence (T::*fn)(A)) {
        info_.sequences.push_back(SequenceInfo{std::move(name), argKindOf<A>(), [fn](Component& c, const Value& v) {
                                                   return (static_cast<T&>(c).*fn)(argFromValue<A>(v));
                                               }});
    }
    template <class F>
    void field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<F>::name();
        f.get = [member](const Component& c) { return FieldTraits<F>::toValue(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v, const FieldContext& ctx, std::string& err) {
            return FieldTraits<F>::fromValue(v, static_cast<T&>(c).*member, ctx, err);
        };
        info_.fields.push_back(std::move(f));
    }
    // A class-wide field. Its current value becomes the default restored by resetClassFields().
    template <class F>
    void classField(std::string name, F* variable) {
        ClassFieldInfo f;
        f.className = className_;
        f.name = std::move(name);
        F initial = *variable;
        f.reset = [variable, initial]() { *variable = initial; };
        if constexpr (HasFieldTraits<F>) {
            f.get = [variable]() { return FieldTraits<F>::toValue(*variable); };
            f.set = [variable](const Value& v, std::string& err) {
                return FieldTraits<F>::fromValue(v, *variable, FieldContext{}, err);
            };
        }
        TypeRegistry::instance().addClassField(std::move(f));
    }

private:
    void add(OpInfo o) { info_.ops.push_back(std::move(o)); }
    TypeInfo& info_;
    std::string className_;
};

namespace detail {
// Returns the type registered for the C++ type t, null when t was never registered.
const TypeInfo* typeForCreated(const std::type_info& t);
void rememberType(const std::type_info& t, const TypeInfo& info);
}  // namespace detail

// Registers component type T under `name` with the operations and fields from T::describe.
template <class T>
const TypeInfo& registerComponent(std::string name) {
    auto& reg = TypeRegistry::instance();
    if (const TypeInfo* existing = reg.find(name)) return *existing;
    TypeInfo& info = reg.add(name);
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    detail::rememberType(typeid(T), info);
    Binder<T> b(info, name);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    return info;
}


template <class T>
const TypeInfo& typeOf() {
    const TypeInfo* info = detail::typeForCreated(typeid(T));
    assert(info && "component type used before registerComponent");
    return *info;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(addComponent(typeOf<T>()));
}

}  // namespace gh
