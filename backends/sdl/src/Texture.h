#pragma once
// Texture is a picture on the GPU with its size in pixels, as the renderer's
// caches keep them: a plain value, released by the cache that made it, with
// a current GL context. Pictures are stored top row first, as SDL's surfaces
// hold them, so v runs downwards in the texture.

#include "GlPlatform.h"
#include "TexelRegions.h"

#include <cstdint>

typedef struct SDL_Surface SDL_Surface;

namespace zg::gl {

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
    int64_t lastUsed = 0; // the frame that last drew it, for a cache that forgets
    TexelRegions regions; // what its parts hold, to draw them the cheapest way

    // The surface as RGBA, filtered linearly and clamped at its edges; id
    // stays 0 when SDL cannot convert it.
    void Upload(SDL_Surface* surface);
    void Release();
};

} // namespace zg::gl
