#include "game/Scripts/Common/RunState.h"

#include "engine/Engine.h"

namespace zg {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 150000
// The web build's libc++ cannot make its strings and functions at compile time;
// the state is still made before any code of the game runs.
RunState RunState::Current{};
#else
constinit RunState RunState::Current{};
#endif

void RunState::Watch() {
    if (_watched) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
    engine->OnShutdown(Reset);
    _watched = true;
}

void RunState::Reset() {
    Current = RunState{};
    _watched = false;
}

} // namespace zg
