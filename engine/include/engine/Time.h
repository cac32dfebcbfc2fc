#pragma once
// Time is the game clock. Game time is scaled by timeScale and each frame's step
// is clamped to maximumDeltaTime first; with timeScale 0 the game clock, fixed
// steps and every game-time timer stand still while Update still runs with a
// delta of 0. Inside a fixed step, time() and deltaTime() are the fixed step's.
// Real time is the sum of the real frame deltas the engine was given, unclamped
// and unscaled: a headless or driven run has simulated real time, so what reads
// it (the wall clock of outside services, their threads) repeats run for run.

#include <cstdint>

namespace zg {

namespace detail {
class EngineCore;
}

class Time {
public:
    static inline float timeScale = 1.f;
    static inline float maximumDeltaTime = 1.f / 3.f;
    static inline float fixedDeltaTime = 0.02f;

    static float time() { return static_cast<float>(_inFixed ? _fixedTime : _time); }
    static double timeAsDouble() { return _inFixed ? _fixedTime : _time; }
    static float deltaTime() { return _inFixed ? fixedDeltaTime : _delta; }
    static float fixedTime() { return static_cast<float>(_fixedTime); }
    static int64_t frameCount() { return _frameCount; }
    static double realtimeSinceStartup() { return _realtime; }

private:
    friend class detail::EngineCore;
    static inline double _time = 0;
    static inline double _fixedTime = 0;
    static inline float _delta = 0;
    static inline double _realtime = 0;
    static inline int64_t _frameCount = 0;
    static inline bool _inFixed = false;
};

} // namespace zg
