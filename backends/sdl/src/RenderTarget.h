#pragma once
// RenderTarget is a picture the renderer draws into: an offscreen framebuffer
// with a colour texture and a 24-bit depth buffer, or the window
// (framebuffer 0, made by nobody here). It is a plain value that views may
// copy; whoever called Ensure on it releases it, with a current GL context.

#include "GlPlatform.h"

namespace zg::gl {

struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;

    // Makes the offscreen picture, or resizes it, to width x height; it stays bound.
    void Ensure(int width, int height);
    void Release();
};

} // namespace zg::gl
