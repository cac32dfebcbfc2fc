#pragma once
// Road is one design of road segment: the variants used where the road carries
// road targets (People, the odd positions) and where it carries obstacles
// (Obstacle, the even positions). Plain data, set in the scene; the road build
// picks one variant of the list it needs at random.

#include <vector>

namespace zg {

class Prefab;

struct Road {
    std::vector<const Prefab*> People;
    std::vector<const Prefab*> Obstacle;
};

} // namespace zg
