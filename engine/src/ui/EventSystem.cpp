/*
 * Turns queued input events into pointer callbacks on the behaviours of UI objects. UiWorld hands
 * events to Process one at a time, and Process keeps a record per pointer id, so that Press, Moved
 * and Release see a press, its moves and its end as one gesture. They ask UiWorld for the object
 * under the pointer, climb with HandlerOf to the nearest object that handles the hook, and call it
 * through Send. After calling handlers they invalidate the world, since a handler may have changed
 * the layout.
 */
#include "engine/EventSystem.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEventData.h"
#include "engine/Project.h"
#include "engine/Selectable.h"
#include "engine/internal/InputQueue.h"
#include "engine/internal/UiWorld.h"

#include <algorithm>

namespace zg {

using detail::InputEvent;

EventSystem* EventSystem::current() {
    UiWorld* world = UiWorld::Current();
    return world ? world->CurrentEventSystem() : nullptr;
}

GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* obj = _selected.Get();
    return obj && obj->activeInHierarchy() ? obj : nullptr;
}

// Forgets the selection for good once its object is gone or inactive. Otherwise an object switched
// off and on again would come back as selected.
void EventSystem::DropGone() {
    if (!currentSelectedGameObject()) _selected = nullptr;
}

EventSystem::~EventSystem() {
    if (UiWorld* world = _registered ? UiWorld::Current() : nullptr) world->Remove(*this);
}

void EventSystem::OnEnable() {
    // OnDisable keeps the records, so presses left over from before are dropped here.
    _pointers.clear();
    if (_registered) return;
    UiWorld::Current()->Add(*this);
    _registered = true;
}

void EventSystem::OnDisable() {
    // The pointers stay: a handler that switched this off may still be running.
    if (!_registered) return;
    if (UiWorld* world = UiWorld::Current()) world->Remove(*this);
    _registered = false;
}

// Climbs from obj through its parents to the first object with an enabled behaviour that overrides
// the hooks. A null obj gives null.
GameObject* EventSystem::HandlerOf(GameObject* obj, uint16_t hooks) {
    for (; obj; obj = obj->transform().parent() ? &obj->transform().parent()->gameObject() : nullptr)
        for (const std::unique_ptr<Component>& c : obj->components())
            if (MonoBehaviour* b = AsMonoBehaviour(c.get());
                b && b->Overrides(hooks) && b->isActiveAndEnabled())
                return obj;
    return nullptr;
}

// Takes one hook at a time: the switch compares the whole value, so a mask of several hooks would
// reach default and call nothing.
void EventSystem::Send(GameObject* obj, uint16_t hook, PointerEventData& data) {
    if (!obj) return;
    // By index: a handler may add components; the ones it disables are skipped.
    const ComponentList& list = obj->components();
    for (size_t i = 0; i < list.size(); ++i) {
        MonoBehaviour* b = AsMonoBehaviour(list[i].get());
        if (!b || !b->Overrides(hook) || !b->isActiveAndEnabled()) continue;
        switch (hook) {
        case detail::HookPointerDown:
            b->OnPointerDown(data);
            break;
        case detail::HookPointerUp:
            b->OnPointerUp(data);
            break;
        case detail::HookPointerClick:
            b->OnPointerClick(data);
            break;
        case detail::HookBeginDrag:
            b->OnBeginDrag(data);
            break;
        case detail::HookDrag:
            b->OnDrag(data);
            break;
        case detail::HookEndDrag:
            b->OnEndDrag(data);
            break;
        case detail::HookScroll:
            b->OnScroll(data);
            break;
        default:
            break;
        }
    }
}

PointerEventData EventSystem::DataOf(const Pointer& p, GameObject* hit) {
    PointerEventData data;
    data.pointerId = p.id;
    data.position = p.position;
    data.pressPosition = p.pressPosition;
    data.dragging = p.dragging;
    data.pointerPress = p.press.Get();
    data.hit = hit;
    return data;
}

EventSystem::Pointer& EventSystem::PointerOf(int32_t id) {
    for (Pointer& p : _pointers)
        if (p.id == id) return p;
    _pointers.push_back(Pointer{});
    _pointers.back().id = id;
    return _pointers.back();
}

void EventSystem::Process(const InputEvent& e, UiWorld& world) {
    const bool pointer = e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerMove ||
                         e.kind == InputEvent::Kind::PointerUp;
    // Noted before the switch, even with nothing held, because scroll events are aimed at the last
    // place of pointer 0.
    if (pointer && e.pointer == 0) _mouse = e.position;
    switch (e.kind) {
    case InputEvent::Kind::PointerDown: {
        Pointer& p = PointerOf(e.pointer);
        if (p.down) break; // a second press of a held pointer counts once, as for Input
        p.down = true;
        p.position = p.pressPosition = e.position;
        Press(p, world);
        break;
    }
    case InputEvent::Kind::PointerMove:
    case InputEvent::Kind::PointerUp: {
        Pointer& p = PointerOf(e.pointer);
        if (!p.down) break;
        const Vector2 delta = e.position - p.position;
        p.position = e.position;
        // An up event may carry a new position, so it counts as a move first. Down at (100, 100)
        // and up at (300, 100) with nothing between gives a delta of (200, 0), which can begin a
        // drag or cost the click before Release runs.
        if (delta != Vector2{0, 0}) Moved(p, delta, world);
        if (e.kind == InputEvent::Kind::PointerUp) Release(p, world);
        break;
    }
    case InputEvent::Kind::Scroll: {
        GameObject* hit = world.Raycast(_mouse);
        if (GameObject* handler = HandlerOf(hit, detail::HookScroll)) {
            Pointer wheel;
            wheel.position = wheel.pressPosition = _mouse;
            PointerEventData data = DataOf(wheel, hit);
            data.scrollDelta = e.scroll;
            Send(handler, detail::HookScroll, data);
            world.Invalidate();
        }
        break;
    }
    default:
        break;
    }
}

void EventSystem::Press(Pointer& p, UiWorld& world) {
    GameObject* hit = world.Raycast(p.position);
    // The selection follows the press: the control pressed, or nothing.
    Selectable* selectable = nullptr;
    // The climb ends at the nearest enabled Selectable, even one that is not interactable; that
    // one clears the selection and does not pass it to a parent.
    for (GameObject* o = hit; o && !selectable;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (Selectable* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) selectable = s;
    _selected = selectable && selectable->IsInteractable() ? &selectable->gameObject() : nullptr;

    PointerEventData data = DataOf(p, hit);
    GameObject* press = HandlerOf(hit, detail::HookPointerDown);
    if (press) {
        data.pointerPress = press;
        Send(press, detail::HookPointerDown, data);
        world.Invalidate();
    } else {
        // A control that handles only clicks still becomes the press, so that Release can click
        // it.
        press = HandlerOf(hit, detail::HookPointerClick);
    }
    p.press = press;
    // Looked up apart from the press, so a button inside a list can take the press while the list
    // takes the drag.
    p.drag = HandlerOf(hit, detail::HookBeginDrag | detail::HookDrag | detail::HookEndDrag);
    p.dragging = false;
    p.clickable = true;
}

void EventSystem::Moved(Pointer& p, Vector2 delta, UiWorld& world) {
    if (!p.dragging) {
        const Vector2 screen = Input::screenSize();
        const float threshold =
            dragThreshold * Canvas::Scale(screen, Project::Current().referenceResolution(), 0.5f);
        // Measured from the press position, so small moves add up. With a dragThreshold of 10 and
        // a screen twice the reference both ways, the scale is 2 and the limit 20 pixels.
        if (glm::length(p.position - p.pressPosition) < threshold) return;
        // The click is lost for the rest of this press, even if nothing takes the drag or the
        // pointer comes back.
        p.clickable = false;
        GameObject* drag = p.drag.Get();
        if (!drag) return;
        p.dragging = true;
        PointerEventData data = DataOf(p, nullptr);
        Send(drag, detail::HookBeginDrag, data);
        // The drag takes the press: the control under it is let go and will not click.
        if (GameObject* press = p.press.Get(); press && press != drag) {
            Send(press, detail::HookPointerUp, data);
            p.press = nullptr;
        }
        world.Invalidate();
    }
    if (GameObject* drag = p.drag.Get()) {
        // The move that begins the drag also arrives as a drag, with its own delta and not the
        // whole way from the press.
        PointerEventData data = DataOf(p, nullptr);
        data.delta = delta;
        Send(drag, detail::HookDrag, data);
        world.Invalidate();
    }
}

void EventSystem::Release(Pointer& p, UiWorld& world) {
    GameObject* hit = world.Raycast(p.position);
    PointerEventData data = DataOf(p, hit);
    GameObject* press = p.press.Get();
    if (press) Send(press, detail::HookPointerUp, data);
    // A click needs the release over the pressed object, or over something below it whose nearest
    // click handler is that object.
    if (press && p.clickable && HandlerOf(hit, detail::HookPointerClick) == press)
        Send(press, detail::HookPointerClick, data);
    if (GameObject* drag = p.dragging ? p.drag.Get() : nullptr) Send(drag, detail::HookEndDrag, data);
    p.down = p.dragging = p.clickable = false;
    p.press = p.drag = nullptr;
    world.Invalidate();
}

} // namespace zg
