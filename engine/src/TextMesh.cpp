/*
 * Enters the text mesh in RenderWorld while enabled; disabling or destruction removes it.
 */
#include "engine/TextMesh.h"

#include "RenderWorld.h"

namespace zg {

TextMesh::~TextMesh() { RenderWorld::Disable(*this); }
void TextMesh::OnEnable() { RenderWorld::Enable(*this); }
void TextMesh::OnDisable() { RenderWorld::Disable(*this); }

} // namespace zg
