/*
 * Finds the main camera through the engine's RenderWorld, and turns a screen position into a
 * world-space ray for perspective and orthographic cameras alike.
 */
#include "engine/Camera.h"

#include "engine/Input.h"
#include "engine/Transform.h"

#include "render/RenderWorld.h"

#include <cmath>

namespace zg {

Camera* Camera::main() {
    RenderWorld* world = RenderWorld::Current();
    return world ? world->MainCamera() : nullptr;
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    const Vector2 screen = Input::screenSize();
    // A zero or negative screen size counts as 1, so the divisions below stay finite.
    const float w = screen.x > 0 ? screen.x : 1.f, h = screen.y > 0 ? screen.y : 1.f;
    // Pixels map to -1..1 across the screen: at a width of 800, x = 600 gives 0.5.
    const float x = pixels.x / w * 2.f - 1.f, y = pixels.y / h * 2.f - 1.f;
    const float aspect = w / h;
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    if (orthographic) {
        const Vector3 local(x * orthographicSize * aspect, y * orthographicSize, nearClipPlane);
        return Ray(t.position() + rot * local, rot * Math::Forward);
    }
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Through the pixel on the near plane, away from the eye.
    const Vector3 local(x * tanHalf * aspect, y * tanHalf, 1.f);
    return Ray(t.position() + rot * (local * nearClipPlane), rot * local);
}

} // namespace zg
