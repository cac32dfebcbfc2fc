// The shaders' text as the renderer reads it, without a GL context: every
// program compiles and links as GLSL 3.30 and as GLSL ES 3.00 (what a WebGL2
// build compiles) behind the platform's prefix, checked by glslangValidator
// (Debian's glslang-tools); and the defaults a shader file gives the
// properties a material never sets.

#include "BuiltinShaders.h"
#include "GlPlatform.h"

#include "backends/common/ShaderDefaults.h"

#include "engine/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zg::gl {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// glslangValidator's messages when the two stages do not compile or link; empty when they do.
std::string Rejection(const std::string& vertex, const std::string& fragment) {
    const test::TempDir dir;
    const std::string vertexPath = dir.Path() + "/program.vert", fragmentPath = dir.Path() + "/program.frag";
    std::ofstream(vertexPath) << vertex;
    std::ofstream(fragmentPath) << fragment;
    const std::string command = "glslangValidator -l " + vertexPath + " " + fragmentPath + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return "cannot run glslangValidator";
    std::string messages;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), out))
        messages += buffer.data();
    return pclose(out) == 0 ? "" : messages.empty() ? "glslangValidator failed" : messages;
}

// The keywords a shader tests with #ifdef or defined().
std::set<std::string> Keywords(const std::string& source) {
    static const std::regex keyword(R"((?:#\s*ifdef\s+|defined\s*\(\s*)(\w+))");
    std::set<std::string> names;
    for (std::sregex_iterator it(source.begin(), source.end(), keyword), end; it != end; ++it)
        names.insert((*it)[1].str());
    return names;
}

TEST(ShaderLanguageTest, EveryProgramCompilesAndLinksAsGlsl330AndAsGlslEs300) {
    ASSERT_EQ(std::system("command -v glslangValidator >/dev/null"), 0)
        << "glslangValidator is missing: install glslang-tools (scripts/deps does)";
    struct Program {
        std::string name, vertex, fragment;
    };
    std::vector<Program> programs;
    for (const BuiltinShaders::Program& p : BuiltinShaders::Programs())
        programs.push_back({p.name, p.vertex, p.fragment});
    // Each image effect with no keyword and with every keyword it tests, as ImageEffects defines them.
    for (const std::filesystem::directory_entry& file :
         std::filesystem::directory_iterator(test::AssetsDir() + "/shaders")) {
        if (file.path().extension() != ".frag") continue;
        const std::string fragment = ReadText(file.path());
        std::filesystem::path vertexPath = file.path();
        vertexPath.replace_extension(".vert");
        const std::string vertex =
            std::filesystem::exists(vertexPath) ? ReadText(vertexPath) : BuiltinShaders::FullScreenVertex;
        std::string defines;
        for (const std::string& k : Keywords(vertex + fragment))
            defines += "#define " + k + "\n";
        programs.push_back({file.path().filename().string(), vertex, fragment});
        programs.push_back(
            {file.path().filename().string() + " with " + defines, defines + vertex, defines + fragment});
    }
    ASSERT_GT(programs.size(), BuiltinShaders::Programs().size()) << "no shader found under assets/shaders";
    for (const ShaderLanguage language : {ShaderLanguage::Glsl330, ShaderLanguage::GlslEs300}) {
        const std::string prefix = ShaderPrefix(language);
        for (const Program& p : programs)
            EXPECT_EQ(Rejection(prefix + p.vertex, prefix + p.fragment), "")
                << p.name << " behind " << prefix;
    }
}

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
