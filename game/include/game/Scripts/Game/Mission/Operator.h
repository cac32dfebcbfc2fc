#pragma once
// Operator is what a gate does to the squad. Its value is also the index of the
// gate's sign sprite; Subtract and Divide are the red ones.

#include <cstdint>

namespace zg {

enum class Operator : int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

} // namespace zg
