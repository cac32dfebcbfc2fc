#pragma once
// Backend runs the game on one platform, a frame at a time: the app's run
// modes, the driver's loop and the tests run the game through it, whichever
// backend it is. A frame is, in order: the platform's events since the last
// frame into the engine's one input queue, the frame's sound settings out to
// the device, a tick of the engine by the frame's real length (the tick draws
// through the hooks the backend attached), and the picture presented.
// Headless, a frame is FrameSeconds of simulated time and runs as fast as the
// CPU allows; in a window it is a real one, as long as the time since the last
// one began.
//
// Rules it keeps:
//  - Frame never waits, so that a browser can call it from its animation frame
//    without blocking the page. Keeping to 60 frames a second is Pace's job,
//    and running until quit is Run's, which blocks: a window loops there, a
//    browser's backend hands its frames to the page instead.
//  - Start comes before the first scene loads (image effects ask for their
//    support at Awake); the backend attaches its hooks there and detaches them
//    when it goes.
//  - Once quit is requested (the window closed, RequestQuit), Frame
//    runs nothing and says false, from then on.
//  - While the player cannot see the game (a window minimised or left for
//    another, a page's tab hidden: shown() is false), Frame reads the
//    platform's events and nothing else: no game time passes, nothing is drawn
//    or sounded, as a phone pauses a game that goes to the background; the
//    first frame after is an ordinary one, however long it was away.
//  - Step runs frames of FrameSeconds whatever the backend's clock, without
//    the platform's events, for runs that must repeat (screenshots,
//    benchmarks, tests); only its last frame is drawn unless asked otherwise.
//  - Scripted pointers go into the same input queue as the platform's own, so
//    a Tap on an object's path presses what a player's finger on its centre
//    would.

#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zg {

class Engine;

class Backend {
public:
    static constexpr float FrameSeconds = 1.f / 60.f;

    virtual ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens what the backend draws, sounds and listens with, and attaches its
    // hooks to the engine. False with the reason; the backend is then not run.
    virtual bool Start(std::string& error) = 0;

    // One frame, without waiting. False, with nothing run, once quit is requested.
    bool Frame();
    // Waits out what is left of the frame Frame began, where the wall clock
    // paces the game (a window keeps to 60 frames a second); headless, and in a
    // browser, whose page paces it, it returns at once.
    virtual void Pace() {}
    // Frame and Pace until quit is requested, or until maxSeconds of wall time
    // have passed when it is above 0.
    virtual void Run(double maxSeconds = 0);
    // Frames of FrameSeconds, without the platform's events; only the last is
    // drawn unless drawAll. The drawing is finished when it returns, so its
    // pixels can be read and its time measured.
    void Step(int frames = 1, bool drawAll = false);

    // The last picture drawn, as the bytes of a PNG file. False with the
    // reason when nothing is drawn.
    virtual bool Picture(std::vector<uint8_t>& png, std::string& error) = 0;
    // Writes that picture to a path the user gave: any path, but only a
    // regular file, and never blocking (engine/internal/SafeFile.h). False
    // with the reason when nothing is drawn or the file cannot be written.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // The screen's size in pixels as the engine's input sees it; a window
    // sets it from its own size every frame.
    void SetScreenSize(Vector2 pixels);
    // Scripted input, between frames. touch: a finger rather than the mouse.
    void PointerDown(Vector2 position, bool touch = false);
    void PointerMove(Vector2 position);
    void PointerUp();
    // Press and release at a point, one Step each.
    void Click(Vector2 position);
    // A Click at the centre of the screen rectangle of the object at a path
    // from its scene's root ("Canvas/Setup/btnClose"). False, with the reason
    // in error when given, when there is no such object on the screen.
    bool Tap(const std::string& path, std::string* error = nullptr);

    void RequestQuit() { _quit = true; }
    bool quitRequested() const { return _quit; }
    // Whether frames follow the wall clock (a window, a browser): the game then
    // moves on by itself, and a player may be watching. Headless, frames are
    // simulated and move only when asked.
    virtual bool realTime() const { return false; }
    // Whether the player can see the game; see the rules above.
    virtual bool shown() const { return true; }
    int64_t frames() const { return _frames; }
    // The real seconds the last frame was given.
    float lastFrameSeconds() const { return _lastFrameSeconds; }
    // The wall seconds of work of the last frame Step drew (or Frame, where
    // the backend times its frames): its tick, its drawing and the wait for
    // its pixels, not the wait for the display, as a benchmark counts a frame.
    double lastFrameWork() const { return _lastFrameWork; }

    // The share of the window's size, each way, that the 3D scene is drawn
    // at before it is stretched onto the window under a full-size interface:
    // 1 draws it as it is. SetRenderScale pins it (0.25 to 1), or with 0 lets
    // the backend choose it from the frames' work. Headless nothing is drawn,
    // and the scale stays 1.
    virtual void SetRenderScale(float scale) { (void)scale; }
    virtual float renderScale() const { return 1.f; }

    // What draws the frames, for reports: the renderer and the platform's video
    // driver, and the last drawn frame's draw calls and the meshes in them.
    // Headless nothing is drawn.
    virtual std::string rendererName() const { return "none"; }
    virtual std::string videoDriver() const { return "none"; }
    virtual int drawCalls() const { return 0; }
    virtual int instances() const { return 0; }

protected:
    explicit Backend(Engine& engine);
    Engine& engine() const { return _engine; }
    // Whether the frame being ticked is to be drawn: Step leaves out all but its last.
    bool drawing() const { return _drawing; }

    // The steps of a frame, for each backend to fill in; these defaults are a
    // headless backend's. The platform's events since the last frame into the
    // engine's input queue (a window closing calls RequestQuit):
    virtual void ReadInput() {}
    // The real length of the frame about to run:
    virtual float NextFrameSeconds() { return FrameSeconds; }
    // The frame's sound settings out to the device, before the tick:
    virtual void OutputAudio() {}
    // What the tick drew, shown:
    virtual void Present() {}
    // Returns once the drawing asked for so far is done:
    virtual void Finish() {}
    // Whether Frame waits for each frame's pixels before presenting it, to
    // know its work (a backend that chooses its render scale by it):
    virtual bool timesFrames() const { return false; }
    // Each drawn frame's work, in seconds, once its pixels are done (Step's,
    // and Frame's where timesFrames):
    virtual void Worked(double seconds) { (void)seconds; }

private:
    void Tick(float seconds);

    Engine& _engine;
    int64_t _frames = 0;
    float _lastFrameSeconds = FrameSeconds;
    double _lastFrameWork = 0;
    bool _drawing = true;
    bool _quit = false;
    bool _held = false; // a scripted pointer is down
    int32_t _pointer = 0;
    Vector2 _position{0, 0};
};

} // namespace zg
