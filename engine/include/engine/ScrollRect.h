#pragma once
// ScrollRect moves its content inside a viewport that clips it: by dragging
// (the content follows the pointer, then glides on with inertia, slowing by
// decelerationRate per second) and by the mouse wheel (scrollSensitivity
// reference pixels a notch). The content never leaves the viewport's edges: a
// content shorter than the viewport sits at its top (narrower, at its left).
// content and viewport default to the children "Viewport/Content" and
// "Viewport". A drag that starts on a button in the list scrolls and is no
// click. It moves on real time, so it scrolls while the game is paused.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

namespace zg {

class RectTransform;
class UiWorld;

class ScrollRect final : public MonoBehaviour {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 80.f;

    // Reference pixels per second.
    Vector2 velocity() const { return _velocity; }

    ~ScrollRect() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    friend class UiWorld;
    // After the frame's events: the velocity of a drag, or the glide of one.
    void Move(float realDelta);
    // The content's anchored position moved inside the viewport's edges.
    Vector2 Clamped(Vector2 anchored) const;
    void SetContent(Vector2 anchored);

    Vector2 _velocity{0, 0};
    Vector2 _previous{0, 0};
    Vector2 _pointerStart{0, 0}, _contentStart{0, 0};
    bool _dragging = false;
    bool _registered = false;
};

} // namespace zg
