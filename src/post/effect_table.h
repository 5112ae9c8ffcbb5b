// The post-processor's effects, one row each: what the script names, what the
// picture chain loads and how it draws each one. Plain data, no device type,
// so that the script, the tools, the tests and the benchmarks can loop over
// it too. An effect number outside the table is ignored wherever it appears.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "gfx/program_shaders.h"

// Effect numbers, as the script passes them to PostProcessor::apply.
enum class PostEffect : uint32_t {
    ChromaticAberration = 1,
    Bokeh = 2,
    RGB = 3,
    Glitch = 4,
    Pixelate = 5,
    DepthOfField = 6,
    MPEGArtifact = 7,
    LensDistort = 8,
    Kaleidoscope = 9,
    Blur = 10,
    Bloom = 11,
    DhDof = 12,
    VHS = 13,
};

namespace postEffects {

// A texture an effect reads in pixel slot 1 beside the picture.
enum class Extra : uint8_t { none, glitch, grain };

struct Row {
    PostEffect id;
    const char* name;  // lower case, words joined by '-'
    // The effect's own shader set: one full-screen pass with the effect
    // constants (singlePass). Empty for the effects drawn by passes of
    // their own (effects.cpp, bloom.cpp) with the post-processor's helper sets.
    programShaders::SetSource shaders;
    bool singlePass;
    // The shader reads a scene smaller than its target: only a scene that
    // no other effect reads may be drawn scaled.
    bool readsScaledScene = false;
    Extra extra = Extra::none;
    // Drawn instead of shaders outside a section's opening, where it loaded.
    programShaders::SetSource steady = {nullptr, nullptr};
};

using programShaders::kPostSource;
using programShaders::kTimelineVertexEntry;

constexpr Row rows[] = {
    {PostEffect::ChromaticAberration, "chromatic-aberration",
     {kPostSource, "ChromaticAberrationPS", kTimelineVertexEntry}, true, true},
    {PostEffect::Bokeh, "bokeh", {kPostSource, "BokehPS"}, true},
    {PostEffect::RGB, "rgb", {kPostSource, "RGBPS"}, true},
    {PostEffect::Glitch, "glitch", {kPostSource, "GlitchPS"}, true, false, Extra::glitch},
    {PostEffect::Pixelate, "pixelate", {kPostSource, "PixelatePS"}, true},
    {PostEffect::DepthOfField, "depth-of-field", {nullptr, nullptr}, false},
    {PostEffect::MPEGArtifact, "mpeg-artifact", {kPostSource, "MPEGArtifactPS"}, true, false, Extra::grain},
    {PostEffect::LensDistort, "lens-distort", {kPostSource, "LensDistortPS"}, true},
    {PostEffect::Kaleidoscope, "kaleidoscope", {kPostSource, "KaleidoscopePS"}, true},
    {PostEffect::Blur, "blur", {nullptr, nullptr}, false},
    {PostEffect::Bloom, "bloom", {nullptr, nullptr}, false},
    {PostEffect::DhDof, "dh-dof", {kPostSource, "Dh_Dof_PS"}, true},
    {PostEffect::VHS, "vhs", {kPostSource, "VHSPS", kTimelineVertexEntry}, true, true, Extra::none,
     {kPostSource, "VHSSteadyPS", kTimelineVertexEntry}},
};

// How many effects there are; their numbers run 1..count, in row order.
constexpr uint32_t count = sizeof(rows) / sizeof(rows[0]);

constexpr bool NumberedInOrder() {
    for (uint32_t i = 0; i < count; ++i)
        if (uint32_t(rows[i].id) != i + 1) return false;
    return true;
}
static_assert(NumberedInOrder(), "effect rows are numbered 1..count in order");

// The row of an effect number; null for a number outside the table.
constexpr const Row* Find(uint32_t number) {
    return number >= 1 && number <= count ? &rows[number - 1] : nullptr;
}

// Every shader set the program loads: the helper sets (kProgramShaders)
// and each effect's own and steady sets.
inline std::vector<programShaders::SetSource> ProgramShaders() {
    std::vector<programShaders::SetSource> all(std::begin(programShaders::kProgramShaders),
                                               std::end(programShaders::kProgramShaders));
    for (const Row& row : rows) {
        if (row.shaders.source) all.push_back(row.shaders);
        if (row.steady.source) all.push_back(row.steady);
    }
    return all;
}

}  // namespace postEffects
