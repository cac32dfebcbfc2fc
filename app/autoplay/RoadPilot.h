#pragma once
// RoadPilot plays a level run the way a player's finger does: through the
// backend's scripted pointer, never by moving the squad itself, and seeing only
// what a player sees on the screen (the squad, the gates with their signs and
// numbers, the obstacles). It presses on the road once the squad is there and
// holds, as the start tip asks (a press in the run's first second counts from
// the moment the run is live); then, every frame, it looks at what lies next
// ahead of the squad: at a row of gates it steers into the gate that leaves
// the bigger squad (or the smaller one, for a player who picks badly); at
// obstacles it steers to where the squad's width meets the fewest of them (or
// the most, for a player who runs into them). Its own cost is a walk over the
// gates and obstacles it noted when the road was built.

#include "engine/Math.h"
#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zg {

class BoxCollider;
class Door;
class Engine;
class Backend;

class RoadPilot {
public:
    enum class Gates { Better, Worse };
    enum class Obstacles { Avoid, Seek };

    RoadPilot(Engine& engine, Backend& backend, Gates gates = Gates::Better,
              Obstacles obstacles = Obstacles::Avoid);
    // Steers for this frame and runs it.
    void Step();
    // Frames until the HUD has an end state, for at most limitSeconds; the end
    // state or -1. The finger is lifted at the end. afterFrame, if given, is
    // called after each frame (a benchmark reads the frame's time there).
    int32_t PlayToEnd(double limitSeconds = 240.0, const std::function<void()>& afterFrame = {});
    // Lifts the finger, if it is down.
    void Release();

    int32_t largestSquad() const { return _largest; }
    // The squad's size now, 0 without a run.
    static int32_t SquadSize();
    // The squad after a gate: the sum the gate's sign and number show.
    static int64_t AfterGate(const Door& door, int64_t n);

private:
    void NoteRoad();
    // The x the squad node should take now.
    float ChooseX(float nodeX, float frontZ, int32_t n) const;
    // The pixel of the screen whose ray meets the ground at world x (a quarter up the screen).
    Vector2 PixelForX(float x) const;

    Engine& _engine;
    Backend& _backend;
    Gates _gates;
    Obstacles _obstacles;
    bool _noted = false;
    bool _pressed = false;
    int32_t _largest = 0;
    std::vector<Ref<Door>> _doors;
    std::vector<Ref<BoxCollider>> _blocks;
};

} // namespace zg
