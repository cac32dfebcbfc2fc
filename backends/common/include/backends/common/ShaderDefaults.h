#pragma once
// ShaderDefaults reads the values an image effect's shader gives the float
// properties a material never sets. GLSL ES 3.00 (WebGL2) has no uniform
// initialisers, so a shader file states them in lines that both GLSL 3.30 and
// ES 3.00 compilers pass over, as they do every pragma they do not know:
//
//     uniform float _Brightness;
//     #pragma default _Brightness 1.0
//
// A renderer sets them once the program is linked; a property without such a
// line starts at 0, as GL starts every uniform. A malformed line is logged
// with the file and its line number and left out; nothing here uses GL.

#include <map>
#include <string>
#include <string_view>

namespace zg::gl {

class ShaderDefaults {
public:
    // The defaults by property name; file names the source in messages.
    static std::map<std::string, float> Read(std::string_view source, std::string_view file);
};

} // namespace zg::gl
