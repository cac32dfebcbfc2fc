#include "engine/ScrollRect.h"

#include "engine/GameObject.h"
#include "engine/PointerEventData.h"
#include "engine/RectTransform.h"
#include "engine/internal/UiWorld.h"

#include <cmath>

namespace zg {

namespace {

// How far a span [lo, lo + size] must move to stay inside the view's; a span
// shorter than the view goes to its low end (start) or its high end.
float Offset(float lo, float size, float viewLo, float viewSize, bool shortAtLow) {
    if (size <= viewSize) return shortAtLow ? viewLo - lo : viewLo + viewSize - (lo + size);
    if (lo > viewLo) return viewLo - lo;
    if (lo + size < viewLo + viewSize) return viewLo + viewSize - (lo + size);
    return 0.f;
}

} // namespace

ScrollRect::~ScrollRect() {
    if (UiWorld* world = _registered ? UiWorld::Current() : nullptr) world->Remove(*this);
}

void ScrollRect::Awake() {
    if (!viewport)
        if (Transform* t = transform().Find("Viewport")) viewport = dynamic_cast<RectTransform*>(t);
    if (!content)
        if (Transform* t = transform().Find("Viewport/Content")) content = dynamic_cast<RectTransform*>(t);
    if (RectTransform* v = viewport.Get()) {
        v->_clips = true;
        UiWorld::Changed(*v);
    }
}

void ScrollRect::OnEnable() {
    if (_registered) return;
    UiWorld::Current()->Add(*this);
    _registered = true;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {0, 0};
    if (!_registered) return;
    if (UiWorld* world = UiWorld::Current()) world->Remove(*this);
    _registered = false;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    const RectTransform* c = content.Get();
    if (!c) return;
    _dragging = true;
    _velocity = {0, 0};
    _pointerStart = data.position;
    _contentStart = _previous = c->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    const RectTransform* c = content.Get();
    if (!_dragging || !c) return;
    // Screen pixels to the content's own reference pixels.
    const Vector2 perUnit = c->_canvasScale * glm::abs(c->_inputs.parent.scale);
    if (perUnit.x <= 0 || perUnit.y <= 0) return;
    const Vector2 moved = (data.position - _pointerStart) / perUnit;
    Vector2 to = _contentStart;
    if (horizontal) to.x += moved.x;
    if (vertical) to.y += moved.y;
    SetContent(Clamped(to));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    const RectTransform* c = content.Get();
    if (!c) return;
    // The wheel turned away from the player shows what is above: the content moves down.
    const Vector2 s = data.scrollDelta;
    Vector2 to = c->anchoredPosition();
    if (vertical) to.y -= s.y * scrollSensitivity;
    if (horizontal) to.x -= (vertical || s.x != 0 ? s.x : -s.y) * scrollSensitivity;
    _velocity = {0, 0};
    SetContent(Clamped(to));
}

Vector2 ScrollRect::Clamped(Vector2 anchored) const {
    const RectTransform* c = content.Get();
    const RectTransform* v = viewport ? viewport.Get() : dynamic_cast<const RectTransform*>(&transform());
    if (!c || !v || !c->_laidOut) return anchored;
    // Where the content would be at that position: its last layout, moved.
    const Vector2 s = glm::abs(c->_inputs.parent.scale);
    if (s.x <= 0 || s.y <= 0) return anchored;
    Rect r = c->_canvasRect;
    r.x += (anchored.x - c->_inputs.anchoredPosition.x) * s.x;
    r.y += (anchored.y - c->_inputs.anchoredPosition.y) * s.y;
    const Rect view = v->_canvasRect;
    Vector2 to = anchored;
    if (horizontal) to.x += Offset(r.x, r.width, view.x, view.width, true) / s.x;
    if (vertical) to.y += Offset(r.y, r.height, view.y, view.height, false) / s.y;
    return to;
}

void ScrollRect::SetContent(Vector2 anchored) {
    RectTransform* c = content.Get();
    if (!c || c->anchoredPosition() == anchored) return;
    c->SetAnchoredPosition(anchored);
    if (UiWorld* world = UiWorld::Current()) world->Invalidate();
}

void ScrollRect::Move(float realDelta) {
    const RectTransform* c = content.Get();
    if (!c || realDelta <= 0.f) return;
    Vector2 at = c->anchoredPosition();
    if (_dragging) {
        // Smoothed over a few frames, so the glide after a flick has the flick's speed.
        const Vector2 now = (at - _previous) / realDelta;
        _velocity = glm::mix(_velocity, now, std::min(1.f, realDelta * 10.f));
    } else {
        if (inertia) {
            _velocity *= std::pow(decelerationRate, realDelta);
            if (std::abs(_velocity.x) < 1.f) _velocity.x = 0;
            if (std::abs(_velocity.y) < 1.f) _velocity.y = 0;
            at += _velocity * realDelta;
        } else {
            _velocity = {0, 0};
        }
        const Vector2 kept = Clamped(at);
        // Stopped by an end: the glide is over on that axis.
        if (kept.x != at.x) _velocity.x = 0;
        if (kept.y != at.y) _velocity.y = 0;
        SetContent(kept);
    }
    _previous = c->anchoredPosition();
}

} // namespace zg
