#pragma once
// RewardedVideoUI offers coins for a rewarded advert on a set of buttons: it
// labels each ("+" and AddCoin, on the child at the path ChangeCoinText, when
// that is set), shows and enables them only once the facade has a rewarded
// advert ready, and checks again every 3 s of game time, asking the facade to
// load adverts whenever none is ready. The check never hides a button: a
// button shown once stays, and a click with no advert ready does nothing.
// A click does not pause the game. An advert watched to the end pays AddCoin
// coins through the HUD, even after this scene has gone; one left early pays
// nothing. It lives on an object of its own, so hiding a button does not stop
// the check.

#include "engine/Coroutine.h"
#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zg {

class Button;

class RewardedVideoUI : public MonoBehaviour {
public:
    std::vector<Ref<Button>> BtnRewardAds;
    std::string ChangeCoinText;
    int32_t AddCoin = 200;

    void Start() override;

    void OnClick();
    void UpdateText();
    void UpdateButton();

private:
    Coroutine CheckAds();
};

} // namespace zg
