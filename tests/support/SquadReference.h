#pragma once
// SquadReference is the squad's placement and targeting exactly as the game's
// design words them, with nothing kept from one call to the next: the formation
// walks its whole disc for every place, the defence line is worked out from the
// sibling index alone, and the nearest target is a plain walk over the
// candidates. It is slow on purpose. The game keeps caches and indices instead;
// the tests compare its results with these, bit for bit, and the benchmarks
// measure the squad's step with this formation to show what the caches buy.

#include "engine/Math.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zg::test::SquadReference {

// Place index of a formation for maxCount soldiers, in the squad node's local
// units: the disc of radius ceil(sqrt(maxCount)) on a 0.1 grid, back row first,
// left to right within a row. Zero past the end of the disc.
Vector3 CirclePoint(int32_t maxCount, int32_t index);

// The defence-line place of the soldier at siblingIndex: 18 places, 0.4 apart,
// alternating left and right of the middle, on the end marker's z when there is
// one, else 0.1 ahead of the soldier's own z.
Vector3 DefencePlace(int32_t siblingIndex, std::optional<float> endZ, float ownZ);

// The candidate nearest to from by distance in space, the earliest of equals;
// -1 when there is none.
int32_t Nearest(const std::vector<Vector3>& candidates, const Vector3& from);

} // namespace zg::test::SquadReference
