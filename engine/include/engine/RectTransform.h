#pragma once
// RectTransform is the transform of a user-interface object: besides its place
// in the hierarchy it has a rectangle, set by anchors (a part of the parent's
// rectangle, 0..1 on each axis), a pivot (0..1 inside its own rectangle), the
// pivot's offset from the anchors and a size added to the anchors' span; all
// in the canvas's reference pixels. A scene file gives an object one by naming
// "RectTransform" among its components; it then takes the Transform's place,
// so transform() and GetComponent<RectTransform>() are the same component.
//
// Under a Canvas (engine/Canvas.h) the UI lays every rectangle out inside its
// parent's, at frame step 3 and again when the frame is drawn; the local scale
// (x and y) scales the rectangle and everything below it about the pivot, and
// the rotation is not used. A child with a plain Transform passes its parent's
// rectangle on. screenRect is what the last layout computed;
// an object that was not laid out (inactive, or under no canvas) keeps its
// last ones. A rectangle whose inputs did not change since the last layout is
// not computed again. Every setter here, like the writes to anything else a
// layout reads, counts as a change of the UI, so that a frame whose UI did not
// change skips its layout, and one that changed a few objects lays out only those
// (engine/internal/UiWorld.h).

#include "engine/Math.h"
#include "engine/Transform.h"

#include <cstdint>

namespace zg {

class ComponentRegistry;
class Graphic;
class ScrollRect;
class UiWorld;

class RectTransform final : public Transform {
public:
    RectTransform() { _inUi = true; }

    Vector2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 v) { Set(_anchorMin, v); }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 v) { Set(_anchorMax, v); }
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 v) { Set(_pivot, v); }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { Set(_anchoredPosition, v); }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 v) { Set(_sizeDelta, v); }
    // Its fields reached by name (the loader, the driver's set): a write, as far as the UI knows.
    void FieldReached() { UiChanged(); }

    // Its rectangle inside a parent rectangle.
    Rect RectIn(const Rect& parent) const;

    // Pixels of the screen, origin bottom left.
    Rect screenRect() const { return _screenRect; }

private:
    friend class Graphic;
    friend class ScrollRect;
    friend class UiWorld;
    friend void RegisterEngineComponents(ComponentRegistry& r);

    void Set(Vector2& field, Vector2 v) {
        field = v;
        UiChanged();
    }

    // Where a rectangle's layout happens: its rectangle before any scale
    // below the canvas, and the map from there to canvas pixels (scale, offset).
    struct Frame {
        Rect rect;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
        bool operator==(const Frame&) const = default;
    };
    struct Inputs {
        Frame parent;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, localScale;
        float canvasScale = 0;
        bool operator==(const Inputs&) const = default;
    };
    // Lays the rectangle out in the parent's frame and returns its own.
    const Frame& Layout(const Frame& parent, float canvasScale);
    // The same from scratch, keeping nothing: what Layout would give now.
    Frame FrameIn(const Frame& parent, float canvasScale, Rect& canvasRect, Rect& screenRect) const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    Inputs _inputs;
    bool _laidOut = false;
    Frame _frame;
    Rect _canvasRect; // reference pixels of its canvas, from the canvas's lower left corner
    Rect _screenRect;
    float _canvasScale = 1.f;
    uint32_t _pass = 0; // the layout that last placed it
    // What a layout may keep of this subtree: nothing in it changed since
    // (changedBelow false), and where its hit targets are in that layout's list.
    bool _changedBelow = true;
    bool _keptClipped = false;
    Rect _keptClip;
    uint32_t _targetsFrom = 0, _targetsTo = 0;
    Graphic* _graphic = nullptr; // the enabled graphic on this object, drawn and hit-tested
    bool _clips = false;         // a scroll view's viewport: its children are drawn and hit only inside it
};

} // namespace zg
