#pragma once
// MeshRenderer draws one of the primitive meshes at its object's place, in its
// material's colour. While it is enabled on an active object it is in the
// engine's list of renderers, so drawing never walks the scene.

#include "engine/Drawable.h"
#include "engine/Material.h"

#include <memory>

namespace zg {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer final : public Drawable<MeshRenderer> {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    const Material* sharedMaterial = nullptr;

    // This renderer's own copy of its material, made on first use.
    Material* material();
    // What is drawn: the own copy when there is one, else the shared material.
    const Material* drawnMaterial() const { return _own ? _own.get() : sharedMaterial; }

private:
    friend class RenderWorld;
    std::unique_ptr<Material> _own;
};

} // namespace zg
