/*
 * Adjusts the brightness, saturation and contrast of the rendered image with one material. The use
 * flags choose the shader keywords and, on each render, which values are passed on; with no flag
 * set or no usable material the image is copied unchanged.
 */
#include "game/Effects/BrightnessSaturationAndContrast.h"

#include "engine/Graphics.h"
#include "engine/Material.h"

namespace zg {

Material* BrightnessSaturationAndContrast::material() {
    // Ownership goes into the check and comes back: the same material if it still fits the shader,
    // otherwise a new one or null.
    _briSatConMaterial = CheckShaderAndCreateMaterial(briSatConShader, std::move(_briSatConMaterial));
    return _briSatConMaterial.get();
}

void BrightnessSaturationAndContrast::Awake() {
    SetMaterialKeyWords();
}

// Changing a use flag later needs another call here, since OnRenderImage sets the values but no
// keywords.
void BrightnessSaturationAndContrast::SetMaterialKeyWords() {
    Material* m = material();
    if (!m) return;
    auto set = [m](const char* keyword, bool on) {
        if (on)
            m->EnableKeyword(keyword);
        else
            m->DisableKeyword(keyword);
    };
    set("_BRIGHTNESS_ON", useBrightness);
    set("_SATURATION_ON", useSaturation);
    set("_CONTRAST_ON", useContrast);
}

void BrightnessSaturationAndContrast::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    if (!useBrightness && !useSaturation && !useContrast) {
        Graphics::Blit(source, destination);
        return;
    }
    Material* m = material();
    if (!m) {
        Graphics::Blit(source, destination);
        return;
    }
    if (useBrightness) m->SetFloat("_Brightness", brightness);
    if (useSaturation) m->SetFloat("_Saturation", saturation);
    if (useContrast) m->SetFloat("_Contrast", contrast);
    Graphics::Blit(source, destination, m);
}

} // namespace zg
