#pragma once
// GlPlatform is the one place where the renderer's build for desktop OpenGL
// 3.3 core differs from one for OpenGL ES 3.0 (WebGL2, built with Emscripten):
// the header that declares GL, the text in front of every shader, and what ES
// cannot do. Every other renderer file includes GL through this header only
// and calls nothing that ES 3.0 lacks; shader sources, built in or under
// assets/shaders, are written in the language GLSL 3.30 and GLSL ES 3.00
// share (no uniform initialisers, no desktop-only built-ins), so that the
// prefix below is all that tells them apart. ShaderLanguageTest compiles
// every program behind both prefixes.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace zg::gl {

enum class ShaderLanguage { Glsl330, GlslEs300 };

#ifdef __EMSCRIPTEN__
constexpr ShaderLanguage PlatformShaderLanguage = ShaderLanguage::GlslEs300;
// ES reads back colour only: the far crowd's last-frame occlusion stands down.
constexpr bool CanReadDepth = false;
#else
constexpr ShaderLanguage PlatformShaderLanguage = ShaderLanguage::Glsl330;
constexpr bool CanReadDepth = true;
#endif

// What stands before a shader's own text and its #defines: the version line
// and, for ES, the precision of floats, which an ES fragment shader has no
// default for, and of texture reads (highp, which ES 3.0 guarantees, so both
// builds compute alike).
constexpr const char* ShaderPrefix(ShaderLanguage language = PlatformShaderLanguage) {
    return language == ShaderLanguage::GlslEs300
               ? "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n"
               : "#version 330 core\n";
}

} // namespace zg::gl
