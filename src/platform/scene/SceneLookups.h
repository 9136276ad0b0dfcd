#pragma once
// Small helpers for gameplay code that reaches scene objects by name at the moment of use: play an
// animation state, set an animator's speed, take a component, call a bound operation of a component
// that is only known by its scene object. Each one reports a missing object or component as a scene
// fault naming the caller and then does nothing, so the calling step is skipped and play goes on.
//
// Objects looked up by a bare name or a slash path are active objects (Engine::Find). The returned
// pointers belong to the scene; use them at once, do not keep them across frames.
#include <string>
#include <string_view>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Value.h"

namespace gh::lookups {

// Returns the component of type C on `obj`, null when `obj` is null (its lookup already reported it) or
// when it has none (a scene fault naming `caller` and `what` the component is).
template <class C>
C* componentOn(GameObject* obj, std::string_view what, std::string_view caller) {
    if (!obj) return nullptr;
    C* c = obj->GetComponent<C>();
    if (!c) engine().sceneFault(caller, "'" + obj->path() + "' has no " + std::string(what));
    return c;
}

// Returns the component of type C on the active object `lookup`, null (a scene fault naming
// `caller`) when there is no such object or it has no such component.
template <class C>
C* componentOn(std::string_view lookup, std::string_view what, std::string_view caller) {
    return componentOn<C>(engine().Find(lookup, caller), what, caller);
}

// Plays `state` on the animator of `obj` (of the active object `lookup`).
void playState(GameObject* obj, const std::string& state, std::string_view caller);
void playState(std::string_view lookup, const std::string& state, std::string_view caller);

// Sets the playback speed of the animator of the active object `lookup`.
void setAnimatorSpeed(std::string_view lookup, float speed, std::string_view caller);

// Calls the bound operation `op` on every component of `obj` (of the active object `lookup`) that
// has it. False, with a scene fault, when the object is missing or no component has the operation.
bool callOperation(GameObject* obj, std::string_view op, const Value& arg, std::string_view caller);
bool callOperation(std::string_view lookup, std::string_view op, const Value& arg, std::string_view caller);

// Shows or hides `obj` when it exists (null does nothing: its lookup already reported it).
void setActive(GameObject* obj, bool active);

}  // namespace gh::lookups
