/*
 * Projects a world point through the main camera to screen pixels and tells whether it lies on or
 * near the screen. When there is no camera, or the point is not beyond the near plane, pixels is
 * left untouched.
 */
#include "game/Scripts/Game/Common/ScreenPoint.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Transform.h"

#include <cmath>

namespace zg {

bool ScreenPoint::FromWorld(const Vector3& world, Vector2& pixels) {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Transform& eye = camera->transform();
    const Vector3 local = glm::inverse(eye.rotation()) * (world - eye.position());
    if (local.z <= camera->nearClipPlane) return false;
    const Vector2 screen = Input::screenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.f;
    float x = 0, y = 0;
    if (camera->orthographic) {
        x = local.x / (camera->orthographicSize * aspect);
        y = local.y / camera->orthographicSize;
    } else {
        const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        x = local.x / (local.z * tanHalf * aspect);
        y = local.y / (local.z * tanHalf);
    }
    // Maps -1..1 to the full screen size: x = 0.5 on a 1920 wide screen gives 1440.
    pixels = Vector2((x + 1.f) * 0.5f * screen.x, (y + 1.f) * 0.5f * screen.y);
    // The limit of 1.2 admits points up to a tenth of the screen beyond an edge.
    return std::abs(x) <= 1.2f && std::abs(y) <= 1.2f;
}

} // namespace zg
