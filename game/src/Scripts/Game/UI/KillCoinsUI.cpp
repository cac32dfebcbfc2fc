/*
 * Flies coins from points in the world to a HUD icon, using the child objects as a fixed pool.
 * Launch takes a free coin, places it over the world point and stamps its start; Update moves the
 * coins in flight and gives them back on arrival. A negative start marks a free coin, and _flying
 * counts the others so that idle frames end early.
 */
#include "game/Scripts/Game/UI/KillCoinsUI.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "game/Scripts/Game/Common/ScreenPoint.h"
#include "game/Scripts/Game/UI/UiPop.h"

#include <algorithm>

namespace zg {

void KillCoinsUI::Awake() {
    Inst = this;
    for (Transform* child : transform().children()) {
        RectTransform* rect = child->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        _coins.push_back(Coin{rect, {0, 0}, -1});
        child->gameObject().SetActive(false);
    }
    if (Transform* hud = transform().parent()) {
        if (Transform* target = hud->Find(Target))
            _target = target->gameObject().GetComponent<RectTransform>();
        for (Transform* t = hud; t && !_canvas; t = t->parent())
            _canvas = t->gameObject().GetComponent<Canvas>();
    }
}

// Counts the pool itself, not _flying.
int KillCoinsUI::InFlight() const {
    return static_cast<int>(
        std::count_if(_coins.begin(), _coins.end(), [](const Coin& c) { return c.start >= 0; }));
}

// Returns false, with the pool unchanged, when all coins are in flight, the target is missing or
// the point has no place on screen. Callers must expect this, as no coin is queued for later.
bool KillCoinsUI::Launch(const Vector3& world) {
    auto free = std::find_if(_coins.begin(), _coins.end(), [](const Coin& c) { return c.start < 0; });
    Vector2 pixels;
    if (free == _coins.end() || !_target || !ScreenPoint::FromWorld(world, pixels)) return false;
    RectTransform* rect = free->rect.Get();
    if (!rect) return false;
    const float scale = _canvas ? _canvas->ScaleFor(Input::screenSize()) : 1.f;
    // Pixels to canvas units: at scale 2, pixel (600, 400) becomes (300, 200).
    free->from = pixels / (scale > 0 ? scale : 1.f);
    free->start = Time::realtimeSinceStartup();
    ++_flying;
    rect->SetAnchoredPosition(free->from);
    rect->SetLocalScale(Vector3(1, 1, 1));
    rect->gameObject().SetActive(true);
    return true;
}

void KillCoinsUI::Update() {
    // Most frames have no coin in flight: they cost one test.
    if (_flying == 0) return;
    RectTransform* target = _target.Get();
    if (!target) return;
    const float scale = _canvas ? _canvas->ScaleFor(Input::screenSize()) : 1.f;
    const Rect icon = target->screenRect();
    // Worked out each frame, so coins in flight follow the icon when it moves or the screen size
    // changes.
    const Vector2 goal =
        Vector2(icon.x + icon.width * 0.5f, icon.y + icon.height * 0.5f) / (scale > 0 ? scale : 1.f);
    const double now = Time::realtimeSinceStartup();
    for (Coin& coin : _coins) {
        RectTransform* rect = coin.rect.Get();
        if (coin.start < 0 || !rect) continue;
        const double t = (now - coin.start) / std::max(FlySeconds, 0.01f);
        if (t >= 1) {
            // Freeing the coin and lowering _flying belong together; otherwise Update would stop
            // too early or never go idle.
            coin.start = -1;
            --_flying;
            rect->gameObject().SetActive(false);
            if (UiPop* pop = target->gameObject().GetComponent<UiPop>()) pop->Play();
            continue;
        }
        // A hop up first, then pulled in.
        const float k = static_cast<float>(t * t);
        // Zero at both ends of the flight. Halfway, t = 0.5 gives k = 0.25 and a hop of 60 * 1 *
        // 0.75 = 45 units.
        const float hop = 60.f * static_cast<float>(std::sin(t * 3.14159265358979)) * (1.f - k);
        rect->SetAnchoredPosition(coin.from + (goal - coin.from) * k + Vector2(0, hop));
        const float s = 1.f - 0.35f * k;
        rect->SetLocalScale(Vector3(s, s, 1));
    }
}

} // namespace zg
