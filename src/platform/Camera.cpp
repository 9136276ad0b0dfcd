/*
 * Exposes a camera's background as a named field and finds a camera through the running engine, or
 * null when no engine exists.
 */
#include "platform/Camera.h"

#include "platform/Binder.h"
#include "platform/Engine.h"

namespace gh {

void Camera::describe(Binder<Camera>& b) { b.field("background", &Camera::background); }

Camera* Camera::main() { return Engine::exists() ? engine().FindObjectOfType<Camera>() : nullptr; }

}  // namespace gh
