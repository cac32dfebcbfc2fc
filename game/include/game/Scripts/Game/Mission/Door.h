#pragma once
// Door is a gate's display: at start it builds a row of sprite cells under
// instPos (the operator's sign, then one digit of varyCount per cell, 0.75
// apart, the anchor moved left by 0.4 per extra cell) and colours its panel red
// for Subtract and Divide (doorMat[0]) or the other look (doorMat[1]). What a
// gate does to the squad is the touching soldier's business. A number below 0
// would show no sign and divide by zero; it is taken as 0. IsTrigger closes the
// whole row: the box colliders under the gate's parent, collected at creation.
// Gates never move: isMove is cleared wherever it is found set.

#include "engine/MonoBehaviour.h"
#include "engine/Ref.h"
#include "game/Scripts/Game/Mission/Operator.h"

#include <cstdint>
#include <vector>

namespace zg {

class BoxCollider;
class Material;
class MeshRenderer;
class Prefab;
class Sprite;
class SpriteRenderer;

class Door : public MonoBehaviour {
public:
    bool isMove = false;
    Operator opt = Operator::Add;
    int32_t varyCount = 0;
    std::vector<const Material*> doorMat;
    std::vector<const Sprite*> show;
    const Material* curColorMat = nullptr;
    Ref<MeshRenderer> meshRenderer;
    Ref<Transform> instPos;
    const Prefab* numberSprt = nullptr;
    std::vector<const Sprite*> numList;
    std::vector<const Sprite*> optList;
    std::vector<Ref<SpriteRenderer>> sptObj;
    std::vector<Ref<BoxCollider>> colliders;
    bool isRight = false;
    float moveTime = 0.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Move();
    // Makes the whole row impassable.
    void IsTrigger();
    bool IsRedColor() const { return _isRedColor; }

private:
    void TexChange();
    void ColorChange();
    // A new cell under instPos showing sprite.
    void AddCell(const Sprite* sprite);

    bool _isRedColor = true;
};

} // namespace zg
