#include "backends/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace zg {

void RenderScale::Pin(float scale) {
    _chosen = scale <= 0.f;
    _window.clear();
    _calm = 0;
    _stepFrom = 0;
    _takenBack = false;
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
    if (_stepFrom > 0) {
        const float from = _stepFrom;
        _stepFrom = 0;
        const double pixels = 1.0 - static_cast<double>(_scale * _scale) / static_cast<double>(from * from);
        if (work > _stepWork * (1.0 - pixels / 3.0)) {
            Change(from);
            _takenBack = true;
            _heldWork = work;
            _hold = HoldWindows;
            return true;
        }
    }
    if (_takenBack) {
        _takenBack = false;
        if (work > _heldWork * (1.0 + Noise) && work > Budget && _scale > Floor) {
            _hold = 0;
            return StepDown(work); // trusted: not judged again
        }
    }
    if (work > Budget) {
        _calm = 0;
        if (_scale <= Floor) return false;
        if (_hold > 0 && work <= _heldWork * (1.0 + Noise)) {
            --_hold;
            return false;
        }
        _hold = 0;
        _stepFrom = _scale;
        _stepWork = work;
        return StepDown(work);
    }
    _hold = 0;
    if (_scale >= 1.f) return false;
    const float up = std::min(1.f, _scale + StepSize);
    const double grown = work * static_cast<double>(up * up) / static_cast<double>(_scale * _scale);
    _calm = grown < RaiseBelow ? _calm + 1 : 0;
    if (_calm < CalmWindows) return false;
    Change(up);
    return true;
}

} // namespace zg
