/*
 * Passes enable and disable on to RenderWorld; destruction also disables the light.
 */
#include "engine/Light.h"

#include "RenderWorld.h"

namespace zg {

Light::~Light() { RenderWorld::Disable(*this); }
void Light::OnEnable() { RenderWorld::Enable(*this); }
void Light::OnDisable() { RenderWorld::Disable(*this); }

} // namespace zg
