/*
 * Makes, resizes and frees the offscreen framebuffer with its colour texture and depth buffer.
 * Ensure can be called every frame, as it returns at once while the size stays the same.
 */
#include "RenderTarget.h"

namespace zg::gl {

void RenderTarget::Ensure(int newWidth, int newHeight) {
    if (framebuffer && width == newWidth && height == newHeight) return;
    // Names are generated once; a resize only gives the same texture and renderbuffer new storage,
    // so copies of this value keep valid names but an old size.
    if (!framebuffer) {
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    width = newWidth;
    height = newHeight;
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest: a copy through a shader at the same size is then exact.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Resetting the fields lets a later Ensure start afresh. Copies made earlier still hold the
// deleted names.
void RenderTarget::Release() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    *this = RenderTarget{};
}

} // namespace zg::gl
