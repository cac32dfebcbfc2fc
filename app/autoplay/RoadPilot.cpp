/*
 * Steers the squad with one held pointer, whose pixel is chosen anew each frame. PlayToEnd repeats
 * Step, which has ChooseX pick a world x from the nearest gates or obstacles, turns it into a
 * pixel with PixelForX and then runs a backend frame. Gates and obstacles are noted once, so a
 * RoadPilot serves one level; they are kept as Refs and checked at each use, since they can go
 * while the level runs.
 */
#include "autoplay/RoadPilot.h"

#include "backends/Backend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "game/Scripts/Game/Mission/Door.h"
#include "game/Scripts/Game/Mission/MissionPlayerControl.h"
#include "game/Scripts/Game/Mission/MissionSoldierAI.h"
#include "game/Scripts/Game/UI/GameUI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace zg {
namespace {

constexpr float RoadHalfWidth = 4.f;
constexpr float SoldierRadius = 0.3f;
// Things further ahead than this wait for their turn.
constexpr float LookAhead = 9.f;

// Half the width of the squad's formation in world units, from its first n places.
float SquadHalfWidth(int32_t n, float nodeScale) {
    float most = 0.f;
    for (int32_t i = 0; i < n; ++i)
        most = std::max(most, std::fabs(MissionSoldierAI::GetCirclePoint(n, i).x));
    return most * nodeScale + SoldierRadius;
}

float Overlap(float a0, float a1, float b0, float b1) {
    return std::max(0.f, std::min(a1, b1) - std::max(a0, b0));
}

} // namespace

RoadPilot::RoadPilot(Engine& engine, Backend& backend, Gates gates, Obstacles obstacles)
    : _engine(engine), _backend(backend), _gates(gates), _obstacles(obstacles) {}

int32_t RoadPilot::SquadSize() {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    return squad ? squad->childCount() : 0;
}

int64_t RoadPilot::AfterGate(const Door& door, int64_t n) {
    // A negative count is taken as 0, which also keeps the divisor v + 1 at 1 or more.
    const int64_t v = std::max(door.varyCount, 0);
    switch (door.opt) {
    case Operator::Add:
        return n + v;
    case Operator::Subtract:
        return std::max<int64_t>(n - v, 0);
    case Operator::Multiply:
        // varyCount is one less than the factor: 10 soldiers with varyCount 1 become 20.
        return n * (v + 1);
    case Operator::Divide:
        return n / (v + 1);
    }
    return n;
}

void RoadPilot::NoteRoad() {
    _noted = true;
    for (const std::unique_ptr<GameObject>& obj : _engine.activeScene().objects()) {
        if (Door* door = obj->GetComponent<Door>()) _doors.emplace_back(door);
        if (obj->name.find("obstacle") != std::string::npos)
            if (BoxCollider* block = obj->GetComponent<BoxCollider>()) _blocks.emplace_back(block);
    }
}

float RoadPilot::ChooseX(float nodeX, float frontZ, int32_t n) const {
    // The nearest row of gates and the nearest obstacles ahead.
    float gateZ = std::numeric_limits<float>::infinity();
    // With the node at z 20, a gate counts while its z is above 19.5 and an obstacle while above
    // 18.5, so steering does not let go the moment the node draws level.
    for (const Ref<Door>& d : _doors)
        if (Door* door = d.Get();
            door && !door->IsDestroying() && door->transform().position().z > frontZ - 0.5f)
            gateZ = std::min(gateZ, door->transform().position().z);
    float blockZ = std::numeric_limits<float>::infinity();
    for (const Ref<BoxCollider>& b : _blocks)
        if (BoxCollider* block = b.Get(); block && block->transform().position().z > frontZ - 1.5f)
            blockZ = std::min(blockZ, block->transform().position().z);
    if (std::min(gateZ, blockZ) > frontZ + LookAhead) return nodeX;

    if (gateZ < blockZ) {
        const Door* best = nullptr;
        int64_t bestSize = 0;
        for (const Ref<Door>& d : _doors) {
            Door* door = d.Get();
            if (!door || door->IsDestroying() || std::fabs(door->transform().position().z - gateZ) > 0.5f)
                continue;
            const int64_t after = AfterGate(*door, n);
            const bool better = _gates == Gates::Better ? after > bestSize : after < bestSize;
            // The first gate is taken whatever it leaves, or Better would find none in a row where
            // each gate leaves 0. On a tie the earlier one stays.
            if (!best || better) {
                best = door;
                bestSize = after;
            }
        }
        return best ? best->transform().position().x : nodeX;
    }

    // Obstacles: where the squad's width meets the least (or most) of them.
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    const float scale =
        control && control->GetSoldierParent() ? control->GetSoldierParent()->lossyScale().x : 1.f;
    const float half = SquadHalfWidth(n, scale);
    float bestX = nodeX;
    float bestScore = std::numeric_limits<float>::infinity();
    for (float x = -RoadHalfWidth + 0.2f; x <= RoadHalfWidth - 0.2f + 1e-4f; x += 0.1f) {
        float met = 0.f;
        for (const Ref<BoxCollider>& b : _blocks) {
            BoxCollider* block = b.Get();
            if (!block || std::fabs(block->transform().position().z - blockZ) > 1.f) continue;
            const float cx = block->transform().position().x;
            // The collider's size is scaled to the world and halved, then widened by a soldier's
            // radius: size 2 at scale 1.5 gives 1.5, and 1.8 in all.
            const float w = block->size.x * block->transform().lossyScale().x * 0.5f + SoldierRadius;
            met += Overlap(x - half, x + half, cx - w, cx + w);
        }
        // The small cost of moving settles ties in favour of the place nearest the present x: 4
        // units away costs just 0.04.
        const float score = (_obstacles == Obstacles::Avoid ? met : -met) + 0.01f * std::fabs(x - nodeX);
        if (score < bestScore) {
            bestScore = score;
            bestX = x;
        }
    }
    return bestX;
}

Vector2 RoadPilot::PixelForX(float x) const {
    Camera* camera = Camera::main();
    const Vector2 screen = Input::screenSize();
    const float y = screen.y * 0.25f;
    if (!camera) return {screen.x * 0.5f, y};
    // The ground x under a pixel grows with the pixel's x: halve the interval.
    float lo = 0.f, hi = screen.x;
    // Each pass keeps the half that holds x: on a screen 1000 wide, with x under pixel 300, the
    // interval becomes 0 to 500, then 250 to 500. An x beyond the screen ends at its edge.
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (lo + hi);
        const Ray ray = camera->ScreenPointToRay({mid, y});
        // The ground is the plane y = 0: from height 10, falling 0.5 per unit, the ray meets it at
        // t = 20. A ray that does not point down stays at its origin.
        const float t = ray.direction.y < 0 ? -ray.origin.y / ray.direction.y : 0.f;
        if (ray.GetPoint(t).x < x)
            lo = mid;
        else
            hi = mid;
    }
    return {0.5f * (lo + hi), y};
}

void RoadPilot::Step() {
    MissionPlayerControl* control = MissionPlayerControl::Inst.Get();
    Transform* squad = control ? control->GetSoldierParent() : nullptr;
    const int32_t n = SquadSize();
    _largest = std::max(_largest, n);
    // The road is built by the time the squad stands on it.
    if (squad && n > 0) {
        if (!_noted) NoteRoad();
        const Vector3 node = squad->position();
        const Vector2 pixel = PixelForX(ChooseX(node.x, node.z, n));
        // The pointer goes down once and is then only moved; Release clears _pressed, so a later
        // Step presses anew.
        if (!_pressed) {
            _backend.PointerDown(pixel);
            _pressed = true;
        } else {
            _backend.PointerMove(pixel);
        }
    }
    _backend.Step();
}

int32_t RoadPilot::PlayToEnd(double limitSeconds, const std::function<void()>& afterFrame) {
    // Counted in frames: game time stands still while something pauses the game.
    const int64_t frames = static_cast<int64_t>(limitSeconds / Backend::FrameSeconds);
    int32_t endState = -1;
    for (int64_t frame = 0; frame < frames && endState == -1; ++frame) {
        Step();
        if (afterFrame) afterFrame();
        if (GameUI* ui = GameUI::Inst.Get()) endState = ui->EndState;
    }
    // Lifted however the loop ended, so that no held finger is carried over to the result screen.
    Release();
    return endState;
}

void RoadPilot::Release() {
    if (!_pressed) return;
    _backend.PointerUp();
    _pressed = false;
}

} // namespace zg
