#pragma once
// The tests and benchmarks play a level with the game's own pilot, the one
// that the autoplay steers with.

#include "autoplay/RoadPilot.h"

namespace zg::test {
using RoadPilot = zg::RoadPilot;
} // namespace zg::test
