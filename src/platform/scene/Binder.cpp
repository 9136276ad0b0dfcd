/*
 * Keeps the tables that let components be created, called and configured by name. Registration
 * fills one TypeInfo per component type through TypeRegistry::add, and rememberType links the C++
 * type to it, so a lookup works from a name or from a typeid. Text or driver values pass through
 * convertArg before an operation or sequence sees them. Class-wide fields sit in a separate list
 * with their reset functions, which resetClassFields runs together with the extra hooks.
 */
#include "platform/scene/Binder.h"

#include <typeindex>
#include <unordered_map>

namespace gh {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Text: return "text";
        case ArgKind::Bool: return "bool";
        case ArgKind::Object: return "object";
    }
    return "?";
}

// Null input becomes the zero value of the kind, so calling an int operation with no argument
// passes 0 and a text operation gets an empty string. On failure out is left untouched.
bool convertArg(ArgKind kind, const Value& in, Value& out, std::string& error) {
    FieldContext ctx;
    switch (kind) {
        case ArgKind::None:
            out = Value();
            return true;
        case ArgKind::Int: {
            int i = 0;
            if (in.isNull()) i = 0;
            else if (!FieldTraits<int>::fromValue(in, i, ctx, error)) return false;
            out = Value(i);
            return true;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!in.isNull() && !FieldTraits<float>::fromValue(in, f, ctx, error)) return false;
            out = Value(f);
            return true;
        }
        case ArgKind::Text: {
            std::string s;
            if (!in.isNull() && !FieldTraits<std::string>::fromValue(in, s, ctx, error)) return false;
            out = Value(s);
            return true;
        }
        case ArgKind::Bool: {
            bool b = false;
            if (!in.isNull() && !FieldTraits<bool>::fromValue(in, b, ctx, error)) return false;
            out = Value(b);
            return true;
        }
        case ArgKind::Object: {
            Ref<GameObject> o;
            // Null is not handled apart here as it is for the other kinds; the object trait
            // decides what it means.
            if (!FieldTraits<Ref<GameObject>>::fromValue(in, o, ctx, error)) return false;
            out = Value(ObjectValue{o.get()});
            return true;
        }
    }
    // Reached only by a value outside the enum, since each named kind returns from its own case.
    return false;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    // Scans in binding order, so the first entry wins if a name was bound twice.
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}
const SequenceInfo* TypeInfo::findSequence(std::string_view n) const {
    for (const auto& s : sequences)
        if (s.name == n) return &s;
    return nullptr;
}
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

// A name already present returns its existing entry, with the lists it has gathered so far.
TypeInfo& TypeRegistry::add(std::string name) {
    auto it = types_.find(name);
    if (it != types_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    // Taken before the pointer moves into the map; the TypeInfo itself stays where it is on the
    // heap.
    TypeInfo& ref = *info;
    types_.emplace(std::move(name), std::move(info));
    return ref;
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, t] : types_) out.push_back(t.get());
    return out;
}

void TypeRegistry::addClassField(ClassFieldInfo f) {
    // The first registration wins, which keeps the default captured then even if the variable has
    // changed since.
    for (const auto& existing : classFields_)
        if (existing.className == f.className && existing.name == f.name) return;
    classFields_.push_back(std::move(f));
}

const ClassFieldInfo* TypeRegistry::findClassField(std::string_view className, std::string_view name) const {
    for (const auto& f : classFields_)
        if (f.className == className && f.name == name) return &f;
    return nullptr;
}

std::vector<const ClassFieldInfo*> TypeRegistry::classFields() const {
    std::vector<const ClassFieldInfo*> out;
    // These point into the vector itself, so a later addClassField that makes it grow invalidates
    // them.
    for (const auto& f : classFields_) out.push_back(&f);
    return out;
}

void TypeRegistry::addResetHook(std::string name, std::function<void()> hook) {
    for (const auto& [n, h] : resetHooks_)
        if (n == name) return;
    resetHooks_.emplace_back(std::move(name), std::move(hook));
}

void TypeRegistry::resetClassFields() {
    // Fields go back first, so a hook already sees the defaults of the fields.
    for (auto& f : classFields_)
        if (f.reset) f.reset();
    for (auto& [n, h] : resetHooks_) h();
}

void resetClassFields() { TypeRegistry::instance().resetClassFields(); }

namespace detail {

namespace {
std::unordered_map<std::type_index, const TypeInfo*>& typeTable() {
    // Built on first use, so types can be registered during static initialisation of other units.
    static std::unordered_map<std::type_index, const TypeInfo*> t;
    return t;
}
}  // namespace

const TypeInfo* typeForCreated(const std::type_info& t) {
    auto it = typeTable().find(std::type_index(t));
    return it == typeTable().end() ? nullptr : it->second;
}

// The same C++ type registered under a second name replaces the link, and typeOf then yields the
// later entry.
void rememberType(const std::type_info& t, const TypeInfo& info) { typeTable()[std::type_index(t)] = &info; }

}  // namespace detail

}  // namespace gh
