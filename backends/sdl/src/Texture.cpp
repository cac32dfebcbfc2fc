/*
 * Copies an SDL surface into a GL texture and has regions record what its parts hold; Release
 * drops both.
 */
#include "Texture.h"

#include <SDL.h>

namespace zg::gl {

void Texture::Upload(SDL_Surface* surface) {
    width = surface->w;
    height = surface->h;
    // The format names a packed 32-bit value: on a little-endian machine its bytes lie as R, G, B,
    // A, the order that GL_RGBA and regions read.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return;
    // This overwrites id, so a texture that already holds a picture needs Release first.
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Counted in pixels, hence the division by 4 bytes. The setting is context-wide and goes back
    // to 0 so that later uploads are not skewed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    regions.Build(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
}

void Texture::Release() {
    glDeleteTextures(1, &id);
    id = 0;
    regions = TexelRegions{};
}

} // namespace zg::gl
