/*
 * Wraps the caller's pixels in an SDL surface and has SDL_image write it through a stream whose
 * write function appends to a vector.
 */
#include "PngEncoder.h"

#include <SDL.h>
#include <SDL_image.h>

namespace zg::gl {
namespace {

size_t AppendToBuffer(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}

} // namespace

bool PngEncoder::Encode(std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& png,
                        std::string& error) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    // The surface borrows rgba's memory instead of copying it. The format names a packed 32-bit
    // value, whose bytes lie in memory as R, G, B, A on a little-endian machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    png.clear();
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        rw->write = &AppendToBuffer;
        rw->hidden.unknown.data1 = &png;
        // The 0 leaves the stream open, so that it is freed below whether or not the save worked.
        ok = IMG_SavePNG_RW(s, rw, 0) == 0;
        SDL_FreeRW(rw);
    }
    if (!ok) error = std::string("cannot make the PNG: ") + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

} // namespace zg::gl
