#pragma once
// InputQueue is the one way in for input. Backends, tests and the automation
// driver Push events at any time between frames (main thread only); at frame
// step 3 the engine calls BeginFrame, which folds the queued events, in order,
// into the Input state of the frame and keeps them as the frame's events for
// the UI event system, which reads them right after.
//
// Pointers: id 0 is the mouse, ids from 1 are fingers (a backend maps its own
// finger ids to small numbers). A pointer that is pressed twice without a
// release in between counts once; a release of a pointer that is not down is
// ignored, so a lost event never leaves the button stuck.

#include "engine/Input.h"
#include "engine/Math.h"

#include <cstdint>
#include <vector>

namespace zg::detail {

struct InputEvent {
    enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Scroll, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    int32_t pointer = 0;
    Vector2 position{0, 0}; // pointer events: pixels, origin bottom left
    Vector2 scroll{0, 0};   // Scroll
    KeyCode key = KeyCode::None;

    static InputEvent Down(Vector2 p, int32_t pointer = 0) { return {Kind::PointerDown, pointer, p, {}, {}}; }
    static InputEvent Move(Vector2 p, int32_t pointer = 0) { return {Kind::PointerMove, pointer, p, {}, {}}; }
    static InputEvent Up(Vector2 p, int32_t pointer = 0) { return {Kind::PointerUp, pointer, p, {}, {}}; }
    static InputEvent Wheel(Vector2 delta) { return {Kind::Scroll, 0, {}, delta, {}}; }
    static InputEvent Key(KeyCode k, bool down) { return {down ? Kind::KeyDown : Kind::KeyUp, 0, {}, {}, k}; }
};

class InputQueue {
public:
    void Push(const InputEvent& e) { _queued.push_back(e); }
    void SetScreenSize(Vector2 pixels);
    // Frame step 3.
    void BeginFrame();
    // What BeginFrame took in, in order: the UI event system's input.
    const std::vector<InputEvent>& frameEvents() const { return _frame; }
    bool PointerHeld(int32_t pointer) const;
    // A fresh engine starts with nothing held.
    void Reset();

private:
    std::vector<InputEvent> _queued, _frame;
    std::vector<int32_t> _heldPointers; // in the order they went down
};

} // namespace zg::detail
