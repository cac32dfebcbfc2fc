#pragma once
// What the renderer draws, as data: cameras, primitive meshes, sprites and 3D
// text. The headless backend draws nothing; the window backend draws all of it.

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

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
