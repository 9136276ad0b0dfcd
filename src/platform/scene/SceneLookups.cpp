/*
 * Every overload given a name passes it to Engine::Find and sends the result, null included,
 * through the same null check as a GameObject pointer, so a failed search ends without touching
 * any component.
 */
#include "platform/scene/SceneLookups.h"

#include "platform/anim/Animator.h"

namespace gh::lookups {

void playState(GameObject* obj, const std::string& state, std::string_view caller) {
    if (auto* anim = componentOn<Animator>(obj, "animator", caller)) anim->Play(state);
}

void playState(std::string_view lookup, const std::string& state, std::string_view caller) {
    playState(engine().Find(lookup, caller), state, caller);
}

void setAnimatorSpeed(std::string_view lookup, float speed, std::string_view caller) {
    if (auto* anim = componentOn<Animator>(lookup, "animator", caller)) anim->speed = speed;
}

bool callOperation(GameObject* obj, std::string_view op, const Value& arg, std::string_view caller) {
    // Must come before the fault below, whose message calls obj->path(); a null object gives false
    // here without a second report.
    if (!obj) return false;
    if (engine().callOnObject(*obj, op, arg)) return true;
    engine().sceneFault(caller, "'" + obj->path() + "' has no component with the operation " + std::string(op));
    return false;
}

bool callOperation(std::string_view lookup, std::string_view op, const Value& arg, std::string_view caller) {
    return callOperation(engine().Find(lookup, caller), op, arg, caller);
}

void setActive(GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace gh::lookups
