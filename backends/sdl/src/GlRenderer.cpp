/*
 * Takes a frame's draw list through a chain of pictures to the window or to an offscreen picture.
 * Render picks the output and a scene picture, which are the same at full scale, draws the scene
 * and its effects, stretches a smaller scene up, draws the interface and, when boxed, copies the
 * result between the bars. The picture it ends in is remembered for ReadPixels, and the scene's
 * picture for blits that come in through the hooks.
 */
#include "GlRenderer.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace zg::gl {

GlRenderer::GlRenderer() : _scene(_quads, _sprites, _texts), _screen(_quads, _sprites, _texts) {
    std::string log;
    // The second Init is skipped when the first fails, so the log keeps the message of the first
    // failure.
    _ok = _scene.Init(log) && _quads.Init(log);
    if (!_ok) _error = "the renderer's shaders do not compile: " + log;
}

GlRenderer::~GlRenderer() {
    // The other targets are copies of these three or stand for the window, so they have nothing of
    // their own to release.
    _offscreenOutput.Release();
    _offscreenFrame.Release();
    _scaled.Release();
}

void GlRenderer::Render(const detail::DrawList& list, const Pillarbox& box, bool offscreen) {
    _texts.BeginFrame();
    const int width = std::max(box.width, 1);
    const int height = std::max(box.height, 1);
    if (offscreen || box.boxed()) {
        _offscreenOutput.Ensure(width, height);
        _output = _offscreenOutput;
    } else {
        _output = RenderTarget{0, 0, 0, width, height};
    }
    // Whole pixels each way; a scale that rounds to the full size draws as 1 does.
    const int sceneWidth =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(width) * _renderScale)), 1, width);
    // At least 1, since a small size can round to 0: a height of 1 at a scale of 0.4 does.
    const int sceneHeight =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(height) * _renderScale)), 1, height);
    const bool scaled = sceneWidth < width || sceneHeight < height;
    if (scaled) {
        _scaled.Ensure(sceneWidth, sceneHeight);
        _sceneOutput = _scaled;
    } else {
        _sceneOutput = _output;
    }
    if (list.imageEffects.empty()) {
        _scene.Draw(list, _sceneOutput);
    } else {
        // _sceneOutput has to be set by now, because Blit passes it on as the output the last
        // effect writes.
        _scene.Draw(list, _effects.Begin(sceneWidth, sceneHeight));
        _effects.Run(list.imageEffects, sceneWidth, sceneHeight);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _scaled.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _output.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _output.framebuffer);
    _screen.Draw(list.screen, _output);
    _picture = _output;
    if (box.boxed()) {
        if (offscreen) {
            _offscreenFrame.Ensure(box.windowWidth, height);
            _picture = _offscreenFrame;
        } else {
            _picture = RenderTarget{0, 0, 0, box.windowWidth, height};
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _output.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _picture.framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, box.windowWidth, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Both sides have the same size, so nearest filtering copies pixel for pixel: in a 1920 x
        // 1080 window the game's 608 columns land at 656 to 1263.
        glBlitFramebuffer(0, 0, width, height, box.left, 0, box.left + width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, _picture.framebuffer);
    }
    _texts.EndFrame();
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = _picture.width;
    height = _picture.height;
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _picture.framebuffer);
    if (_picture.framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // GL's first row is the bottom one, so the rows are turned over: of 3 rows, the first one out
    // is row 2 of those read.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    rgba.data() + static_cast<size_t>(y) * stride);
    return glGetError() == GL_NO_ERROR;
}

// The hooks keep a pointer to this renderer, so it must outlive them.
detail::BackendHooks GlRenderer::Hooks(std::function<bool()> drawing,
                                       std::function<void(const detail::DrawList&)> draw) {
    detail::BackendHooks hooks;
    hooks.draw = [this, drawing = std::move(drawing), draw = std::move(draw)](const detail::DrawList& list) {
        if (drawing())
            draw(list);
        else
            Skipped();
    };
    hooks.blit = [this](const RenderTexture& s, RenderTexture& d, const Material* m) { Blit(s, d, m); };
    hooks.shaderSupported = [this](const Shader& shader) { return ShaderSupported(shader); };
    hooks.supportsImageEffects = true;
    return hooks;
}

// Nothing changes until Add returns true; the scale then set is first read by the next Render.
void GlRenderer::Worked(RenderScale& chooser, double seconds) {
    if (!chooser.Add(seconds)) return;
    SetRenderScale(chooser.scale());
    // For support: a softer picture has a reason.
    Debug::Log("render scale {0}, chosen from the frames' work (90th percentile {1:.1f} ms)", chooser.scale(),
               1000.0 * chooser.windowWork());
}

} // namespace zg::gl
