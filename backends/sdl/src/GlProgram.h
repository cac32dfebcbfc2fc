#pragma once
// GlProgram is one linked shader program, deleted with it. Both stages are
// compiled behind the platform's prefix (GlPlatform.h) and then any #define
// lines the caller gives, so that a source never names its GLSL version. It
// needs a current GL context from Link to its end; moved, the program goes
// with it.

#include "GlPlatform.h"

#include <string>

namespace zg::gl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, with the compiler's or the linker's message in log, when a stage
    // does not compile or the two do not link.
    bool Link(const std::string& vertex, const std::string& fragment, std::string& log,
              const std::string& defines = {});

    GLuint id() const { return _id; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }

private:
    GLuint _id = 0;
};

} // namespace zg::gl
