// The section map is written once, in script/sections.h: the shaders read
// it from Shaders/sections.hlsli, which the build generates from that
// header. The staged include must hold the header's numbers, and the packed
// shaders that time their look by it must carry it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/packed_shader.h"
#include "script/sections.h"

namespace {

// Gives an empty string when the file cannot be opened. Binary mode keeps the bytes as they are on
// disk, which the exact comparison with the packed text relies on.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The integers of the int2(a, b) pairs that initialise the array name.
std::vector<int> PairsOf(const std::string& text, const std::string& name) {
    std::smatch array;
    // The capture runs to the first closing brace, so the initialiser may hold parentheses but no
    // nested braces. A failed match is recorded, and the empty list returned then differs from any
    // non-empty expectation.
    EXPECT_TRUE(std::regex_search(text, array, std::regex(name + R"(\[\d+\] = \{([^}]*)\})"))) << name;
    std::vector<int> values;
    // A named string, because the regex iterators point into it for the whole loop.
    const std::string body = array.size() > 1 ? array[1].str() : "";
    // Run over "int2(12, 34)" this finds 2, 12 and 34; the 2 belongs to the type's name and is
    // dropped.
    const std::regex number(R"(-?\d+)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), number); it != std::sregex_iterator(); ++it)
        if (it->str() != "2") values.push_back(std::stoi(it->str()));  // "int2"
    return values;
}

// EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a value;
// -1 stands in for a missing constant.
int ConstantOf(const std::string& text, const std::string& name) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex("static const int " + name + R"( = (-?\d+);)"))) << name;
    return m.size() > 1 ? std::stoi(m[1].str()) : -1;
}

TEST(SectionTable, TheShadersIncludeHoldsTheHeadersNumbers) {
    const std::string hlsl = ReadFile("Shaders/sections.hlsli");
    ASSERT_FALSE(hlsl.empty()) << "the build stages Shaders/sections.hlsli";

    std::vector<int> spans;
    for (const SectionSpan& span : kSections) {
        spans.push_back(int(span.startMs));
        spans.push_back(int(span.endMs));
        std::string name = span.name;
        // The name must start with a lower-case letter: "theme" is looked up as kSectionTheme.
        name[0] = char(name[0] - 'a' + 'A');
        EXPECT_EQ(ConstantOf(hlsl, "kSection" + name), int(span.section));
    }
    // Comparing whole vectors checks the order and number of the spans as well as their values.
    EXPECT_EQ(PairsOf(hlsl, "kSectionSpans"), spans);
    EXPECT_EQ(ConstantOf(hlsl, "kSectionCount"), kSectionCount);

    std::vector<int> runs;
    for (const KickRun& run : kKickRuns) {
        runs.push_back(run.firstBeat);
        runs.push_back(run.lastBeat);
    }
    EXPECT_EQ(PairsOf(hlsl, "kKickRuns"), runs);
    // Each run put two beats in the list.
    EXPECT_EQ(ConstantOf(hlsl, "kKickRunCount"), int(runs.size() / 2));
    EXPECT_EQ(ConstantOf(hlsl, "kGridStartMs"), int(kGridStartMs));
    EXPECT_EQ(ConstantOf(hlsl, "kBeatMs"), int(kBeatMs));
}

TEST(SectionTable, TheTimedShadersArePackedWithIt) {
    const std::string table = ReadFile("Shaders/sections.hlsli");
    for (const char* packed : {"Shaders/Effects.shader", "Shaders/PostProcess.shader"}) {
        const std::string bytes = ReadFile(packed);
        UnpackedShader unpacked;
        ASSERT_TRUE(UnpackShader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &unpacked)) << packed;
        const std::string marker = "#line 1 \"Shaders/sections.hlsli\"\n";
        const size_t at = unpacked.text.find(marker);
        // Fatal, because the offset below is meaningless without a match.
        ASSERT_NE(at, std::string::npos) << packed;
        // Only the table's own length is compared; the shader's text goes on after it.
        EXPECT_EQ(unpacked.text.compare(at + marker.size(), table.size(), table), 0) << packed;
        EXPECT_EQ(unpacked.text.find("#include"), std::string::npos) << packed << " is fully expanded";
    }
}

}  // namespace
