/*
 * Makes a renderer's own material on first use, copying the shared one.
 */
#include "engine/MeshRenderer.h"

namespace zg {

Material* MeshRenderer::material() {
    if (!_own)
        _own = sharedMaterial ? std::make_unique<Material>(*sharedMaterial) : std::make_unique<Material>();
    return _own.get();
}

} // namespace zg
