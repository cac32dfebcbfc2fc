#pragma once
// WebBackend runs the game in a browser page: it draws into the page's canvas
// through WebGL2, with the desktop window's renderer and sound device, takes
// the mouse and the first finger on the canvas as the one pointer, and keeps
// to the page's animation frames: Pace hands control back to the browser
// until its next animation frame (the program is built with Asyncify, so the
// game's loops, the driver's included, stay as they are on the desktop while
// the page never blocks).
//
// Rules it keeps:
//  - the canvas is drawn at its size on the page times the device's pixel
//    ratio, capped at MaxPixelRatio, so that a 3x phone does not draw nine
//    times the pixels of its layout;
//  - while the tab is hidden no frame runs and no game time passes: the first
//    frame after it shows again is one FrameSeconds long, however long it was
//    away;
//  - touches and the mouse over the canvas are the game's alone (the page does
//    not scroll, zoom or select); a second finger is ignored while the first
//    is down;
//  - browsers start sound only after a gesture: the sound device opens at
//    start, and its output resumes at the first press;
//  - web addresses open in a new tab that cannot reach back into the game's.
// The page (web/) shapes the canvas: portrait, at the game's reference aspect,
// in any window.

#include "backends/Backend.h"
#include "backends/RenderScale.h"

#include <memory>
#include <string>
#include <vector>

namespace zg {

class SdlAudio;

namespace gl {
class GlRenderer;
}
namespace detail {
struct DrawList;
struct InputEvent;
} // namespace detail

struct WebOptions {
    // The canvas as a CSS selector.
    std::string canvas = "#canvas";
    bool sound = true;
    // Every frame FrameSeconds of game time, whatever the browser's pace: a
    // driver script steered frame by frame (with its --seed) then plays the
    // same on a slow machine as on a fast one, as it does headless.
    bool steadyFrames = false;
    // The 3D pass's render scale (Backend::SetRenderScale): 1 draws as it
    // is, 0 chooses it from each frame's work (RenderScale), timed from the
    // frame's start to its finished pixels, not from one animation frame to
    // the next (the browser's wait is no work of the game's). Knowing when
    // the pixels are done costs a wait for them each frame: the game's next
    // frame no longer overlaps the drawing of this one.
    float renderScale = 1.f;
};

class WebBackend final : public Backend {
public:
    static constexpr double MaxPixelRatio = 2.0;

    WebBackend(Engine& engine, WebOptions options);
    ~WebBackend() override;

    bool Start(std::string& error) override;
    // Yields to the browser until its next animation frame: the page draws,
    // takes its events and runs its other work meanwhile. While the tab is
    // hidden that is when it shows again.
    void Pace() override;
    bool realTime() const override { return true; }
    // Not while the page is hidden.
    bool shown() const override;
    bool Picture(std::vector<uint8_t>& png, std::string& error) override;

    std::string videoDriver() const override { return "emscripten"; }
    std::string rendererName() const override;
    int drawCalls() const override;
    int instances() const override;

    void SetRenderScale(float scale) override;
    float renderScale() const override { return _scale.scale(); }

private:
    void ReadInput() override;
    float NextFrameSeconds() override;
    void OutputAudio() override;
    void Present() override;
    void Finish() override;
    bool timesFrames() const override { return _scale.chosen(); }
    void Worked(double seconds) override;
    void Draw(const detail::DrawList& list);
    // The canvas's drawing buffer sized to its place on the page; the screen size in pixels.
    void FitCanvas();

    WebOptions _options;
    int _context = 0;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<SdlAudio> _audio;
    RenderScale _scale;
    int _width = 0, _height = 0; // the drawing buffer
    double _cssWidth = 0, _cssHeight = 0;
    bool _framing = false;    // a frame has begun: the next one's length is the time since _begun
    double _begun = 0;        // milliseconds
    unsigned _shownCount = 0; // times the page has been shown again, as last seen
    bool _attached = false;
    int64_t _presented = 0;
    bool _audioPaused = false;
};

} // namespace zg
