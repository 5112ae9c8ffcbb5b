// Where the time of one frame goes: the show's frame at 1280 x 720 at a few
// moments, as the executor times each command of the frame's list, folded
// into runs of consecutive commands of one kind (the background, each
// effect, the opaque pictures, the blended film frames, the texts, the
// composite, the clears). The executor makes the driver finish before and
// after each command, so each is timed alone: wall time and
// the process's CPU time (the software rasterizer's threads included),
// which a loaded machine disturbs far less than the wall clock. Figures are
// medians over the frames drawn, also in copy passes (one full-size pass of
// the plain copy shader, timed the same way in the same run).
//
// Run from the build directory: cd build && bench/frame_passes_bench [ms ...]
// (default moments 1500, 30000, 64000). RENDER_SCALE=0.5 (0.5 .. 1) draws
// the scenes at the live player's lower render scale. FRAME_PNG=DIR also
// writes each moment's frame as DIR/frame-MS.png.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "app/offscreen_session.h"
#include "commands/executor.h"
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

// One run of consecutive commands of the same kind.
struct Run {
    std::string name;
    int draws;
    Stamp cost;
};

// A command's run name: its kind; pictures by their blending (the strip's
// screenshots are opaque, the film frames and logos blended); each effect
// by its number.
std::string NameOf(const Command& command) {
    static const char* const kKinds[] = {"clear back buffer", "open scene", "background", "picture",
                                         "text", "fade", "effect", "composite", "depth test"};
    if (const auto* picture = std::get_if<Picture>(&command))
        return picture->alphaBlend ? "pictures, blended" : "pictures, opaque";
    if (const auto* effect = std::get_if<Effect>(&command)) return "effect " + std::to_string(effect->number);
    return kKinds[command.index()];
}

// The executor's per-command costs folded into runs of consecutive commands
// of the same name; each effect is a run of its own.
std::vector<Run> RunsOf(const std::vector<CommandCost>& costs) {
    std::vector<Run> runs;
    for (const CommandCost& cost : costs) {
        const std::string name = NameOf(cost.command);
        if (!runs.empty() && name == runs.back().name && !std::holds_alternative<Effect>(cost.command)) {
            ++runs.back().draws;
            runs.back().cost.wallMs += cost.wallMs;
            runs.back().cost.cpuMs += cost.cpuMs;
            continue;
        }
        runs.push_back({name, 1, {cost.wallMs, cost.cpuMs}});
    }
    return runs;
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
        std::printf("  %-30s %6d %9.2f %9.2f %8.2f\n", shape[i].name.c_str(), shape[i].draws, w, c,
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
    if (const char* scale = std::getenv("RENDER_SCALE")) renderScale = float(std::atof(scale));
    std::vector<uint8_t> picture;
    for (const int64_t ms : moments) {
        PullSoundTo(ms * 44100 / 1000, nullptr);
        DrawShowFrame(ms);  // first use of anything not yet warm
        ReadPicture(&picture);
        if (const char* dir = std::getenv("FRAME_PNG")) {
            const std::string path = std::string(dir) + "/frame-" + std::to_string(ms) + ".png";
            if (!stbi_write_png(path.c_str(), 1280, 720, 4, picture.data(), 1280 * 4))
                std::fprintf(stderr, "frame_passes_bench: could not write %s\n", path.c_str());
        }
        std::vector<std::vector<Run>> frames;
        std::vector<double> copyWall, copyCpu;
        for (int i = 0; i < kFrames; ++i) {
            DemoFrame frame{};
            frame.elapsedMs = uint32_t(ms);
            frame.elapsedSeconds = SecondsOf(frame.elapsedMs);
            CommandList list;
            ShowFrame(frame, list);
            std::vector<CommandCost> costs;
            gpu::Finish(renderer.context.get());
            RunCommands(list, frame, &costs);
            frames.push_back(RunsOf(costs));
            const Stamp copy = CopyPass();
            copyWall.push_back(copy.wallMs);
            copyCpu.push_back(copy.cpuMs);
        }
        Report(ms, frames, {Median(copyWall), Median(copyCpu)});
    }
    EndSession();
    return 0;
}
