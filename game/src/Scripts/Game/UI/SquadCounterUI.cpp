/*
 * Keeps a soldier count floating over the squad during a mission. LateUpdate takes the number of
 * children under the soldier parent each frame, projects a point above it to the screen and moves
 * the counter there. When the number changes, the body pops and a signed change text rises and
 * fades. The counter hides when there is no squad, the game has ended or the point can't be
 * projected.
 */
#include "game/Scripts/Game/UI/SquadCounterUI.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "game/Scripts/Common/SceneLookup.h"
#include "game/Scripts/Game/Common/ScreenPoint.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/UI/GameUI.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zg {
namespace {

constexpr Color kGain{0.42f, 0.93f, 0.45f, 1.f};
constexpr Color kLoss{1.f, 0.36f, 0.32f, 1.f};
constexpr float kPopScale = 0.45f; // how much larger the number is at the start of a pop
constexpr float kDeltaRise = 90.f; // reference pixels the change text rises over its time

} // namespace

void SquadCounterUI::Start() {
    _rect = GetComponent<RectTransform>();
    _text = SceneLookup::Require<Text>(transform(), "Body/Text", "Text");
    _deltaText = SceneLookup::Require<Text>(transform(), "Delta", "Text");
    // Climbs the parents and stops at the nearest Canvas, whose scale LateUpdate needs.
    for (Transform* t = transform().parent(); t && !_canvas; t = t->parent())
        _canvas = t->gameObject().GetComponent<Canvas>();
    SetVisible(false);
}

void SquadCounterUI::SetVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    if (Transform* body = transform().Find("Body")) body->gameObject().SetActive(visible);
    // The change text comes back only if a change was still being shown.
    if (Text* delta = _deltaText.Get()) delta->gameObject().SetActive(visible && _delta != 0);
}

void SquadCounterUI::LateUpdate() {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    RectTransform* rect = _rect.Get();
    const GameUI* hud = GameUI::Inst.Get();
    const int32_t count = squad ? squad->childCount() : 0;
    Vector2 pixels;
    const bool ended = hud && hud->EndState != -1;
    // Leaving here freezes _count and both timers. If 5 soldiers were counted before hiding and 3
    // are there on return, the text shows -2.
    if (!rect || !squad || ended || count == 0 ||
        !ScreenPoint::FromWorld(squad->position() + Vector3(0, Height, 0), pixels)) {
        SetVisible(false);
        return;
    }
    const float dt = Time::deltaTime();
    if (_count != count) {
        // A negative _count means nothing has been counted yet, so the first number appears
        // without a pop or a change text.
        if (_count >= 0) {
            // A change while the last one still shows adds to it.
            _delta = (_deltaAge < DeltaSeconds ? _delta : 0) + (count - _count);
            _deltaAge = 0;
            _pop = PopSeconds;
            if (Text* delta = _deltaText.Get()) {
                // to_string brings its own minus sign, so only a plus is added. A +5 still showing
                // when 2 are lost becomes +3, and a sum of 0 hides the text.
                delta->text = (_delta > 0 ? "+" : "") + std::to_string(_delta);
                delta->gameObject().SetActive(_delta != 0);
            }
        }
        _count = count;
        if (Text* text = _text.Get()) text->text = std::to_string(count);
    }
    SetVisible(true);
    // Turns screen pixels into canvas units: at scale 2, the pixel (400, 600) becomes (200, 300).
    // Without a canvas, or with a scale of 0, the pixels are used as they are.
    const float scale = _canvas ? _canvas->ScaleFor(Input::screenSize()) : 1.f;
    const Vector2 at = pixels / (scale > 0 ? scale : 1.f);
    if (rect->anchoredPosition() != at) rect->SetAnchoredPosition(at);
    if (_pop > 0) {
        // Clamping to 0 makes the last step write a scale of exactly 1. Squaring t shrinks the
        // number fast at first: 1.45 at the start, about 1.11 halfway.
        _pop = std::max(0.f, _pop - dt);
        const float t = PopSeconds > 0 ? _pop / PopSeconds : 0.f;
        if (Transform* body = transform().Find("Body")) {
            const float s = 1.f + kPopScale * t * t;
            body->SetLocalScale(Vector3(s, s, 1));
        }
    }
    if (_delta != 0) {
        _deltaAge += dt;
        Text* delta = _deltaText.Get();
        if (_deltaAge >= DeltaSeconds) {
            _delta = 0;
            if (delta) delta->gameObject().SetActive(false);
        } else if (delta) {
            const float t = _deltaAge / DeltaSeconds;
            Color c = _delta > 0 ? kGain : kLoss;
            // Opaque for the first 60% of the time, then a straight fade to 0. At t = 0.8 the
            // alpha is 0.5 and the text stands at 120 + 72 = 192.
            c.a = t < 0.6f ? 1.f : 1.f - (t - 0.6f) / 0.4f;
            delta->color = c;
            if (RectTransform* r = delta->gameObject().GetComponent<RectTransform>())
                r->SetAnchoredPosition(Vector2(r->anchoredPosition().x, 120.f + kDeltaRise * t));
        }
    }
}

} // namespace zg
