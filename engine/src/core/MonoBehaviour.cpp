/*
 * Connects a behaviour to the engine core, which holds its timers and coroutines and is told when
 * it is enabled. _timers and _sequences are nonzero while the object has any, so cancelling,
 * queries and destruction skip the core when there is nothing to find.
 */
#include "engine/MonoBehaviour.h"

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Time.h"
#include "engine/internal/EngineCore.h"

#include <algorithm>

namespace zg {

MonoBehaviour::MonoBehaviour() {
    _mono = true;
}

MonoBehaviour::~MonoBehaviour() {
    if (!_timers && !_sequences) return;
    // The behaviour may be destroyed when no engine is current; then there is no queue to clean.
    if (Engine* engine = Engine::Current()) {
        if (_timers) engine->core().timers().Cancel(*this, nullptr);
        if (_sequences) engine->core().sequences().StopAll(*this);
    }
}

void MonoBehaviour::EnabledChanged(bool on) {
    detail::EngineCore& core = Engine::Get().core();
    if (on) {
        core.Activated(*this);
    } else if (_running) {
        // Cleared before OnDisable, so disabling again from inside it does not call it twice.
        _running = _live = false;
        OnDisable();
    }
}

void MonoBehaviour::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    Graphics::Blit(source, destination);
}

void MonoBehaviour::Schedule(const MethodKey& key, std::function<void()> fn, float delay, float interval) {
    // A negative delay counts as zero: at time 10, a delay of -1 is due at 10.
    Engine::Get().core().timers().Schedule(*this, key, std::move(fn),
                                           Time::timeAsDouble() + std::max(0.f, delay), interval);
}

void MonoBehaviour::Cancel(const MethodKey* key) {
    if (_timers) Engine::Get().core().timers().Cancel(*this, key);
}

bool MonoBehaviour::Pending(const MethodKey& key) const {
    return _timers && Engine::Get().core().timers().Pending(*this, key);
}

void MonoBehaviour::StartCoroutine(Coroutine routine) {
    Engine::Get().core().sequences().Start(*this, std::move(routine));
}

} // namespace zg
