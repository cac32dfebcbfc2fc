#pragma once
// The image-effect services of the backend that draws: pictures that effects
// read and write, the full-screen copy through a material, and whether the
// platform runs image effects at all. Without a drawing backend (headless)
// there is no support: an effect warns and switches itself off, as on a device
// without image effects, and Blit does nothing.

#include "engine/Material.h"

namespace zg {

// A picture in the renderer's memory. The backend owns what is behind it; the
// game only passes these on to Graphics.
class RenderTexture {
public:
    int width = 0;
    int height = 0;
    int nativeId = 0; // the backend's own name for it
};

class Graphics {
public:
    // Draws all of source into destination: through material's shader when one
    // is given, else as a plain copy.
    static void Blit(const RenderTexture& source, RenderTexture& destination,
                     const Material* material = nullptr);
};

class SystemInfo {
public:
    static bool supportsImageEffects();
};

} // namespace zg
