// Include expansion as the packer and the development build do it: the
// included text between #line directives that name the right file and
// line, names taken relative to the including file, each file once, and the
// failures named at the include that caused them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gfx/shader_include.h"

namespace {

std::map<std::string, std::string> files;

// Passed to ExpandShaderIncludes as its file reader. A path absent from the map returns false and
// leaves text untouched, which the missing-file case relies on.
bool ReadFromMap(const std::string& path, std::string* text) {
    const auto found = files.find(path);
    if (found == files.end()) return false;
    *text = found->second;
    return true;
}

TEST(ShaderInclude, ExpandsBetweenLineDirectives) {
    // The last line of Quad.hlsli has no newline, so the expander must add one before the next
    // #line directive. C.hlsl is absent on purpose: the cycle case passes only if the source
    // counts as already included and is never read.
    files = {{"Shaders/Quad.hlsli", "struct Q {};\n#include \"inner/Deep.hlsli\"\nQ q;"},
             {"Shaders/inner/Deep.hlsli", "float deep;\n"},
             {"Shaders/Once.hlsli", "float once;\n"},
             {"Shaders/Back.hlsli", "#include \"C.hlsl\"\nfloat back;\n"}};
    const struct {
        const char* name;
        const char* path;
        std::string source, expected;
        std::vector<std::string> included;
    } cases[] = {
        {"no include: unchanged", "Shaders/A.hlsl", "float4 a;\r\n// #include \"x\"\nfloat b;",
         "float4 a;\r\n// #include \"x\"\nfloat b;", {}},
        {"nested, relative to the includer, last line without an end", "Shaders/A.hlsl",
         "float a;\n  #  include \"Quad.hlsli\"  // the quad\nfloat b;\n",
         "float a;\n#line 1 \"Shaders/Quad.hlsli\"\nstruct Q {};\n#line 1 \"Shaders/inner/Deep.hlsli\"\n"
         "float deep;\n#line 3 \"Shaders/Quad.hlsli\"\nQ q;\n#line 3 \"Shaders/A.hlsl\"\nfloat b;\n",
         {"Shaders/Quad.hlsli", "Shaders/inner/Deep.hlsli"}},
        {"each file once; backslashes as slashes", "Shaders\\B.hlsl",
         "#include \"Once.hlsli\"\n#include \"Once.hlsli\"\nfloat c;\n",
         "#line 1 \"Shaders/Once.hlsli\"\nfloat once;\n#line 2 \"Shaders/B.hlsl\"\n\nfloat c;\n",
         {"Shaders/Once.hlsli"}},
        {"a cycle back to the source ends there", "Shaders/C.hlsl", "#include \"Back.hlsli\"\n",
         "#line 1 \"Shaders/Back.hlsli\"\n\nfloat back;\n#line 2 \"Shaders/C.hlsl\"\n", {"Shaders/Back.hlsli"}},
    };
    for (const auto& c : cases) {
        ExpandedShader out;
        ASSERT_TRUE(ExpandShaderIncludes(c.path, c.source, ReadFromMap, &out)) << c.name << ": " << out.error;
        EXPECT_EQ(out.text, c.expected) << c.name;
        // The list follows the order of first inclusion, outer file before inner, and leaves out
        // the source itself, even when a cycle leads back to it.
        EXPECT_EQ(out.files, c.included) << c.name;
        EXPECT_EQ(out.error, "") << c.name;
    }
}

TEST(ShaderInclude, FailuresNameTheIncludingFileAndLine) {
    files = {{"Shaders/Bad.hlsli", "float x;\n#include <system.h>\n"}};
    const struct {
        const char* name;
        std::string source, error;
    } cases[] = {
        {"missing file", "float a;\n#include \"Missing.hlsli\"\n",
         "Shaders/A.hlsl:2: error: cannot open include file \"Missing.hlsli\""},
        {"angle brackets, one level down", "#include \"Bad.hlsli\"\n",
         "Shaders/Bad.hlsli:2: error: only #include \"name\" is understood"},
        {"text after the name", "#include \"Bad.hlsli\" x\n",
         "Shaders/A.hlsl:1: error: only #include \"name\" is understood"},
        {"empty name", "#include \"\"\n", "Shaders/A.hlsl:1: error: only #include \"name\" is understood"},
    };
    for (const auto& c : cases) {
        ExpandedShader out;
        EXPECT_FALSE(ExpandShaderIncludes("Shaders/A.hlsl", c.source, ReadFromMap, &out)) << c.name;
        EXPECT_EQ(out.error, c.error) << c.name;
        // No partial text may remain, even where good lines such as "float a;" came before the
        // failing include.
        EXPECT_EQ(out.text, "") << c.name;
    }
}

}  // namespace
