#pragma once
// EventSystem turns the frame's pointer events into events of the user
// interface, at frame step 3, right after input; a scene has one (the first
// enabled one is current). A press goes to the topmost raycast target under
// the pointer (the highest canvas order first, then what is later in the
// hierarchy), and to the behaviours of that object, or of its nearest ancestor,
// that handle it; the release goes to the object that took the press, and a
// click follows when the release is on the same object and the pointer never
// moved further than dragThreshold reference pixels. Moving further begins a
// drag for the nearest drag handler (a scroll view), which takes the press
// from a button in it. The wheel goes to what is under the mouse.
//
// The current selection: pressing an interactable Selectable selects it;
// pressing anything else, or nothing, clears it; an object that is inactive
// or destroyed is not selected. The game's own Input reads are untouched by
// any of this, and none of it reads game time, so the UI works while the
// time scale is 0.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <vector>

namespace zg {

class GameObject;
class UiWorld;

namespace detail {
struct InputEvent;
}

class EventSystem final : public MonoBehaviour {
public:
    float dragThreshold = 24.f;

    // The scene's event system, or null.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const;

    ~EventSystem() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiWorld;
    struct Pointer {
        int32_t id = 0;
        bool down = false;
        Vector2 position{0, 0}, pressPosition{0, 0};
        Ref<GameObject> press, drag;
        bool dragging = false;
        bool clickable = false;
    };
    void Process(const detail::InputEvent& e, UiWorld& world);
    void Press(Pointer& p, UiWorld& world);
    void Moved(Pointer& p, Vector2 delta, UiWorld& world);
    void Release(Pointer& p, UiWorld& world);
    Pointer& PointerOf(int32_t id);
    // An inactive or destroyed selection is no selection.
    void DropGone();
    // The object itself or its nearest ancestor with an enabled behaviour
    // overriding one of the hooks (detail::Hook bits), or null.
    static GameObject* HandlerOf(GameObject* obj, uint16_t hooks);
    // Calls the hook on every enabled behaviour of obj that overrides it.
    static void Send(GameObject* obj, uint16_t hook, PointerEventData& data);
    static PointerEventData DataOf(const Pointer& p, GameObject* hit);

    std::vector<Pointer> _pointers;
    Ref<GameObject> _selected;
    Vector2 _mouse{0, 0};
    bool _registered = false;
};

} // namespace zg
