/*
 * Common ground for image effects: Start disables the component when the platform lacks image
 * effects, and a helper gives derived effects a material for their shader.
 */
#include "game/Effects/PostEffectBase.h"

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Material.h"

namespace zg {

void PostEffectBase::Start() {
    CheckResources();
}

void PostEffectBase::CheckResources() {
    if (!CheckSupport()) NotSupported();
}

bool PostEffectBase::CheckSupport() {
    if (SystemInfo::supportsImageEffects()) return true;
    Debug::LogWarning("This platform does not support image effects.");
    return false;
}

void PostEffectBase::NotSupported() {
    SetEnabled(false);
}

// Takes ownership of the material passed in. It comes back only if its shader is supported and
// still the one asked for; otherwise it is destroyed here and the caller gets a new one, or null
// when the shader is missing or unsupported.
std::unique_ptr<Material> PostEffectBase::CheckShaderAndCreateMaterial(const Shader* shader,
                                                                       std::unique_ptr<Material> material) {
    if (!shader) return nullptr;
    const bool supported = shader->isSupported();
    if (supported && material && material->shader() == shader) return material;
    if (!supported) return nullptr;
    auto created = std::make_unique<Material>(shader);
    created->dontSave = true;
    return created;
}

} // namespace zg
