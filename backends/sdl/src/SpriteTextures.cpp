/*
 * Loads a sprite's picture from its path when it is first asked for, and answers later calls from
 * a map keyed by the sprite's address.
 */
#include "SpriteTextures.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

namespace zg::gl {

SpriteTextures::~SpriteTextures() {
    for (auto& [sprite, t] : _sprites)
        t.Release();
}

const Texture* SpriteTextures::Get(const Sprite& sprite) {
    auto it = _sprites.find(&sprite);
    if (it != _sprites.end()) return it->second.id ? &it->second : nullptr;
    // The entry is made before the file is read, so a failed load stays behind with id 0 and later
    // calls return null without trying again.
    Texture& t = _sprites[&sprite];
    SDL_Surface* s = IMG_Load(sprite.path().c_str());
    if (!s) {
        Debug::LogError("cannot read sprite {0}: {1}", sprite.path(), IMG_GetError());
        return nullptr;
    }
    t.Upload(s);
    SDL_FreeSurface(s);
    return t.id ? &t : nullptr;
}

} // namespace zg::gl
