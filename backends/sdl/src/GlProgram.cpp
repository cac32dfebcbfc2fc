/*
 * Turns a vertex and a fragment source into one linked GL program. Link compiles the two stages in
 * turn, joins them and takes over the new program only when each step has worked; on a failure the
 * log gets GL's message and what was made so far is deleted. The object owns its program, and 0
 * stands for none.
 */
#include "GlProgram.h"

#include <utility>

namespace zg::gl {
namespace {

// The compiler's message about a shader, or the linker's about a program.
std::string InfoLog(GLuint object, bool program) {
    char buf[2048] = {};
    if (program)
        glGetProgramInfoLog(object, sizeof buf, nullptr, buf);
    else
        glGetShaderInfoLog(object, sizeof buf, nullptr, buf);
    return buf;
}

GLuint CompileStage(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlProgram::~GlProgram() {
    if (_id) glDeleteProgram(_id);
}

// The source is left with 0, so its destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& other) noexcept : _id(std::exchange(other._id, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (_id) glDeleteProgram(_id);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

bool GlProgram::Link(const std::string& vertex, const std::string& fragment, std::string& log,
                     const std::string& defines) {
    const std::string prefix = std::string(ShaderPrefix()) + defines;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, prefix + vertex, log);
    if (!vs) return false;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, prefix + fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is only marked by this and goes when the program does, so
    // neither outcome below has to release the stages.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        log = InfoLog(p, true);
        glDeleteProgram(p);
        return false;
    }
    // Replaced only now, so a failed Link leaves an earlier program in use.
    if (_id) glDeleteProgram(_id);
    _id = p;
    return true;
}

} // namespace zg::gl
