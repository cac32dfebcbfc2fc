#pragma once
// BrightnessSaturationAndContrast adjusts the camera's whole picture in one
// full-screen pass of its shader. The switches pick which properties are
// written each frame; the shader's keywords follow the switches as they were
// when the effect was created. With every switch off, or without a material,
// the picture passes through unchanged.

#include "game/Effects/PostEffectBase.h"

#include "engine/Material.h"

#include <memory>

namespace zg {

class BrightnessSaturationAndContrast : public PostEffectBase {
public:
    const Shader* briSatConShader = nullptr;
    bool useBrightness = false;
    float brightness = 1.f;
    bool useSaturation = false;
    float saturation = 1.f;
    bool useContrast = false;
    float contrast = 1.f;

    // The effect's own material, checked against the shader on every read.
    Material* material();
    void SetMaterialKeyWords();

    // The enabled switch as a field: a scene places the effect switched off
    // (its keywords still set at creation) and the game turns it on when the
    // picture should change, such as the level greying behind the fail screen.
    static bool Behaviour::*EnabledField() { return EnabledSwitch(); }
    void OnValidate() override { EnabledWritten(); }

    void Awake() override;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

private:
    std::unique_ptr<Material> _briSatConMaterial;
};

} // namespace zg
