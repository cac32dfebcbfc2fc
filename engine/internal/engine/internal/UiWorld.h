#pragma once
// UiWorld is the engine's side of the user interface: the enabled canvases,
// scroll views and event systems register here, as renderers join the
// RenderWorld. Each frame it lays every canvas out for the screen size
// (Input::screenSize), then, at frame step 3, hands the frame's pointer events
// to the current EventSystem and moves the scroll views; at step 8, when a
// backend draws, it lays out again and fills the draw list's screen layer in
// drawing order. Hit tests use the rectangles of the last layout, laid out
// afresh when a delivered event may have moved something; a point is hit only
// inside the viewports that clip it. The headless backend lays out exactly as
// a window of its size does, so tests press what a player would.
//
// A layout that would give what the last one gave is skipped: every write that
// can change a rectangle or the hit targets counts a change (Changed: the
// rectangle's setters, the scale, parenting, sibling order and activation of
// an object under a canvas, a graphic or canvas coming or going, a field
// reached by name), and a layout with no change counted since the last one,
// the same screen size and the same canvas orders and scales keeps the
// rectangles and targets it has. A change on an object marks it and the
// rectangles above it, and the next layout walks only the marked paths: a
// subtree nothing in which changed, laid out in the same parent rectangle and
// clip as before, keeps its rectangles and its run of hit targets. Drawing
// always walks the whole UI, to draw. With the engine's checks on, after a
// skipped or partial layout every rectangle and the hit targets are worked out
// again from scratch, without touching what was kept, and must be what it
// holds: every test of the UI is also a test of the counting.

#include "engine/internal/DrawList.h"
#include "engine/internal/InputQueue.h"
#include "engine/internal/ScreenBuilder.h"

#include "engine/Math.h"
#include "engine/RectTransform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zg {

class Canvas;
class EventSystem;
class GameObject;
class ScrollRect;
class Transform;

class UiWorld {
public:
    // The engine's, or null once it is gone.
    static UiWorld* Current();

    // Something a layout reads may have changed; counted for every engine,
    // since a UI object does not know whose it is. Without an object, the
    // next layout walks everything.
    static void Changed() {
        ++_changes;
        ++_wholeChanges;
    }
    // On this object, or its place among its parent's children.
    static void Changed(Transform& t);

    void Add(Canvas& c) {
        _canvases.push_back(&c);
        Changed();
    }
    void Add(ScrollRect& s) { _scrollRects.push_back(&s); }
    void Add(EventSystem& e) { _eventSystems.push_back(&e); }
    void Remove(Canvas& c);
    void Remove(ScrollRect& s);
    void Remove(EventSystem& e);

    // The first enabled event system, the active scene's first.
    EventSystem* CurrentEventSystem() const;

    // Frame step 3. realDelta: the frame's real seconds, before any time scale.
    void Step(const std::vector<detail::InputEvent>& events, float realDelta);
    // Frame step 8.
    void Draw(std::vector<detail::DrawList::ScreenItem>& out);
    // Lays every canvas out now, for the current screen size.
    void Layout();
    // Something moved: the next hit test lays out first.
    void Invalidate() { _stale = true; }

    // The topmost raycast target under a pixel, or null.
    GameObject* Raycast(Vector2 pixel);
    // The centre of the screen rectangle of the object at a path from its
    // scene's root ("Canvas/Setup/btnClose"), the active scene first, then
    // the objects kept across loads, freshly laid out: where a tap on it lands.
    bool ScreenPointOf(const std::string& path, Vector2& out, std::string& error);

private:
    struct Target {
        Rect rect; // pixels, already cut to the viewports it is in
        GameObject* object;
    };
    // What a layout saw of a canvas beyond the counted changes.
    struct CanvasSeen {
        const Canvas* canvas;
        int32_t sortingOrder;
        float scale;
        bool operator==(const CanvasSeen&) const = default;
    };
    void Walk(const Transform& parent, const RectTransform::Frame& frame, float scale, bool clipped,
              Rect clip, detail::ScreenBuilder& out);
    void LayOut(detail::ScreenBuilder& out, bool partial = false);
    // Only changes on objects since the last layout, which may keep the rest.
    bool OnlyObjectsChanged();
    // Nothing a layout reads changed since the last one.
    bool Unchanged() { return OnlyObjectsChanged() && _changes == _seenChanges; }
    // The canvases that are not inside another, in drawing order.
    void SortCanvases(std::vector<Canvas*>& out) const;
    // With checks: what the UI holds is what a layout from scratch gives.
    void CheckAgainstFresh() const;
    void CheckFresh(const Transform& parent, const RectTransform::Frame& frame, float scale, bool clipped,
                    Rect clip, std::vector<Target>& targets) const;

    std::vector<Canvas*> _canvases;
    std::vector<ScrollRect*> _scrollRects;
    std::vector<EventSystem*> _eventSystems;
    std::vector<Canvas*> _sorted;
    std::vector<Target> _targets;     // bottom to top
    std::vector<Target> _keptTargets; // the layout before's, while a partial one copies from them
    uint32_t _pass = 0;               // layouts so far; a rectangle laid out in the last one has it
    bool _stale = true;
    // Shared by the engines of a thread (a write does not know its engine;
    // another's only costs a needless layout), never by engines on two threads.
    inline static thread_local uint64_t _changes = 0;
    inline static thread_local uint64_t _wholeChanges = 0;
    // As the last layout saw them.
    uint64_t _seenChanges = 0;
    uint64_t _seenWholeChanges = 0;
    bool _partial = false; // this layout may keep subtrees
    bool _laidOut = false;
    Vector2 _seenScreen{0, 0};
    std::vector<CanvasSeen> _seenCanvases;
};

} // namespace zg
