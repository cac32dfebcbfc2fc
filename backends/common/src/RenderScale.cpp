#include "backends/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace zg {

void RenderScale::Pin(float scale) {
    _chosen = scale <= 0.f;
    _window.clear();
    _calm = 0;
    _stepFrom = 0;
    _settling = false;
    _hold = 0;
    _scale = _chosen ? 1.f : std::clamp(scale, 0.25f, 1.f);
}

void RenderScale::Change(float scale) {
    _scale = scale;
    _window.clear();
    _calm = 0;
}

bool RenderScale::StepDown(double work) {
    // Where the work would fit if it were all pixels, in whole steps down.
    const float fits = _scale * static_cast<float>(std::sqrt(Budget / work));
    const float stepped = std::floor(fits / StepSize + 1e-3f) * StepSize;
    Change(std::max(Floor, std::min(_scale - StepSize, stepped)));
    return true;
}

bool RenderScale::Add(double seconds) {
    if (!_chosen) return false;
    _window.push_back(seconds);
    if (_window.size() < WindowFrames) return false;
    const auto p90 = _window.begin() + static_cast<std::ptrdiff_t>(WindowFrames * 9 / 10);
    std::nth_element(_window.begin(), p90, _window.end());
    const double work = *p90;
    _windowWork = work;
    _window.clear();
    if (_stepFrom > 0 && _settling) {
        // The first frames at a new size pay for making it (a target, the
        // renderer's code for it): too dear to judge the step by.
        _settling = false;
        return false;
    }
    if (_stepFrom > 0) {
        const float from = _stepFrom;
        _stepFrom = 0;
        const double pixels = 1.0 - static_cast<double>(_scale * _scale) / static_cast<double>(from * from);
        // Work that rose past the noise is a load rising (a level starting),
        // which says nothing against the step.
        if (work > _stepWork * (1.0 - pixels / 6.0) && work <= _stepWork * (1.0 + Noise)) {
            Change(from);
            _heldWork = work;
            _hold = HoldWindows;
            return true;
        }
    }
    // Held, also through windows under the budget, that a scene on the edge of it does not try again soon.
    const bool held = _hold > 0 && work <= _heldWork * (1.0 + Noise);
    _hold = held ? _hold - 1 : 0;
    if (work > Budget) {
        _calm = 0;
        if (_scale <= Floor || held) return false;
        _stepFrom = _scale;
        _stepWork = work;
        _settling = true;
        return StepDown(work);
    }
    if (_scale >= 1.f) return false;
    const float up = std::min(1.f, _scale + StepSize);
    const double grown = work * static_cast<double>(up * up) / static_cast<double>(_scale * _scale);
    _calm = grown < RaiseBelow ? _calm + 1 : 0;
    if (_calm < CalmWindows) return false;
    Change(up);
    return true;
}

} // namespace zg
