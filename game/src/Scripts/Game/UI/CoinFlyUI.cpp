/*
 * Plays a burst of coins flying to a HUD icon each time the object is enabled. Awake collects the
 * coins with their home positions and finds the target and canvas above; OnEnable puts the coins
 * back and stamps the start; Update moves each one and hides it on arrival. Timing uses the real
 * clock rather than game time.
 */
#include "game/Scripts/Game/UI/CoinFlyUI.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "game/Scripts/Game/UI/UiPop.h"

#include <algorithm>

namespace zg {
namespace {

Vector2 CentreOf(const Rect& r) {
    return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

} // namespace

void CoinFlyUI::Awake() {
    for (Transform* child : transform().children()) {
        // Searching backwards from position 0 matches only a prefix: "Coin3" passes, "BigCoin"
        // does not.
        if (child->gameObject().name.rfind("Coin", 0) != 0) continue;
        if (RectTransform* rect = child->gameObject().GetComponent<RectTransform>())
            _coins.push_back(Coin{rect, rect->anchoredPosition(), false});
    }
    if (Transform* hud = transform().parent()) {
        if (Transform* target = hud->Find(Target))
            _target = target->gameObject().GetComponent<RectTransform>();
        for (Transform* t = hud; t && !_canvas; t = t->parent())
            _canvas = t->gameObject().GetComponent<Canvas>();
    }
}

void CoinFlyUI::OnEnable() {
    Reset();
    _start = Time::realtimeSinceStartup();
}

void CoinFlyUI::OnDisable() {
    Reset();
}

void CoinFlyUI::Reset() {
    _landed = 0;
    for (Coin& coin : _coins) {
        coin.landed = false;
        if (RectTransform* rect = coin.rect.Get()) {
            rect->SetAnchoredPosition(coin.home);
            rect->SetLocalScale(Vector3(1, 1, 1));
            rect->gameObject().SetActive(true);
        }
    }
}

void CoinFlyUI::Update() {
    const RectTransform* target = _target.Get();
    const RectTransform* self = GetComponent<RectTransform>();
    // When all coins have landed, the work stops until Reset clears the count.
    if (!target || !self || _landed == static_cast<int>(_coins.size())) return;
    const double elapsed = Time::realtimeSinceStartup() - _start - HoldSeconds;
    if (elapsed < 0) return;
    // Screen rectangles are in pixels, anchored positions in canvas units: at scale 2 a gap of 400
    // pixels is 200 units.
    const float scale = _canvas ? _canvas->ScaleFor(Input::screenSize()) : 1.f;
    // The icon's centre in this object's reference pixels, from its centre, where the coins are anchored.
    const Vector2 goal =
        (CentreOf(target->screenRect()) - CentreOf(self->screenRect())) / (scale > 0 ? scale : 1.f);
    for (size_t i = 0; i < _coins.size(); ++i) {
        Coin& coin = _coins[i];
        RectTransform* rect = coin.rect.Get();
        if (coin.landed || !rect) continue;
        // Each coin starts StaggerSeconds after the one before. With a stagger of 0.1 and a flight
        // of 0.5, coin 2 at 0.45 seconds has t = 0.5, so k = 0.25: a quarter of the way, at scale
        // 0.8875.
        const double t = (elapsed - StaggerSeconds * static_cast<double>(i)) / std::max(FlySeconds, 0.01f);
        if (t <= 0) continue;
        if (t >= 1) {
            coin.landed = true;
            ++_landed;
            rect->gameObject().SetActive(false);
            if (UiPop* pop = target->gameObject().GetComponent<UiPop>()) pop->Play();
            continue;
        }
        // Slow to leave, fast to arrive, as if pulled in.
        const float k = static_cast<float>(t * t);
        rect->SetAnchoredPosition(coin.home + (goal - coin.home) * k);
        const float s = 1.f - 0.45f * k;
        rect->SetLocalScale(Vector3(s, s, 1));
    }
}

} // namespace zg
