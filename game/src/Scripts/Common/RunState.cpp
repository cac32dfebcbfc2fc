#include "game/Scripts/Common/RunState.h"

#include "engine/Engine.h"

namespace zg {

constinit RunState RunState::Current{};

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
