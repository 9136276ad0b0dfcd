/*
 * Binds the camera's background colour as a field and finds the main camera, null without an
 * engine.
 */
#include "platform/scene/Camera.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Engine.h"

namespace gh {

void Camera::describe(Binder<Camera>& b) { b.field("background", &Camera::background); }

Camera* Camera::main() { return Engine::exists() ? engine().FindObjectOfType<Camera>() : nullptr; }

}  // namespace gh
