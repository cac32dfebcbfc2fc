/*
 * Builds the look of a mission gate and holds the operator and number that a soldier's PassDoor
 * applies to the squad. Start settles the number, draws it as a row of sprite cells and colours
 * the panel. TexChange has to run before ColorChange, because it sets the _isRedColor flag that
 * picks the material.
 */
#include "game/Scripts/Game/Mission/Door.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"

#include <string>

namespace zg {
namespace {

void CollectBoxColliders(Transform& t, std::vector<Ref<BoxCollider>>& out) {
    std::vector<BoxCollider*> found;
    t.gameObject().GetComponents(found);
    for (BoxCollider* c : found)
        out.emplace_back(c);
    for (Transform* child : t.children())
        CollectBoxColliders(*child, out);
}

} // namespace

void Door::Awake() {
    colliders.clear();
    Transform* row = transform().parent();
    // Starting at the parent takes in the neighbouring gates too, so IsTrigger switches off the
    // whole row and not just this gate.
    CollectBoxColliders(row ? *row : transform(), colliders);
}

void Door::Start() {
    // Has to come before TexChange: a minus sign in the text would become an index far past
    // numList and give a cell without a sprite.
    if (varyCount < 0) {
        Debug::LogWarning("Door {0}: number {1} is below 0; the gate counts 0", gameObject().name, varyCount);
        varyCount = 0;
    }
    TexChange();
    ColorChange();
}

void Door::Update() {
    if (isMove) isMove = false;
}

void Door::Move() {
    if (isMove) isMove = false;
}

void Door::IsTrigger() {
    for (Ref<BoxCollider>& c : colliders)
        if (BoxCollider* collider = c.Get()) collider->SetEnabled(false);
}

void Door::TexChange() {
    const size_t sign = static_cast<size_t>(opt);
    show.push_back(sign < optList.size() ? optList[sign] : nullptr);
    _isRedColor = opt == Operator::Subtract || opt == Operator::Divide;
    AddCell(show.back());
    for (char c : std::to_string(varyCount)) {
        const size_t digit = static_cast<size_t>(c - '0');
        show.push_back(digit < numList.size() ? numList[digit] : nullptr);
        AddCell(show.back());
    }
    if (Transform* anchor = instPos.Get()) {
        // The anchor shifts 0.4 left for each cell after the first: a sign and two digits make 3
        // cells, so it goes to x -0.8 and the cells to 0, 0.75 and 1.5.
        const float n = static_cast<float>(sptObj.size());
        const Vector3 local = anchor->localPosition();
        anchor->SetLocalPosition(Vector3((1.f - n) * 0.4f, local.y, local.z));
    }
    for (size_t i = 0; i < sptObj.size(); ++i)
        if (SpriteRenderer* cell = sptObj[i].Get())
            cell->transform().SetLocalPosition(Vector3(0.75f * static_cast<float>(i), 0, 0));
}

void Door::AddCell(const Sprite* sprite) {
    if (!sprite) Debug::LogError("Door {0}: no sprite for a cell", gameObject().name);
    GameObject* cell = numberSprt && instPos ? Instantiate(numberSprt, instPos.Get()) : nullptr;
    SpriteRenderer* renderer = cell ? cell->GetComponent<SpriteRenderer>() : nullptr;
    if (!renderer) {
        Debug::LogError("Door {0}: no sprite cell to show", gameObject().name);
        return;
    }
    renderer->sprite = sprite;
    // Only cells that can be drawn are counted, so a failed one leaves no gap in the row.
    sptObj.emplace_back(renderer);
}

void Door::ColorChange() {
    MeshRenderer* panel = meshRenderer.Get();
    const size_t look = _isRedColor ? 0 : 1;
    if (!panel || look >= doorMat.size() || !doorMat[look]) {
        Debug::LogError("Door {0}: no panel or look to colour it", gameObject().name);
        return;
    }
    panel->material()->CopyPropertiesFromMaterial(*doorMat[look]);
}

} // namespace zg
