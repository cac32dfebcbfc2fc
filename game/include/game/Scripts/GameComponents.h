#pragma once
// The one place where the game's component types and their scene fields are
// registered, beside the engine's own.

namespace zg {
class ComponentRegistry;
void RegisterGameComponents(ComponentRegistry& registry);
// Engine and game types together: what a scene file may name.
void RegisterAllComponents();
} // namespace zg
