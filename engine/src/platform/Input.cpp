/*
 * Turns queued input events into the state that Input shows for one frame. BeginFrame takes over
 * the queue, clears the last frame's edges and scroll, and replays the events in order, while held
 * keys and pointers carry over. The key queries only read that result.
 */
#include "engine/Input.h"

#include "engine/internal/InputQueue.h"

#include <algorithm>

namespace zg {

namespace {
// Codes outside 1 to 4 become 0, which callers treat as no key, so they do not index the arrays
// with it.
int KeyIndex(KeyCode k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < 5 ? i : 0;
}
} // namespace

bool Input::GetKey(KeyCode key) {
    return KeyIndex(key) && _keyHeld[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return KeyIndex(key) && _keyDown[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return KeyIndex(key) && _keyUp[KeyIndex(key)];
}

namespace detail {

void InputQueue::SetScreenSize(Vector2 pixels) {
    Input::_screen = pixels;
}

bool InputQueue::PointerHeld(int32_t pointer) const {
    return std::find(_heldPointers.begin(), _heldPointers.end(), pointer) != _heldPointers.end();
}

void InputQueue::BeginFrame() {
    _frame.clear();
    // _frame was just emptied, so the swap also leaves _queued empty for the next frame's events.
    _frame.swap(_queued);
    Input::_down = Input::_up = false;
    Input::_scroll = {0, 0};
    for (int k = 0; k < Input::KeyCount; ++k)
        Input::_keyDown[k] = Input::_keyUp[k] = false;
    for (const InputEvent& e : _frame) {
        switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            Input::_position = e.position;
            // A second down of a held pointer only moves the position; listing it twice would keep
            // it held after its up.
            if (PointerHeld(e.pointer)) break;
            // Down marks the first pointer and up the last: a second finger raises neither while
            // another is held. A press and release within one frame sets both.
            if (_heldPointers.empty()) Input::_down = true;
            _heldPointers.push_back(e.pointer);
            break;
        case InputEvent::Kind::PointerMove:
            // Only the first pointer down moves the primary position; a free mouse always does.
            if (_heldPointers.empty() || _heldPointers.front() == e.pointer) Input::_position = e.position;
            break;
        case InputEvent::Kind::PointerUp: {
            auto it = std::find(_heldPointers.begin(), _heldPointers.end(), e.pointer);
            if (it == _heldPointers.end()) break;
            if (it == _heldPointers.begin()) Input::_position = e.position;
            _heldPointers.erase(it);
            if (_heldPointers.empty()) Input::_up = true;
            break;
        }
        case InputEvent::Kind::Scroll:
            Input::_scroll += e.scroll;
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            const int k = KeyIndex(e.key);
            if (!k) break;
            const bool down = e.kind == InputEvent::Kind::KeyDown;
            // Edges need a change of the held state, so a repeated down raises no second _keyDown.
            if (down && !Input::_keyHeld[k]) Input::_keyDown[k] = true;
            if (!down && Input::_keyHeld[k]) Input::_keyUp[k] = true;
            Input::_keyHeld[k] = down;
            break;
        }
        }
    }
    Input::_held = !_heldPointers.empty();
    // Pointers with ids of 0 or below count as held but not as touches.
    Input::_touches = static_cast<int>(
        std::count_if(_heldPointers.begin(), _heldPointers.end(), [](int32_t p) { return p > 0; }));
}

// Held keys and pointers are dropped without an up edge.
void InputQueue::Reset() {
    _queued.clear();
    _frame.clear();
    _heldPointers.clear();
    Input::_held = Input::_down = Input::_up = false;
    Input::_touches = 0;
    Input::_position = {0, 0};
    Input::_scroll = {0, 0};
    for (int k = 0; k < Input::KeyCount; ++k)
        Input::_keyHeld[k] = Input::_keyDown[k] = Input::_keyUp[k] = false;
}

} // namespace detail
} // namespace zg
