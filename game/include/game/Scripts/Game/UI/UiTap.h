#pragma once
// UiTap hands a click on its object to Callback, whatever else the object
// does with it: a button that is not interactable ignores a click, and this
// lets the game still answer it (a locked card's hint).

#include "engine/MonoBehaviour.h"

#include <functional>

namespace zg {

class UiTap : public MonoBehaviour {
public:
    std::function<void()> Callback;

    void OnPointerClick(PointerEventData& data) override;
};

} // namespace zg
