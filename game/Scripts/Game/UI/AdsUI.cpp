/*
 * Starts both countdowns at 0, so no boost time is left.
 */
#include "Scripts/Game/UI/AdsUI.h"

namespace zg {

int32_t AdsUI::Countdown0 = 0;
int32_t AdsUI::Countdown1 = 0;

} // namespace zg
