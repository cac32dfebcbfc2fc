#pragma once
// PostEffectBase is the base of the camera's image effects: at start it checks
// that the platform runs image effects and switches the effect off when it does
// not, so the camera then draws without it. It also makes an effect's material
// from its shader, reusing the one it has while that still fits.

#include "engine/MonoBehaviour.h"

#include <memory>

namespace zg {

class Material;
class Shader;

class PostEffectBase : public MonoBehaviour {
public:
    void Start() override;

protected:
    void CheckResources();
    bool CheckSupport();
    void NotSupported();
    // material itself when it exists and uses shader, a new one from shader, or
    // none when there is no shader or the device cannot run it.
    std::unique_ptr<Material> CheckShaderAndCreateMaterial(const Shader* shader,
                                                           std::unique_ptr<Material> material);
};

} // namespace zg
