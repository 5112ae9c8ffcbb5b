// Where the time of one frame goes: the show's frame at 1280 x 720 at a few
// moments, cut into runs of draws with the same pixel shader (the
// background, each effect, the pictures, the film frames, the glyphs, the
// composite) and the clears. The driver is made to finish before each run
// starts and after the frame, so each run is timed alone: wall time and
// the process's CPU time (the software rasterizer's threads included),
// which a loaded machine disturbs far less than the wall clock. Figures are
// medians over the frames drawn, also in copy passes (one full-size pass of
// the plain copy shader, timed the same way in the same run).
//
// Run from the build directory: cd build && bench/frame_passes_bench [ms ...]
// (default moments 1500, 30000, 64000).

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "draw2d/draw2d.h"
#include "gfx/renderer.h"
#include "post/passes.h"
#include "post/post_processor.h"
#include "script/demo_script.h"

namespace {

constexpr int kFrames = 9;

struct Stamp {
    double wallMs, cpuMs;
};

Stamp Now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double wall = std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    return {wall, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6};
}

// One run of draws with the same pixel shader, or one clear.
struct Run {
    const char* name;
    int draws;
    Stamp cost;
};

std::vector<Run> runs;             // of the frame being drawn
gpu::PixelShader* runShader = nullptr;
bool runIsClear = false;
Stamp runStart{};

const char* NameOf(gpu::PixelShader* shader) {
    if (!shader) return "clear";
    struct Named {
        ShaderSet* set;
        const char* name;
    };
    const PostProcessor& p = postProcessor;
    const Named sets[] = {
        {backgroundSet.get(), "background"},
        {draw2d.textureSet.get(), "pictures (Texture2DPS)"},
        {draw2d.colorSet.get(), "rectangle or fade (ColorPS)"},
        {draw2d.textSet.get(), "glyphs (TTFPS)"},
        {p.compositeSet.get(), "copy (PS)"},
        {p.chromaticAberrationSet.get(), "chromatic aberration"},
        {p.vhsSet.get(), "VHS"},
        {p.bokehSet.get(), "bokeh"},
        {p.rgbSet.get(), "RGB"},
        {p.glitchSet.get(), "glitch"},
        {p.pixelateSet.get(), "pixelate"},
        {p.mpegArtifactSet.get(), "MPEG"},
        {p.lensDistortSet.get(), "lens"},
        {p.kaleidoscopeSet.get(), "kaleidoscope"},
        {p.dhDofSet.get(), "wandering focus"},
        {p.dofSet.get(), "depth of field"},
        {p.dofBlurSet.get(), "blur"},
    };
    for (const Named& n : sets)
        if (n.set && n.set->pixelShader.get() == shader) return n.name;
    return "other";
}

void CloseRun() {
    if (runs.empty()) return;
    gpu::Finish(renderer.context.get());
    const Stamp end = Now();
    runs.back().cost = {end.wallMs - runStart.wallMs, end.cpuMs - runStart.cpuMs};
}

void OnDraw(gpu::PixelShader* shader, void*) {
    const bool clear = shader == nullptr;
    if (!runs.empty() && !clear && !runIsClear && shader == runShader) {
        ++runs.back().draws;
        return;
    }
    CloseRun();
    runShader = shader;
    runIsClear = clear;
    runs.push_back({NameOf(shader), 1, {}});
    runStart = Now();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One copy pass, chain target 0 into 1, finished: wall and CPU ms.
Stamp CopyPass() {
    gpu::Finish(renderer.context.get());
    const Stamp start = Now();
    BindPassTarget(postProcessor.chainTargetViews[1].get(), false);
    SetClientViewport();
    FullScreenPass(postProcessor.compositeSet.get(), postProcessor.chainResourceViews[0].get());
    gpu::Finish(renderer.context.get());
    const Stamp end = Now();
    return {end.wallMs - start.wallMs, end.cpuMs - start.cpuMs};
}

void Report(int64_t ms, const std::vector<std::vector<Run>>& frames, Stamp copy) {
    std::printf("\nframe at %lld ms (medians of %d frames; copy pass %.2f ms wall, %.2f ms CPU)\n",
                (long long)ms, kFrames, copy.wallMs, copy.cpuMs);
    std::printf("  %-30s %6s %9s %9s %8s\n", "run", "draws", "wall ms", "CPU ms", "copies");
    const std::vector<Run>& shape = frames.front();
    double wallSum = 0, cpuSum = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        std::vector<double> wall, cpu;
        for (const auto& f : frames)
            if (i < f.size()) {
                wall.push_back(f[i].cost.wallMs);
                cpu.push_back(f[i].cost.cpuMs);
            }
        const double w = Median(wall), c = Median(cpu);
        wallSum += w;
        cpuSum += c;
        std::printf("  %-30s %6d %9.2f %9.2f %8.2f\n", shape[i].name, shape[i].draws, w, c,
                    c / copy.cpuMs);
    }
    std::printf("  %-30s %6s %9.2f %9.2f %8.2f\n", "frame", "", wallSum, cpuSum,
                cpuSum / copy.cpuMs);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int64_t> moments;
    for (int i = 1; i < argc; ++i) moments.push_back(std::atoll(argv[i]));
    if (moments.empty()) moments = {1500, 30000, 64000};
    std::sort(moments.begin(), moments.end());  // the sound only moves forward

    std::string error;
    if (!StartSession({1280, 720, 1000, false, false}, &error)) {
        std::fprintf(stderr, "frame_passes_bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> picture;
    for (const int64_t ms : moments) {
        PullSoundTo(ms * 44100 / 1000, nullptr);
        DrawShowFrame(ms);  // first use of anything not yet warm
        ReadPicture(&picture);
        std::vector<std::vector<Run>> frames;
        std::vector<double> copyWall, copyCpu;
        for (int i = 0; i < kFrames; ++i) {
            runs.clear();
            gpu::Finish(renderer.context.get());
            gpu::SetDrawHook(OnDraw, nullptr);
            DrawShowFrame(ms);
            CloseRun();
            gpu::SetDrawHook(nullptr, nullptr);
            frames.push_back(runs);
            const Stamp copy = CopyPass();
            copyWall.push_back(copy.wallMs);
            copyCpu.push_back(copy.cpuMs);
        }
        Report(ms, frames, {Median(copyWall), Median(copyCpu)});
    }
    EndSession();
    return 0;
}
