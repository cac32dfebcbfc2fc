#pragma once
// What the renderer draws, as data: cameras, primitive meshes, sprites, 3D
// text and the directional light, and the image-effect services the drawing
// backend provides. The headless backend draws nothing and supports no image
// effects (an effect there warns and switches itself off, as on a device
// without them); the window backend draws all of it.

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Physics.h"

#include <memory>
#include <string>

namespace zg {

class Sprite;

class Camera final : public Behaviour {
public:
    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    bool orthographic = false;
    float orthographicSize = 5.f;
    float depth = 0.f;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
    // The ray from the camera through a pixel (origin bottom left, screen size
    // Input::screenSize()), starting on the near plane.
    Ray ScreenPointToRay(Vector2 pixels) const;
};

// The scene's directional light: it shines along its object's forward (+z).
// The renderer uses the first enabled one, else a default light from above.
class Light final : public Behaviour {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
};

// A picture in the renderer's memory that image effects read and write. The
// backend owns what is behind it; the game only passes these on to Graphics.
class RenderTexture {
public:
    int width = 0;
    int height = 0;
    int nativeId = 0; // the backend's own name for it
};

class Graphics {
public:
    // Draws all of source into destination: through material's shader when one
    // is given, else as a plain copy. Does nothing when no backend draws.
    static void Blit(const RenderTexture& source, RenderTexture& destination,
                     const Material* material = nullptr);
    // Set by the backend that draws.
    static inline void (*blit)(const RenderTexture&, RenderTexture&, const Material*) = nullptr;
};

class SystemInfo {
public:
    // Set by the backend that draws and runs image effects.
    static inline bool supportsImageEffects = false;
};

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer final : public Behaviour {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    const Material* sharedMaterial = nullptr;

    // This renderer's own copy of its material, made on first use.
    Material* material();
    // What is drawn: the own copy when there is one, else the shared material.
    const Material* drawnMaterial() const { return _own ? _own.get() : sharedMaterial; }

private:
    std::unique_ptr<Material> _own;
};

class SpriteRenderer final : public Behaviour {
public:
    const Sprite* sprite = nullptr;
    Color color;
    bool flipX = false;
    int32_t sortingOrder = 0;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class TextMesh final : public Behaviour {
public:
    std::string text;
    Color color;
    int32_t fontSize = 32;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

} // namespace zg
