#include "Scripts/GameComponents.h"

#include "engine/Reflect.h"

namespace zg {

void RegisterGameComponents(ComponentRegistry& registry) { (void)registry; }

void RegisterAllComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    RegisterEngineComponents(r);
    RegisterGameComponents(r);
}

} // namespace zg
