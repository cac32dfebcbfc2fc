/*
 * Keeps the registered canvases, scroll rects and event systems, and runs the UI's part of a
 * frame. Step lays out, gives the input events to one event system and then moves the scroll
 * rects; Draw walks the same trees with a builder that collects items. LayOut and Walk fill the
 * rectangles kept on the RectTransforms and the hit targets, in drawing order, which Raycast reads
 * from the back. Change counts and the _changedBelow marks let Layout keep the whole result or
 * single subtrees, and with checks on, what was kept is compared with a fresh calculation.
 */
#include "engine/internal/UiWorld.h"

#include "engine/Canvas.h"
#include "engine/Check.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/internal/EngineCore.h"
#include "engine/internal/ObjectPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <typeinfo>

namespace zg {

namespace {

// Rectangles that do not meet give size zero, not a negative one: 0 to 10 with 20 to 30 starts at
// 20 with width 0. Walk then makes no target of it.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// RectTransform is final: its exact type is all there is to test.
RectTransform* AsRect(const Transform& t) {
    return typeid(t) == typeid(RectTransform) ? static_cast<RectTransform*>(const_cast<Transform*>(&t))
                                              : nullptr;
}

// Bit for bit: a layout done twice from the same inputs gives the same bits, NaN too.
bool SameRect(const Rect& a, const Rect& b) {
    return std::memcmp(&a, &b, sizeof(Rect)) == 0;
}

// Equal values, NaN to NaN: a rectangle kept from equal inputs may differ from
// a fresh one in the sign of a zero.
[[maybe_unused]] bool SameValues(const Rect& a, const Rect& b) {
    const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) && same(a.height, b.height);
}

template <class T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

UiWorld* UiWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->core().ui() : nullptr;
}

void Transform::UiChanged() {
    UiWorld::Changed(*this);
}

// Counts an object change only. _wholeChanges stays as it is, so the next layout may still keep
// the subtrees without a mark.
void UiWorld::Changed(Transform& t) {
    ++_changes;
    // All the way up: a layout clears the marks only where it walks.
    for (Transform* p = &t; p; p = p->_parent)
        if (RectTransform* rt = AsRect(*p)) rt->_changedBelow = true;
}

void UiWorld::Remove(Canvas& c) {
    Erase(_canvases, &c);
    // _sorted holds plain pointers from the last layout, so the canvas must leave it too.
    Erase(_sorted, &c);
    Changed();
}
void UiWorld::Remove(ScrollRect& s) {
    Erase(_scrollRects, &s);
}
void UiWorld::Remove(EventSystem& e) {
    Erase(_eventSystems, &e);
}

// Prefers the first registered event system of the active scene, then falls back to the first of
// all; null when there is none.
EventSystem* UiWorld::CurrentEventSystem() const {
    const Scene* active = Engine::Current() ? &Engine::Current()->activeScene() : nullptr;
    for (EventSystem* e : _eventSystems)
        if (e->gameObject().scene() == active) return e;
    return _eventSystems.empty() ? nullptr : _eventSystems.front();
}

void UiWorld::Step(const std::vector<detail::InputEvent>& events, float realDelta) {
    if (_canvases.empty() && _scrollRects.empty() && _eventSystems.empty()) return;
    Layout();
    // Chosen once per step. If a handler switches it off, the events left in this step are
    // dropped, and another system takes over only at the next step.
    if (EventSystem* system = CurrentEventSystem()) {
        system->DropGone();
        for (const detail::InputEvent& e : events) {
            // A handler may have switched the scene's event system off.
            if (!system->isActiveAndEnabled()) break;
            system->Process(e, *this);
        }
    }
    // Handlers may have moved things, and ScrollRect::Move clamps against the rectangles of the
    // last layout, so these must be current first.
    if (_stale) Layout();
    for (size_t i = 0; i < _scrollRects.size(); ++i)
        _scrollRects[i]->Move(realDelta);
    // Whatever runs before the next layout (the frame's behaviours, a test
    // between frames) may move things: a hit test then lays out first.
    _stale = true;
}

void UiWorld::Draw(std::vector<detail::DrawList::ScreenItem>& out) {
    // Drawing walks anyway: with checks, a frame whose UI did not change says so.
    if (ZG_CHECKS_ON && Unchanged()) CheckAgainstFresh();
    detail::ScreenBuilder builder(&out);
    // A whole walk, never a partial one: a kept subtree is skipped, and its graphics would not be
    // drawn.
    LayOut(builder);
    _stale = true;
}

void UiWorld::Layout() {
    if (Unchanged()) {
        _stale = false;
        if (ZG_CHECKS_ON) CheckAgainstFresh();
        return;
    }
    // Asked before LayOut, which overwrites the _seen values this compares with.
    const bool partial = OnlyObjectsChanged();
    detail::ScreenBuilder none(nullptr);
    LayOut(none, partial);
    if (ZG_CHECKS_ON && partial) CheckAgainstFresh();
}

// Tells whether a partial layout is enough. The screen size and each canvas's order and scale
// reach everything below a canvas without marking any object, so a difference there calls for a
// whole layout. Canvases are compared by index, so a changed order of registration counts as well.
bool UiWorld::OnlyObjectsChanged() {
    if (!_laidOut || _wholeChanges != _seenWholeChanges || _canvases.size() != _seenCanvases.size())
        return false;
    const Vector2 screen = Input::screenSize();
    if (screen != _seenScreen) return false;
    // A handful of canvases, whose fields game code writes directly.
    for (size_t i = 0; i < _canvases.size(); ++i) {
        const Canvas* c = _canvases[i];
        if (!(CanvasSeen{c, c->sortingOrder, c->ScaleFor(screen)} == _seenCanvases[i])) return false;
    }
    return true;
}

// Works out the layout again without touching the kept one and compares the two. It builds its
// target list in the same order as LayOut and Walk, canvas graphic first and then the children
// depth first, so a change to that order or to the clipping there must be made here and in
// CheckFresh too.
void UiWorld::CheckAgainstFresh() const {
    std::vector<Canvas*> sorted;
    SortCanvases(sorted);
    std::vector<Target> targets;
    const Vector2 screen = Input::screenSize();
    for (const Canvas* c : sorted) {
        const float scale = c->ScaleFor(screen);
        RectTransform::Frame frame;
        frame.rect = Rect{0, 0, screen.x / scale, screen.y / scale};
        const Transform& t = c->transform();
        if (const RectTransform* rt = AsRect(t))
            if (const Graphic* g = rt->_graphic; g && g->raycastTarget)
                targets.push_back({Rect{0, 0, screen.x, screen.y}, &rt->gameObject()});
        CheckFresh(t, frame, scale, false, Rect{}, targets);
    }
    const size_t n = std::min(targets.size(), _targets.size());
    for (size_t i = 0; i < n; ++i) {
        [[maybe_unused]] const Target& kept = _targets[i];
        [[maybe_unused]] const Target& fresh = targets[i];
        ZG_CHECK(kept.object == fresh.object && SameRect(kept.rect, fresh.rect),
                 "{0}: the UI kept its last layout although hit target {1} is now {0} at [{2}, {3}, {4}, "
                 "{5}], where {6} was kept; a write that changes the hit targets did not count as a UI "
                 "change (UiWorld::Changed)",
                 ObjectPath::Of(*fresh.object), i, fresh.rect.x, fresh.rect.y, fresh.rect.width,
                 fresh.rect.height, ObjectPath::Of(*kept.object));
    }
    [[maybe_unused]] const GameObject* extra =
        _targets.size() > n ? _targets[n].object : (targets.size() > n ? targets[n].object : nullptr);
    ZG_CHECK(!extra,
             "{0}: the UI kept its last layout although the hit targets are now {1}, not the kept {2}, "
             "this one {3}; a write that changes the hit targets did not count as a UI change "
             "(UiWorld::Changed)",
             ObjectPath::Of(*extra), targets.size(), _targets.size(), _targets.size() > n ? "gone" : "new");
}

void UiWorld::CheckFresh(const Transform& parent, const RectTransform::Frame& frame, float scale,
                         bool clipped, Rect clip, std::vector<Target>& targets) const {
    for (const Transform* child : parent.children()) {
        const GameObject& obj = child->gameObject();
        if (!obj.activeInHierarchy()) continue;
        // A child without a RectTransform has no rectangle of its own and passes its parent's
        // frame and clip on unchanged.
        RectTransform::Frame own = frame;
        bool innerClipped = clipped;
        Rect innerClip = clip;
        if (const RectTransform* rt = AsRect(*child)) {
            Rect canvasRect, screenRect;
            own = rt->FrameIn(frame, scale, canvasRect, screenRect);
            ZG_CHECK(SameValues(screenRect, rt->_screenRect),
                     "{0}: the UI kept its last layout here although its screenRect is now [{1}, {2}, {3}, "
                     "{4}], not the kept [{5}, {6}, {7}, {8}]; a write to what a layout reads did not count "
                     "as a UI change (UiWorld::Changed)",
                     ObjectPath::Of(obj), screenRect.x, screenRect.y, screenRect.width, screenRect.height,
                     rt->_screenRect.x, rt->_screenRect.y, rt->_screenRect.width, rt->_screenRect.height);
            // The targets are compared bit for bit later, so a fresh rectangle with 0 where the
            // kept one has -0 would raise a false alarm.
            if (const Graphic* g = rt->_graphic; g && g->raycastTarget) {
                // Cut as the layout cuts its own, from the rectangle it kept.
                const Rect r = clipped ? Intersect(rt->_screenRect, clip) : rt->_screenRect;
                if (r.width > 0 && r.height > 0) targets.push_back({r, const_cast<GameObject*>(&obj)});
            }
            if (rt->_clips) {
                innerClip = clipped ? Intersect(clip, rt->_screenRect) : rt->_screenRect;
                innerClipped = true;
            }
        }
        if (!child->children().empty()) CheckFresh(*child, own, scale, innerClipped, innerClip, targets);
    }
}

void UiWorld::SortCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : _canvases) {
        // A canvas below another enabled canvas is walked as part of that one's tree, with its
        // scale, so it must not be a root as well. A disabled canvas above does not count, and the
        // climb goes on past it.
        bool nested = false;
        for (const Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            if (const Canvas* above = t->gameObject().GetComponent<Canvas>())
                nested = above->isActiveAndEnabled();
        if (!nested) out.push_back(c);
    }
    // Stable, and by insertion: there are a handful of canvases, and
    // std::stable_sort would take a buffer from the heap every frame.
    for (size_t i = 1; i < out.size(); ++i) {
        // The strict comparison keeps equal orders as registered: 2, 1, 1 becomes 1, 1, 2 with the
        // two ones in their old order.
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && c->sortingOrder < out[j - 1]->sortingOrder; --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

void UiWorld::LayOut(detail::ScreenBuilder& out, bool partial) {
    _stale = false;
    // A RectTransform bearing this number was reached by this layout; an older number means it was
    // not.
    ++_pass;
    // A partial layout copies the runs of targets it keeps from the last list.
    _keptTargets.swap(_targets);
    _targets.clear();
    _partial = partial;
    const Vector2 screen = Input::screenSize();
    _laidOut = true;
    // Noted before the walk, so that a change counted while graphics draw still differs from it
    // and is seen by the next layout.
    _seenChanges = _changes;
    _seenWholeChanges = _wholeChanges;
    _seenScreen = screen;
    _seenCanvases.clear();
    for (const Canvas* c : _canvases)
        _seenCanvases.push_back({c, c->sortingOrder, c->ScaleFor(screen)});
    SortCanvases(_sorted);
    for (Canvas* c : _sorted) {
        const float scale = c->ScaleFor(screen);
        RectTransform::Frame frame;
        frame.rect = Rect{0, 0, screen.x / scale, screen.y / scale};
        const Transform& t = c->transform();
        t._inUi = true;
        if (RectTransform* rt = AsRect(t)) {
            // The canvas is the screen, whatever its own fields say.
            rt->_frame = frame;
            // This frame did not come from Layout. If the canvas is later walked as a child of
            // another one, Layout must work it out and not return this frame.
            rt->_laidOut = false;
            rt->_canvasRect = frame.rect;
            rt->_screenRect = Rect{0, 0, screen.x, screen.y};
            rt->_canvasScale = scale;
            rt->_pass = _pass;
            if (Graphic* g = rt->_graphic) {
                if (g->raycastTarget) _targets.push_back({rt->_screenRect, &rt->gameObject()});
                if (out.drawing()) {
                    out.SetClip(false, {});
                    g->Draw(out, rt->_screenRect, scale);
                }
            }
        }
        Walk(t, frame, scale, false, Rect{}, out);
    }
}

// Goes depth first, a parent before its children, so that later targets and items lie on top. The
// frame and clip are handed down, and each RectTransform notes which run of _targets belongs to it
// and everything below it.
void UiWorld::Walk(const Transform& parent, const RectTransform::Frame& frame, float scale, bool clipped,
                   Rect clip, detail::ScreenBuilder& out) {
    for (const Transform* child : parent.children()) {
        GameObject& obj = child->gameObject();
        if (!obj.activeInHierarchy()) continue;
        // Its writes count as UI changes from now on.
        if (!child->_inUi) child->_inUi = true;
        const RectTransform::Frame* own = &frame;
        bool innerClipped = clipped;
        Rect innerClip = clip;
        RectTransform* rt = AsRect(*child);
        uint32_t from = static_cast<uint32_t>(_targets.size());
        if (rt) {
            // Nothing in it changed and it sits where it sat in the layout
            // before: its rectangles stand, and so does its run of targets.
            if (_partial && !rt->_changedBelow && rt->_laidOut && rt->_pass + 1 == _pass &&
                rt->_keptClipped == clipped && (!clipped || SameRect(rt->_keptClip, clip)) &&
                rt->_inputs.parent == frame && rt->_inputs.canvasScale == scale) {
                // The run's indices refer to the list of the layout just before, hence the test on
                // _pass above. A run from 4 to 7 appended to a list of 2 becomes 2 to 5. The
                // children are not visited and keep older pass numbers, so they are walked afresh
                // once this object no longer can be kept.
                _targets.insert(_targets.end(), _keptTargets.begin() + rt->_targetsFrom,
                                _keptTargets.begin() + rt->_targetsTo);
                rt->_targetsFrom = from;
                rt->_targetsTo = static_cast<uint32_t>(_targets.size());
                rt->_pass = _pass;
                continue;
            }
            own = &rt->Layout(frame, scale);
            rt->_pass = _pass;
            // Cleared before the graphic draws and the children are walked, so that a change made
            // meanwhile marks it again.
            rt->_changedBelow = false;
            rt->_keptClipped = clipped;
            rt->_keptClip = clip;
            if (Graphic* g = rt->_graphic) {
                if (g->raycastTarget) {
                    // Only the visible part can be hit; a graphic wholly outside the clip gives no
                    // target.
                    const Rect r = clipped ? Intersect(rt->_screenRect, clip) : rt->_screenRect;
                    if (r.width > 0 && r.height > 0) _targets.push_back({r, &obj});
                }
                if (out.drawing()) {
                    out.SetClip(clipped, clip);
                    g->Draw(out, rt->_screenRect, scale);
                }
            }
            // The clip applies to the children only; the object's own graphic was handled with the
            // outer clip.
            if (rt->_clips) {
                innerClip = clipped ? Intersect(clip, rt->_screenRect) : rt->_screenRect;
                innerClipped = true;
            }
        }
        if (!child->children().empty()) Walk(*child, *own, scale, innerClipped, innerClip, out);
        if (rt) {
            rt->_targetsFrom = from;
            rt->_targetsTo = static_cast<uint32_t>(_targets.size());
        }
    }
}

// Searches from the back, so the target drawn last wins. Both edges count as inside, so on an edge
// shared by two targets the later one is hit. Lays out first if something may have moved.
GameObject* UiWorld::Raycast(Vector2 pixel) {
    if (_stale) Layout();
    for (auto it = _targets.rbegin(); it != _targets.rend(); ++it) {
        const Rect& r = it->rect;
        if (pixel.x >= r.x && pixel.x <= r.x + r.width && pixel.y >= r.y && pixel.y <= r.y + r.height)
            return it->object;
    }
    return nullptr;
}

bool UiWorld::ScreenPointOf(const std::string& path, Vector2& out, std::string& error) {
    Engine* engine = Engine::Current();
    GameObject* obj = nullptr;
    if (engine)
        for (const Scene* s : {&engine->activeScene(), &engine->persistentScene()})
            if ((obj = ObjectPath::Find(*s, path))) break;
    if (!obj) {
        error = "no object at path \"" + path + "\"";
        return false;
    }
    const RectTransform* rt = AsRect(obj->transform());
    if (!rt) {
        error = "\"" + path + "\" has no RectTransform";
        return false;
    }
    // A whole layout: one that kept a subtree leaves its rectangles with older passes.
    detail::ScreenBuilder none(nullptr);
    LayOut(none);
    // Inactive objects and those under no canvas are not reached by the layout, so their _pass is
    // older and their rectangle must not be used. The caller's point is written only on success.
    const Rect r = rt->_screenRect;
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Layout arithmetic on huge values may end in infinities and NaN: no point to aim at.
    if (rt->_pass != _pass || r.width <= 0 || r.height <= 0 || !std::isfinite(centre.x) ||
        !std::isfinite(centre.y)) {
        error = "\"" + path + "\" is not on the screen";
        return false;
    }
    out = centre;
    return true;
}

} // namespace zg
