#pragma once
// PngEncoder makes the bytes of a PNG file from a picture read back from GL,
// in memory: SDL_image writes through stdio and does not report a failed
// close, so a full disk looked like success; the caller writes the bytes with
// every step checked (or hands them to a page).

#include <cstdint>
#include <string>
#include <vector>

namespace zg::gl {

class PngEncoder {
public:
    // rgba: width × height pixels, top row first. Alpha is made opaque: blending
    // leaves partial alpha in the picture, and a screenshot is opaque.
    static bool Encode(std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& png,
                       std::string& error);
};

} // namespace zg::gl
