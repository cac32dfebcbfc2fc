#pragma once
// StateDigest says where a run ended, so that a replay can show it ended in the
// same place: the frame count, the active scene, its game time and object
// count, the objects kept across loads, every integer in the store (the coins,
// the level, the unlocks) and the log (how many lines, and a hash of their
// levels and texts). It counts the log from the moment it is made; make it
// before the first scene loads, in the recording run and in the replay alike.

#include "driver/RequestParser.h"

#include "engine/Log.h"

#include <cstdint>
#include <string>

namespace zg {
class Engine;
}

namespace zg::driver {

class StateDigest {
public:
    Json Take(Engine& engine, int64_t frames);
    // Counts the log lines written since the last call into the hash and lets
    // them go, so that a long run does not keep its whole log; Take does it too.
    void Fold();
    // The store's integers by key, in key order.
    static Json Store();
    // "store.0Coin: 451, recorded 410; log: ..." for every part that differs; empty when none does.
    static std::string Compare(const Json& recorded, const Json& now);

private:
    LogCapture _capture;
    uint64_t _hash = 1469598103934665603ull; // FNV-1a, 64 bits
    int64_t _lines = 0;
};

} // namespace zg::driver
