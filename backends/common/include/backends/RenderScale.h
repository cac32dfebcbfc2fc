#pragma once
// RenderScale is the share of the window's size, each way, that a backend
// draws the 3D scene at (Backend::SetRenderScale): pinned, or chosen from the
// work of the frames as they come, so that a slow device keeps 60 frames a
// second by drawing fewer 3D pixels while the interface stays sharp.
//
// Chosen, it looks at the frames in windows of WindowFrames (half a second):
//  - when the 90th percentile of a window's work is over Budget, the scale
//    goes down by a step (to the scale that would bring it under Budget if all
//    of a frame's work were its pixels, at least one step), never below Floor;
//  - when CalmWindows windows in a row would still be under RaiseBelow at the
//    next step up, judged as if all the work grew with the pixels (which
//    overstates it, so a raise does not undo itself), it goes up one step;
//  - after a change the frames are counted afresh, at the new scale;
//  - a step down is judged on the second window after it (the first pays
//    for the change of size): when the work came down by less than a sixth
//    of what it would if all of it were pixels, the pixels are not what
//    costs (the interface, say), and the step is taken back. The scale then
//    stays for HoldWindows windows while the work stays within Noise of what
//    it was, so that a scene where it does not pay is not tried again and
//    again;
//  - work that rose by more than Noise over the step is a rising load (a
//    level starting), which hides what the step saved: the step stays.
// The 90th percentile leaves out a few long frames (a scene loading, a
// hiccup of the system); the gap between Budget and RaiseBelow, and the
// overstated guess, keep the scale from going back and forth. Scales are
// whole steps, so the picture's sizes are few.

#include <cstddef>
#include <vector>

namespace zg {

class RenderScale {
public:
    static constexpr float Floor = 0.5f;
    static constexpr float StepSize = 0.125f;
    static constexpr size_t WindowFrames = 30;
    static constexpr size_t CalmWindows = 4;
    // Seconds of work a frame may take: the rest of 1/60 s is the system's
    // and the display's, and leaves room for the frames that run long.
    static constexpr double Budget = 0.0115;
    static constexpr double RaiseBelow = 0.0095;
    static constexpr double Noise = 0.1;
    static constexpr size_t HoldWindows = 20;

    // scale 0: chosen; else pinned (clamped to 0.25..1).
    explicit RenderScale(float scale = 1.f) { Pin(scale); }
    void Pin(float scale);

    bool chosen() const { return _chosen; }
    float scale() const { return _scale; }
    // The 90th percentile of the last window's work, in seconds (0 before the first).
    double windowWork() const { return _windowWork; }

    // One drawn frame's work, in seconds; when chosen, the scale may change:
    // true when it did.
    bool Add(double seconds);

private:
    void Change(float scale);
    bool StepDown(double work);

    bool _chosen = false;
    float _scale = 1.f;
    std::vector<double> _window;
    size_t _calm = 0;
    double _windowWork = 0;
    // A step down to judge: the scale it left and the work that made it.
    float _stepFrom = 0;
    double _stepWork = 0;
    bool _settling = false; // the window right after it, not judged
    // A step taken back: the work then, and the windows left to hold the scale.
    double _heldWork = 0;
    size_t _hold = 0;
};

} // namespace zg
