#pragma once
// SpriteRenderer draws a sprite as a quad in the object's x-y plane, one world
// unit per Sprite::pixelsPerUnit pixels, tinted by color. Lower sorting orders
// are drawn first; within one order, far before near.

#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace zg {

class Sprite;

class SpriteRenderer final : public MonoBehaviour {
public:
    ~SpriteRenderer() override;

    const Sprite* sprite = nullptr;
    Color color;
    bool flipX = false;
    int32_t sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int32_t _renderSlot = -1;
};

} // namespace zg
