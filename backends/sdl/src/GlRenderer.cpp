#include "GlRenderer.h"

#include <algorithm>

namespace zg::gl {

GlRenderer::GlRenderer() : _scene(_quads, _sprites, _texts), _screen(_quads, _sprites, _texts) {
    std::string log;
    _ok = _scene.Init(log) && _quads.Init(log);
    if (!_ok) _error = "the renderer's shaders do not compile: " + log;
}

GlRenderer::~GlRenderer() {
    _offscreenOutput.Release();
}

void GlRenderer::Render(const detail::DrawList& list, int width, int height, bool offscreen) {
    _texts.BeginFrame();
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (offscreen) {
        _offscreenOutput.Ensure(width, height);
        _output = _offscreenOutput;
    } else {
        _output = RenderTarget{0, 0, 0, width, height};
    }
    if (list.imageEffects.empty()) {
        _scene.Draw(list, _output);
    } else {
        _scene.Draw(list, _effects.Begin(width, height));
        _effects.Run(list.imageEffects, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _output.framebuffer);
    _screen.Draw(list.screen, _output);
    _texts.EndFrame();
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = _output.width;
    height = _output.height;
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _output.framebuffer);
    if (_output.framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    rgba.data() + static_cast<size_t>(y) * stride);
    return glGetError() == GL_NO_ERROR;
}

} // namespace zg::gl
