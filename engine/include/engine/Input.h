#pragma once
// Input is the pointer and the keys as the game sees them in one frame. Every
// source (the window's mouse and touches, the headless backend, tests, the
// automation driver) queues events on one path (engine/internal/InputQueue.h);
// at frame step 3 the engine turns what was queued into this state, which then
// holds for the whole frame.
//
// The primary button is "any pointer held": the mouse's left button or a
// finger, as on a phone where a touch is the mouse. A press and a release that
// both arrive within one frame count as both: Down and Up are true in that
// frame, and the button is not held at its end. Positions are pixels of the
// drawable area with the origin at the bottom left.

#include "engine/Math.h"

#include <cstdint>

namespace zg {

namespace detail {
class InputQueue;
}

enum class KeyCode : uint8_t { None, Escape, Back, Return, Space };

class Input {
public:
    static bool GetMouseButton(int button) { return button == 0 && _held; }
    static bool GetMouseButtonDown(int button) { return button == 0 && _down; }
    static bool GetMouseButtonUp(int button) { return button == 0 && _up; }
    // Fingers on the screen at the end of the frame (the mouse is not one).
    static int touchCount() { return _touches; }
    // Where the primary pointer last was.
    static Vector2 mousePosition() { return _position; }
    // Wheel movement this frame: y up is away from the user.
    static Vector2 mouseScrollDelta() { return _scroll; }
    static Vector2 screenSize() { return _screen; }

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

private:
    friend class detail::InputQueue;
    static constexpr int KeyCount = 5;
    static inline bool _held = false, _down = false, _up = false;
    static inline int _touches = 0;
    static inline Vector2 _position{0, 0};
    static inline Vector2 _scroll{0, 0};
    static inline Vector2 _screen{540, 960};
    static inline bool _keyHeld[KeyCount] = {}, _keyDown[KeyCount] = {}, _keyUp[KeyCount] = {};
};

} // namespace zg
