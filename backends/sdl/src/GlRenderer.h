#pragma once
// GlRenderer draws a frame's draw list with OpenGL 3.3 core (or ES 3.0, see
// GlPlatform.h), in this order: the 3D scene (SceneRenderer), into the output
// or, when the camera has image effects, into the first of their pictures;
// the effects (ImageEffects), the last one writing the output; then the user
// interface in pixels over everything (ScreenRenderer). It owns what those
// share: the quad program, and the pictures of sprites and texts, which stay
// from frame to frame.
//
// Below a render scale of 1 the scene and its effects draw into a picture of
// that share of the output's size instead, stretched onto the output with
// linear filtering before the interface, which keeps its full resolution; at
// 1 nothing of that is made or copied.
//
// It needs a current GL context for its whole life; the backend hands its
// Blit and ShaderSupported to the engine as hooks.

#include "GlPlatform.h"
#include "ImageEffects.h"
#include "Pillarbox.h"
#include "QuadProgram.h"
#include "RenderTarget.h"
#include "SceneRenderer.h"
#include "ScreenRenderer.h"
#include "SpriteTextures.h"
#include "TextTextures.h"
#include "backends/RenderScale.h"

#include "engine/Graphics.h"
#include "engine/internal/BackendHooks.h"
#include "engine/internal/DrawList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zg {

class Material;
class Shader;

namespace gl {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The hooks of a backend that draws with this renderer: its draw (while
    // drawing() holds; a frame left undrawn is told to the renderer), blits,
    // shader support and image effects. Sound and addresses are the backend's.
    detail::BackendHooks Hooks(std::function<bool()> drawing,
                               std::function<void(const detail::DrawList&)> draw);

    // False when a built-in shader does not compile; the reason is in error().
    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }

    // Draws one frame. Offscreen, the output is a picture of its own of this
    // size (for screenshots); else the window. Boxed, the game draws into a
    // picture of the box's size, copied into the frame's middle, so that every
    // pass (scene, image effects, the interface and its clips) sees a screen
    // that begins at 0, 0 as it does unboxed.
    void Render(const detail::DrawList& list, const Pillarbox& box, bool offscreen);
    void Render(const detail::DrawList& list, int width, int height, bool offscreen) {
        Render(list, Pillarbox::For(width, height, false), offscreen);
    }
    // The last frame as a whole, bars and all, rows from the top, 4 bytes a
    // pixel (RGBA).
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    bool ShaderSupported(const Shader& shader) { return _effects.ShaderSupported(shader); }
    void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
        _effects.Blit(source, destination, material, _sceneOutput);
    }

    // The share of the output's size, each way, the 3D scene is drawn at
    // from the next frame on: 1, or below it to draw fewer pixels.
    void SetRenderScale(float scale) { _renderScale = scale; }
    // A frame's work told to the scale's chooser; a new choice is drawn from
    // the next frame on and written to the log.
    void Worked(RenderScale& chooser, double seconds);

    // Far meshes go through one CPU-transformed stream (DynamicBatch) unless
    // this is off; the picture is the same either way, to a pixel at an edge.
    void SetBatching(bool on) { _scene.SetBatching(on); }
    // A frame went by undrawn: what the last picture hid may have moved since.
    void Skipped() { _scene.Skipped(); }

    // Draw calls and mesh instances of the last frame, for benchmarks.
    int drawCalls() const { return _scene.drawCalls() + _screen.drawCalls(); }
    int instances() const { return _scene.instances(); }

private:
    QuadProgram _quads;
    SpriteTextures _sprites;
    TextTextures _texts;
    SceneRenderer _scene;
    ScreenRenderer _screen;
    ImageEffects _effects;
    bool _ok = false;
    std::string _error;

    RenderTarget _output; // what the game draws into; framebuffer 0 is the window
    // What the scene and its effects end in: the output, or below a render
    // scale of 1 the smaller picture that is stretched onto it.
    RenderTarget _sceneOutput;
    RenderTarget _scaled;
    float _renderScale = 1.f;
    RenderTarget _picture; // the whole frame, bars and all
    RenderTarget _offscreenOutput, _offscreenFrame;
};

} // namespace gl
} // namespace zg
