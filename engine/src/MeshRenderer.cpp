/*
 * Enables and disables a renderer in RenderWorld and makes its own material on first request.
 */
#include "engine/MeshRenderer.h"

#include "RenderWorld.h"

namespace zg {

MeshRenderer::~MeshRenderer() { RenderWorld::Disable(*this); }
void MeshRenderer::OnEnable() { RenderWorld::Enable(*this); }
void MeshRenderer::OnDisable() { RenderWorld::Disable(*this); }

// Copied once; later edits to sharedMaterial do not reach the copy.
Material* MeshRenderer::material() {
    if (!_own) _own = sharedMaterial ? std::make_unique<Material>(*sharedMaterial) : std::make_unique<Material>();
    return _own.get();
}

} // namespace zg
