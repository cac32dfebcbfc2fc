#pragma once
// SpriteRenderer draws a sprite as a quad in the object's x-y plane, one world
// unit per Sprite::pixelsPerUnit pixels, tinted by color. Lower sorting orders
// are drawn first; within one order, far before near.

#include "engine/Drawable.h"
#include "engine/Math.h"

namespace zg {

class Sprite;

class SpriteRenderer final : public Drawable<SpriteRenderer> {
public:
    const Sprite* sprite = nullptr;
    Color color;
    bool flipX = false;
    int32_t sortingOrder = 0;
};

} // namespace zg
