// The shaders' text as the renderer reads it, without a GL context: the
// defaults a shader file gives the properties a material never sets.

#include "backends/common/ShaderDefaults.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zg::gl {
namespace {

TEST(ShaderDefaultsTest, ReadsEachDefaultPragmaAndLogsTheMalformedOnesWithTheirLine) {
    struct Case {
        const char* source;
        std::map<std::string, float> defaults;
        int errors;
    };
    const Case cases[] = {
        {"uniform float _A;\n#pragma default _A 1.5\n", {{"_A", 1.5f}}, 0},
        // Blanks round the #, Windows line ends, and a later line for the same name wins.
        {"  #  pragma\tdefault _B -2\r\n#pragma default _B 3e-1\r\n", {{"_B", 0.3f}}, 0},
        {"#pragma optimize(on)\n// #pragma default _C 1\n#define X 1\n", {}, 0},
        {"#pragma default _D\n", {}, 1},
        {"#pragma default _D one\n", {}, 1},
        {"#pragma default _D 1.0 2.0\n#pragma default _E 2\n", {{"_E", 2.f}}, 1},
        {"#pragma default _D 1.0f\n#pragma default _D nan\n#pragma default _D inf", {}, 3},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(ShaderDefaults::Read(c.source, "Effect.frag"), c.defaults) << c.source;
        int errors = 0;
        for (const LogCapture::Line& line : log.Lines())
            errors += line.level == LogLevel::Error && line.text.rfind("Effect.frag: line ", 0) == 0;
        EXPECT_EQ(errors, c.errors) << c.source;
    }
}

} // namespace
} // namespace zg::gl
