#pragma once
// SpriteTextures keeps each sprite's picture on the GPU from the first frame
// that draws it to the renderer's end, for the scene's sprites and the
// interface's images alike. A sprite whose file cannot be read is logged
// once and stays undrawn.

#include "Texture.h"

#include <map>

namespace zg {

class Sprite;

namespace gl {

class SpriteTextures {
public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Null when the sprite's picture cannot be had.
    const Texture* Get(const Sprite& sprite);

private:
    std::map<const Sprite*, Texture> _sprites;
};

} // namespace gl
} // namespace zg
