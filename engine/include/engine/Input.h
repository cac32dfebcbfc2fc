#pragma once
// Input is the pointer as the game sees it: the primary button (or a finger)
// held, pressed or released this frame, the touch count and the position in
// pixels with the origin at the bottom left. Backends and tests set the raw
// state; the engine turns it into per-frame edges at the start of each frame.

#include "engine/Math.h"

namespace zg {

class Input {
public:
    static bool GetMouseButton(int button) { return button == 0 && _held; }
    static bool GetMouseButtonDown(int button) { return button == 0 && _down; }
    static bool GetMouseButtonUp(int button) { return button == 0 && _up; }
    static int touchCount() { return _touches; }
    static Vector2 mousePosition() { return _position; }
    static Vector2 screenSize() { return _screen; }

    // Raw state from a backend or a test.
    static void SetPointer(bool held, Vector2 position, int touches = 0) {
        _rawHeld = held;
        _position = position;
        _touches = touches;
    }
    static void SetScreenSize(Vector2 size) { _screen = size; }
    // The engine's per-frame step.
    static void BeginFrame() {
        _down = _rawHeld && !_held;
        _up = !_rawHeld && _held;
        _held = _rawHeld;
    }
    static void Reset() { _rawHeld = _held = _down = _up = false, _touches = 0, _position = {0, 0}; }

private:
    static inline bool _rawHeld = false, _held = false, _down = false, _up = false;
    static inline int _touches = 0;
    static inline Vector2 _position{0, 0};
    static inline Vector2 _screen{540, 960};
};

} // namespace zg
