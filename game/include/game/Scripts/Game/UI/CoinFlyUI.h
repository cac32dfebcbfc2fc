#pragma once
// CoinFlyUI sends the coins of a reward's burst into the coin counter: on the
// reward effect's object ("FXDiamond"), each child whose name starts with
// "Coin" first hangs in the burst for HoldSeconds, then, one after another
// (StaggerSeconds apart), flies to the counter's icon in FlySeconds,
// shrinking on the way, and is gone when it lands; the counter pops (a UiPop
// on the counter) as each one arrives. Real time, so a paused game still
// shows the coins land. Every time the effect shows, the coins start again
// from their places in the scene.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace zg {

class Canvas;
class RectTransform;

class CoinFlyUI : public MonoBehaviour {
public:
    // The counter's icon, by path from the HUD's root (this object's parent).
    std::string Target = "Coin/Icon";
    float HoldSeconds = 0.6f;
    float StaggerSeconds = 0.07f;
    float FlySeconds = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Coins that have landed since the effect showed.
    int Landed() const { return _landed; }

private:
    struct Coin {
        Ref<RectTransform> rect;
        Vector2 home{0, 0};
        bool landed = false;
    };
    void Reset();

    std::vector<Coin> _coins;
    Ref<RectTransform> _target;
    Ref<Canvas> _canvas;
    double _start = 0;
    int _landed = 0;
};

} // namespace zg
