#pragma once
// KillCoinsUI shows the coins of a kill flying from the zombie into the coin
// counter at home: on a full-screen object of the HUD whose children are the
// coins it reuses (any number; none shows until launched). Launch puts a free
// one where the main camera sees the world point and sends it to the
// counter's icon (Target, by path from the HUD's root, this object's parent)
// in FlySeconds of real time, popping the icon (its UiPop) as it lands; with
// every coin in flight a kill shows none. Inst is the one created last.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace zg {

class Canvas;
class RectTransform;

class KillCoinsUI : public MonoBehaviour {
public:
    static inline Ref<KillCoinsUI> Inst;

    std::string Target = "Coin/Icon";
    float FlySeconds = 0.55f;

    void Awake() override;
    void Update() override;

    // False when no coin was free or the point is not on screen.
    bool Launch(const Vector3& world);
    int InFlight() const;

private:
    struct Coin {
        Ref<RectTransform> rect;
        Vector2 from{0, 0};
        double start = -1; // real time of the launch; < 0 when free
    };

    std::vector<Coin> _coins;
    Ref<RectTransform> _target;
    Ref<Canvas> _canvas;
    int _flying = 0;
};

} // namespace zg
