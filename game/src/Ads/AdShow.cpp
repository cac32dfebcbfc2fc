/*
 * Holds the close callback of one running show with its deadline, and hands the callback out once.
 */
#include "game/Ads/AdShow.h"

namespace zg {

void AdShow::Begin(std::function<void(bool)> close, double now) {
    _close = std::move(close);
    _pending = true;
    _deadline = now + Timeout;
}

std::function<void(bool)> AdShow::Take() {
    _pending = false;
    std::function<void(bool)> c = std::move(_close);
    _close = nullptr;
    return c;
}

} // namespace zg
