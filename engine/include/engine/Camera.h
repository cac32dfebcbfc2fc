#pragma once
// Camera is the eye the scene is drawn from: perspective (vertical field of
// view in degrees) or orthographic, looking along its object's +z. The main
// camera is the first enabled camera on an active object tagged "MainCamera";
// the picture is drawn from it, else from the first enabled camera at all.

#include "engine/Drawable.h"
#include "engine/Math.h"
#include "engine/Physics.h"

namespace zg {

class Camera final : public Drawable<Camera> {
public:
    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    bool orthographic = false;
    float orthographicSize = 5.f;
    float depth = 0.f;

    static Camera* main();
    // The ray from the camera through a pixel (origin bottom left, screen size
    // Input::screenSize()), starting on the near plane.
    Ray ScreenPointToRay(Vector2 pixels) const;
};

} // namespace zg
