/*
 * Builds the whole formation disc and picks one point of it, folds a sibling index into a line of
 * 18 places, and walks a list for its nearest point. The three functions share no state and do not
 * call each other.
 */
#include "support/SquadReference.h"

#include <cmath>

namespace zg::test::SquadReference {

Vector3 CirclePoint(int32_t maxCount, int32_t index) {
    // For maxCount 10 the root is 3.16, so r is 4 and the disc holds 49 points.
    const int32_t r = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(maxCount))));
    std::vector<Vector3> points;
    for (int32_t i = -r; i <= r; ++i)
        for (int32_t j = -r; j <= r; ++j)
            if (i * i + j * j <= r * r)
                points.emplace_back(0.1f * static_cast<float>(j), 0.f, 0.1f * static_cast<float>(i));
    if (index < 0 || static_cast<size_t>(index) >= points.size()) return Vector3(0, 0, 0);
    return points[static_cast<size_t>(index)];
}

Vector3 DefencePlace(int32_t siblingIndex, std::optional<float> endZ, float ownZ) {
    const int32_t k = siblingIndex % 18;
    int32_t offset = 0;
    // Odd k goes left and even k right: 0, 1, 2, 3, 4 give 0, -1, 1, -2, 2. The ends are -9 for k
    // = 17 and 8 for k = 16.
    if (k % 2 == 1)
        offset = -(k + 1) / 2;
    else if (k != 0)
        offset = k / 2;
    return Vector3(0.4f * static_cast<float>(offset), 0.f, endZ ? *endZ : ownZ + 0.1f);
}

int32_t Nearest(const std::vector<Vector3>& candidates, const Vector3& from) {
    int32_t best = -1;
    float bestDistance = 0.f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float d = Math::Distance(candidates[i], from);
        // The strict comparison keeps the earlier of two equal distances.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}

} // namespace zg::test::SquadReference
