/*
 * Shows a health bar for HideTime seconds after each change. SetValue moves the deadline,
 * activates the object and sizes the fill; FixedUpdate hides it once the deadline has passed.
 */
#include "game/Scripts/Game/Battle/HpBarUI.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

#include <algorithm>

namespace zg {

void HpBarUI::Start() {
    _bar = transform().Find("Bar");
    SpriteRenderer* fill = _bar ? _bar->gameObject().GetComponent<SpriteRenderer>() : nullptr;
    if (fill)
        _barOffset = (fill->sprite ? fill->sprite->size().x : 0.f) * 0.5f;
    else
        Debug::LogError("");
    _time = Time::time();
}

void HpBarUI::FixedUpdate() {
    if (_time < Time::time())
        gameObject().SetActive(false);
    else
        LookCamera();
}

void HpBarUI::SetValue(float v) {
    _time = Time::time() + HideTime;
    gameObject().SetActive(true);
    _value = std::clamp(v, 0.f, 1.f);
    if (Transform* bar = _bar.Get()) {
        // z scale 0, as the bar was tuned: the fill is flat anyway.
        bar->SetLocalScale(Vector3(_value, 1, 0));
        // Scaling shrinks a centred fill from both ends, so it is shifted left to keep its left
        // end in place: offset 2 and value 0.25 give -1.5.
        bar->SetLocalPosition(Vector3(-(1 - _value) * _barOffset, 0, 0));
    }
}

void HpBarUI::LookCamera() {
    transform().SetRotation(Math::Identity);
}

} // namespace zg
