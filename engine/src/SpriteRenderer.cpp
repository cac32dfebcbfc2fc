/*
 * Enters the sprite in RenderWorld while enabled; disabling or destroying it takes it out.
 */
#include "engine/SpriteRenderer.h"

#include "RenderWorld.h"

namespace zg {

SpriteRenderer::~SpriteRenderer() { RenderWorld::Disable(*this); }
void SpriteRenderer::OnEnable() { RenderWorld::Enable(*this); }
void SpriteRenderer::OnDisable() { RenderWorld::Disable(*this); }

} // namespace zg
