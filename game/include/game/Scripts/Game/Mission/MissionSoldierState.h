#pragma once
// MissionSoldierState is what a soldier of the level run is doing: Create (made
// from a destroyed road target, outside the squad), Normal (a squad member on
// the road), DefendMove (walking to its place on the defence line) and Defend
// (on the line, shooting the horde). The values are stored as they are.

#include <cstdint>

namespace zg {

enum class MissionSoldierState : int32_t { Create = 0, Normal = 1, DefendMove = 2, Defend = 3 };

} // namespace zg
