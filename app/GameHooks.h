#pragma once
// GameHooks is all that the command line knows of this game beyond the
// engine: the components its scenes are made of, how a level run's squad
// grows (--squad) and how one is made ready and ends (--bench-level), and the coins the summary reports. The
// rest of the app includes no game header but this one.

#include <cstdint>
#include <string>

namespace zg {

class Engine;

class GameHooks {
public:
    // Before the first scene loads.
    static void RegisterComponents();
    // Grows the level run's squad to soldiers soldiers, as gates would, once
    // the scene is loaded; false with the reason when the scene has no squad.
    static bool GrowSquad(Engine& engine, int32_t soldiers, std::string& error);
    // A store made ready for a level run to start at level, unwatched: the
    // level stored and the privacy notice answered, so that none covers it.
    static void PrepareLevelRun(int32_t level);
    // The level run's end: 1 won, 0 lost, -1 not ended (or no level run).
    static int32_t EndState();
    // Whether the game speaks Chinese now (else English).
    static bool Chinese();
    // The coins in the wallet.
    static int32_t Coins();
};

} // namespace zg
