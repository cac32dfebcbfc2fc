#include "engine/PlayerPrefs.h"

#include <limits>

namespace zg {

// Both stores' rule for a value the game may read: an integer within 32 bits.
std::optional<int32_t> StoredValue::AsInt() const {
    if (kind != Kind::Integer || integer < std::numeric_limits<int32_t>::min() ||
        integer > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(integer);
}

} // namespace zg
