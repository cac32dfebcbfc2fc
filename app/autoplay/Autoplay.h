#pragma once
// Autoplay plays levels in a row the way a player does, in frames of 1/60 s
// (the backend's Step, so the same seed gives the same run; the app runs it
// headless): from the home scene (the privacy notice answered if it shows,
// then the level button), each level steered by a RoadPilot through the
// pointer, and on to the next through the result screen's restart, which
// pays the single reward. It only presses what a player could press; what it
// reports (the road's designs, the horde, the coins) it reads from the game
// after the fact.
//
// A level that does not end within LevelLimit seconds, or a screen that does
// not come, stops the run with a reason: the game is stuck, not lost.

#include "autoplay/RoadPilot.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace zg {

class Engine;
class Backend;

class Autoplay {
public:
    static constexpr double LevelLimit = 600;

    struct Played {
        int32_t level = 0;
        std::string designs; // "1-2-3-4-0", in road order
        int32_t largestSquad = 0;
        int32_t soldiersAtEnd = 0;
        int32_t zombiesKilled = 0;
        int32_t horde = 0;
        int32_t endState = -1; // 1 won, 0 lost
        int64_t killCoins = 0;
        int64_t resultCoins = 0;
        double seconds = 0; // game time from the level's start to its end
    };

    Autoplay(Engine& engine, Backend& backend) : _engine(engine), _backend(backend) {}

    // From the home scene, loaded, into the level scene.
    bool StartAtHome(std::string& error);
    // The current level, played to its end; the result screen is then showing.
    bool PlayLevel(Played& played, RoadPilot::Gates gates, RoadPilot::Obstacles obstacles,
                   std::string& error);
    // The result screen's restart: pays, and the level scene comes back at the stored level.
    bool Restart(Played& played, std::string& error);
    // levels levels in a row, a line each and a summary to out; 0 when they all
    // ended, 1 with the reason in err when the game got stuck.
    int Run(int32_t levels, std::ostream& out, std::ostream& err);

    // "level 1: designs 1-2-3-4-0, largest squad 58, ..."
    static std::string Line(const Played& played);

private:
    // Frames until done() holds, at most limit frames; false if it never did.
    bool StepUntil(const std::function<bool()>& done, int limit);
    std::string Designs() const;

    Engine& _engine;
    Backend& _backend;
};

} // namespace zg
