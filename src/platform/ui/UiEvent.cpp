/*
 * Converts click handlers between text, value and bound form, and runs them. Text passes through
 * splitHandlers, parseHandler and splitCall, maps through handlerFromMap and splitCall, and both
 * routes end in bindHandler, which checks component, operation and argument. Loading collects into
 * a local list and replaces handlers_ only once every entry has bound, so a failed load keeps the
 * old handlers. parse also stores its trimmed source, which text() prefers; add and the list form
 * of fromValue drop it so that text() rebuilds from the handlers. invoke runs a copy and checks
 * each target again just before its call.
 */
#include "platform/ui/UiEvent.h"

#include <sstream>

#include "platform/scene/Engine.h"

namespace gh {

namespace {

// Narrows the view without copying, so the result lives only as long as the text behind it. Blank
// input gives an empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits at ';' outside parentheses, so a text argument may hold a ';'. Empty pieces are dropped.
bool splitHandlers(std::string_view text, std::vector<std::string_view>& out, std::string& error) {
    // The loop runs one step past the end and treats that position as a ';', so the last handler
    // needs no separator and an unclosed '(' is noticed there. In "a|B.C(1;2); d|E.F" the ';' at
    // index 7 has depth 1 and is passed over, the one at index 10 ends the first piece, and the
    // end yields "d|E.F". Parentheses inside an argument are counted too, so they must balance.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ';';
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        if (depth < 0) {
            error = "')' without '(' in '" + std::string(text) + "'";
            return false;
        }
        if (c == ';' && (depth == 0 || i == text.size())) {
            if (depth != 0) {
                error = "'(' without ')' in '" + std::string(text) + "'";
                return false;
            }
            std::string_view piece = trim(text.substr(start, i - start));
            if (!piece.empty()) out.push_back(piece);
            start = i + 1;
        }
    }
    return true;
}

// Supplies argText for handlers built from maps, and the value of a text argument that did not
// arrive as a string. An object becomes its path; null, lists and maps become empty text.
std::string argTextOf(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isObject()) return v.asObject() ? v.asObject()->path() : std::string();
    if (v.isBool()) return v.asBool() ? "true" : "false";
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isNumber()) {
        // The stream drops trailing zeros: 2.5 gives "2.5", where std::to_string would give
        // "2.500000".
        std::ostringstream s;
        s << v.asDouble();
        return s.str();
    }
    return {};
}

// The component a handler calls on target: the one resolved before while it is alive and still on
// target, otherwise the target's component of that type (null when it has none), with its operation.
Component* boundComponent(const UiEvent::Handler& h, GameObject& target) {
    Component* c = h.boundComponent.get();
    if (c && &c->gameObject() == &target) return c;
    c = target.componentByType(h.component);
    h.boundComponent.reset(c);
    // 0 is also a real index, so a name that is not found looks like the first operation here;
    // boundOperation tells them apart by comparing the name again.
    h.boundOp = 0;
    if (const TypeInfo* type = c ? c->typeInfo() : nullptr) {
        for (std::size_t i = 0; i < type->ops.size(); ++i)
            if (type->ops[i].name == h.op) h.boundOp = i;
    }
    return c;
}

// The operation resolved for c, or null when its type has no operation of that name.
const OpInfo* boundOperation(const UiEvent::Handler& h, const Component& c) {
    const TypeInfo* type = c.typeInfo();
    if (!type || h.boundOp >= type->ops.size()) return nullptr;
    const OpInfo& op = type->ops[h.boundOp];
    return op.name == h.op ? &op : nullptr;
}

// Resolves the type, the operation and the argument of a handler whose target is set.
bool bindHandler(UiEvent::Handler& h, const Value& argValue, const FieldContext& ctx, std::string& error) {
    GameObject* target = h.target.get();
    const std::string what = h.component + "." + h.op;
    const TypeInfo* type = TypeRegistry::instance().find(h.component);
    if (!type) {
        error = "unknown component type '" + h.component + "' in '" + what + "'";
        return false;
    }
    // Looking the component up through the cache also fills it, so the first click finds component
    // and operation already resolved.
    if (!boundComponent(h, *target)) {
        error = "object '" + target->path() + "' has no " + h.component + " for '" + what + "'";
        return false;
    }
    const OpInfo* op = type->findOp(h.op);
    if (!op) {
        error = h.component + " has no operation '" + h.op + "'";
        return false;
    }
    h.argKind = op->arg;
    // Blank text counts as no argument: "Show( )" passes for an operation that takes none, while
    // "Show(7)" is refused.
    const bool given = !(argValue.isNull() || (argValue.isString() && trim(argValue.asString()).empty()));
    switch (op->arg) {
        case ArgKind::None:
            if (given) {
                error = what + " takes no argument (got '" + h.argText + "')";
                return false;
            }
            h.arg = Value();
            return true;
        case ArgKind::Object: {
            // A missing object argument is accepted: argObject stays null and invoke passes a null
            // value. A given one is kept in argObject, not in arg, so that invoke can notice its
            // destruction.
            h.argObject.reset();
            if (!given) return true;
            GameObject* o = argValue.isObject() ? argValue.asObject()
                                                : resolveObjectPath(ctx, trim(argValue.asString()));
            if (!o) {
                error = what + ": no object at path '" + h.argText + "'";
                return false;
            }
            h.argObject.reset(o);
            return true;
        }
        case ArgKind::Text:
            // Not trimmed, unlike the other kinds, because blanks may belong to the text.
            h.arg = Value(argValue.isString() ? argValue.asString() : argTextOf(argValue));
            return true;
        default: {
            // The other kinds are converted from trimmed text, so "( 7 )" reaches convertArg as
            // "7". A missing argument reaches it as null, and convertArg decides whether that is
            // acceptable.
            Value in = argValue.isString() ? Value(std::string(trim(argValue.asString()))) : argValue;
            if (!given) in = Value();
            std::string why;
            if (!convertArg(op->arg, in, h.arg, why)) {
                error = what + " takes " + argKindName(op->arg) + ", not '" + h.argText + "': " + why;
                return false;
            }
            return true;
        }
    }
}

// Fills component, op, hasArg and argText from "Type.Op(arg)" and resolves nothing. The call must
// already be trimmed, since its last character has to be the ')'.
bool splitCall(std::string_view call, UiEvent::Handler& h, std::string& error) {
    std::string_view name = call;
    size_t paren = call.find('(');
    if (paren != std::string_view::npos) {
        if (call.back() != ')') {
            error = "expected ')' at the end of '" + std::string(call) + "'";
            return false;
        }
        name = trim(call.substr(0, paren));
        h.hasArg = true;
        // The length leaves out the name and both parentheses: "Menu.Show(7)" has 12 characters
        // with '(' at 9, so 12 - 9 - 2 = 1 character is taken from index 10.
        h.argText = std::string(call.substr(paren + 1, call.size() - paren - 2));
    }
    // Searched in the name only, so dots in the argument do not matter. The first dot separates:
    // "A.B.C" gives component "A" and operation "B.C".
    size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        error = "expected 'ComponentType.Operation' in '" + std::string(call) + "'";
        return false;
    }
    h.component = std::string(trim(name.substr(0, dot)));
    h.op = std::string(trim(name.substr(dot + 1)));
    return true;
}

// Cuts at the first '|', so a later one may appear in the argument but none in the target path.
// The target has to be resolved before bindHandler, which dereferences it unchecked.
bool parseHandler(std::string_view piece, const FieldContext& ctx, UiEvent::Handler& h, std::string& error) {
    size_t bar = piece.find('|');
    if (bar == std::string_view::npos) {
        error = "expected 'TargetPath|ComponentType.Operation(argument)' in '" + std::string(piece) + "'";
        return false;
    }
    h.targetPath = std::string(trim(piece.substr(0, bar)));
    if (!splitCall(trim(piece.substr(bar + 1)), h, error)) return false;
    if (h.targetPath.empty()) {
        error = "no target path in '" + std::string(piece) + "'";
        return false;
    }
    GameObject* target = resolveObjectPath(ctx, h.targetPath);
    if (!target) {
        error = "no object at path '" + h.targetPath + "'";
        return false;
    }
    h.target.reset(target);
    return bindHandler(h, h.hasArg ? Value(h.argText) : Value(), ctx, error);
}

// Map counterpart of parseHandler. The target may be an object or a path, and the argument comes
// from "arg" as a value, so an object reaches bindHandler directly without a path lookup.
bool handlerFromMap(const Value& m, const FieldContext& ctx, UiEvent::Handler& h, std::string& error) {
    const Value* target = m.find("target");
    const Value* call = m.find("call");
    if (!target || !call || !call->isString()) {
        error = "a handler needs 'target' and 'call'";
        return false;
    }
    if (!splitCall(trim(call->asString()), h, error)) return false;
    GameObject* t = target->isObject() ? target->asObject()
                    : target->isString() ? resolveObjectPath(ctx, target->asString())
                                         : nullptr;
    if (!t) {
        error = "no target object for '" + call->asString() + "'";
        return false;
    }
    h.target.reset(t);
    h.targetPath = target->isString() ? target->asString() : t->path();
    Value arg;
    if (const Value* a = m.find("arg")) {
        arg = *a;
        h.hasArg = true;
        // For an object this is its path, which invoke later needs to tell an argument that was
        // destroyed from one that was not given.
        h.argText = argTextOf(*a);
    }
    return bindHandler(h, arg, ctx, error);
}

}  // namespace

bool UiEvent::parse(std::string_view text, const FieldContext& ctx, std::string& error) {
    std::vector<std::string_view> pieces;
    if (!splitHandlers(text, pieces, error)) return false;
    std::vector<Handler> parsed;
    for (std::string_view piece : pieces) {
        Handler h;
        if (!parseHandler(piece, ctx, h, error)) return false;
        parsed.push_back(std::move(h));
    }
    handlers_ = std::move(parsed);
    source_ = std::string(trim(text));
    return true;
}

// The rebuilt form joins handlers with "; ", for example "a|B.C; d|E.F(7)", which splitHandlers
// takes apart again.
std::string UiEvent::text() const {
    if (!source_.empty() || handlers_.empty()) return source_;
    std::string out;
    for (const Handler& h : handlers_) {
        if (!out.empty()) out += "; ";
        out += h.targetPath + "|" + h.component + "." + h.op;
        if (h.hasArg) out += "(" + h.argText + ")";
    }
    return out;
}

// An empty argText means no argument. Paths in argText are resolved with an empty FieldContext, as
// no scene file is being loaded. The handler is appended only after it binds, so a failure changes
// nothing.
bool UiEvent::add(GameObject& target, std::string_view component, std::string_view op, std::string_view argText,
                  std::string& error) {
    Handler h;
    h.target.reset(&target);
    h.targetPath = target.path();
    h.component = std::string(component);
    h.op = std::string(op);
    h.hasArg = !argText.empty();
    h.argText = std::string(argText);
    if (!bindHandler(h, h.hasArg ? Value(h.argText) : Value(), FieldContext{}, error)) return false;
    handlers_.push_back(std::move(h));
    source_.clear();
    return true;
}

void UiEvent::invoke() const {
    // Bring the resolved components up to date first, so the copy below carries them and a component
    // that was replaced is looked up once, not on every click.
    for (const Handler& h : handlers_)
        if (GameObject* target = h.target.get()) boundComponent(h, *target);
    // A handler may rebind this very event (or destroy its owner's tree); run a copy.
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) {
        // Read on each turn and not up front, because an earlier handler may have destroyed this
        // target. Without an engine there is nowhere to report it, and the handler is skipped
        // silently.
        GameObject* target = h.target.get();
        if (!target) {
            if (Engine::exists())
                engine().sceneFault("click " + h.component + "." + h.op, "target '" + h.targetPath + "' is gone");
            continue;
        }
        Component* c = boundComponent(h, *target);
        if (!c) {
            const std::string what = h.component + "." + h.op;
            if (Engine::exists())
                engine().sceneFault("click " + what, "'" + target->path() + "' has no " + h.component + " any more");
            continue;
        }
        Value arg = h.arg;
        if (h.argKind == ArgKind::Object) {
            // Text was written but the object is no longer there, so the call is skipped; passing
            // null would look like an argument left out on purpose.
            if (h.hasArg && !trim(h.argText).empty() && !h.argObject) {
                if (Engine::exists())
                    engine().sceneFault("click " + h.component + "." + h.op, "argument '" + h.argText + "' is gone");
                continue;
            }
            arg = h.argObject ? Value(ObjectValue{h.argObject.get()}) : Value();
        }
        // The resolved index saves a search by name; the name is handed over only when the index
        // does not match.
        if (const OpInfo* op = boundOperation(h, *c))
            c->call(*op, arg);
        else
            c->call(h.op, arg);
    }
}

// Objects go out as object values, not paths, which lets cloning re-point them. Other arguments go
// out as their text, and fromValue converts them again when it binds.
Value UiEvent::toValue() const {
    ValueList out;
    for (const Handler& h : handlers_) {
        ValueMap m;
        m.emplace_back("target", h.target ? Value(ObjectValue{h.target.get()}) : Value());
        m.emplace_back("call", Value(h.component + "." + h.op));
        if (h.hasArg) {
            if (h.argKind == ArgKind::Object && h.argObject) m.emplace_back("arg", Value(ObjectValue{h.argObject.get()}));
            else m.emplace_back("arg", Value(h.argText));
        }
        out.push_back(Value(std::move(m)));
    }
    return Value(std::move(out));
}

// Null empties the event, a string goes to parse, and a list may mix strings and maps.
bool UiEvent::fromValue(const Value& v, const FieldContext& ctx, std::string& error) {
    if (v.isNull()) {
        handlers_.clear();
        source_.clear();
        return true;
    }
    if (v.isString()) return parse(v.asString(), ctx, error);
    if (!v.isList()) {
        error = "not a list of click handlers: " + v.describe();
        return false;
    }
    std::vector<Handler> parsed;
    int i = 0;
    for (const Value& item : v.asList()) {
        Handler h;
        bool ok = item.isString() ? parseHandler(trim(item.asString()), ctx, h, error)
                                  : item.isMap() && handlerFromMap(item, ctx, h, error);
        if (!ok) {
            // Neither parser ran for such an item, so error is still unset and gets its text here
            // before the index, counted from 0, is put in front.
            if (!item.isString() && !item.isMap()) error = "not a click handler: " + item.describe();
            error = "handler " + std::to_string(i) + ": " + error;
            return false;
        }
        parsed.push_back(std::move(h));
        ++i;
    }
    handlers_ = std::move(parsed);
    source_.clear();
    return true;
}

}  // namespace gh
