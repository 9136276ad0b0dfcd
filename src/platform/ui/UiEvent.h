#pragma once
// UiEvent: the click handlers a scene binds to a button, as a list of calls of bound operations.
//
// Text form (scene data), handlers separated by ';' and run in that order:
//     "TargetPath|ComponentType.Operation(argument)"
//     "~/|LevelGenerator.ClickedIngredient(7); Canvas/Menus|MenuManager.ShowPopUpMenu(Canvas/PopUps/PopUpGoal)"
// The argument and its parentheses are optional ("Menu.Show", "Menu.Show()"). TargetPath resolves
// like any object reference of the scene file ("./", "~/", "#N", paths from the roots). The argument
// is converted to the kind the operation takes when the scene loads (an object argument is a path,
// resolved the same way as the target); a text argument is taken exactly as written between the
// parentheses.
//
// Loading checks everything it can: the target exists, it has a component of that type, the type has
// that operation, and the argument converts. Any failure is a field error, which stops the load with
// the file and line.
//
// Typed form (toValue, cloning, the driver): a list of maps
//     [{target: <object>, call: "Type.Op", arg: <text or object, absent when none>}]
// so that cloning an object tree re-points handlers aimed inside the copied tree at the copies.
// fromValue accepts both forms; text() gives the text form back as it was written.
//
// Handlers hold their targets weakly: a target destroyed later is reported as a scene fault when the
// handler runs, and the other handlers still run. The component and operation a handler calls are
// resolved once and kept; a target whose component was destroyed or replaced is looked up again.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/scene/FieldTraits.h"
#include "platform/core/Ref.h"
#include "platform/scene/Value.h"

namespace gh {

class UiEvent {
public:
    struct Handler {
        Ref<GameObject> target;
        std::string targetPath;  // as written (for text()); the target's path when built from an object
        std::string component;   // component type name
        std::string op;          // operation name
        ArgKind argKind = ArgKind::None;
        bool hasArg = false;     // an argument was written (possibly empty: "Op()" has none)
        std::string argText;     // the argument as written
        Value arg;               // converted argument (object arguments: see argObject)
        Ref<GameObject> argObject;
        // The component of `component` type on the target and the index of `op` in its type, as
        // last resolved (at load and again whenever the component is gone or replaced), so a click
        // does not search the target's components and the type's operations.
        mutable Ref<Component> boundComponent;
        mutable std::size_t boundOp = 0;
    };

    // Replaces the handlers with those of `text`. On error the event is left unchanged.
    bool parse(std::string_view text, const FieldContext& ctx, std::string& error);
    // The text form.
    std::string text() const;

    // Runs every handler in order through Component::call.
    void invoke() const;

    bool empty() const { return handlers_.empty(); }
    const std::vector<Handler>& handlers() const { return handlers_; }
    void clear() { handlers_.clear(); }

    // Adds one handler built in code; false (with `error`) when it does not validate.
    bool add(GameObject& target, std::string_view component, std::string_view op, std::string_view argText,
             std::string& error);

    Value toValue() const;
    bool fromValue(const Value& v, const FieldContext& ctx, std::string& error);

private:
    std::vector<Handler> handlers_;
    std::string source_;  // the text last parsed, while the handlers still are exactly that text's
};

template <>
struct FieldTraits<UiEvent> {
    static const char* name() { return "event"; }
    static Value toValue(const UiEvent& e) { return e.toValue(); }
    static bool fromValue(const Value& v, UiEvent& out, const FieldContext& ctx, std::string& err) {
        return out.fromValue(v, ctx, err);
    }
};

}  // namespace gh
