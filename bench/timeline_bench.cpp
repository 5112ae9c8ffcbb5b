// The whole show at 1280 x 720, every 0.25 s (285 moments, 0 to 71 s),
// twice: a first pass right after start-up, which pays for every shader and
// state the show uses for the first time, and a steady pass. Each frame is
// timed from the start of its loop pass until its picture has been read
// back (which waits for the driver), less the read-back alone. The figures
// are in copy passes: one full-size pass of the plain copy shader, measured
// after every frame in the same run, so a loaded machine scales both alike.
//
// The same figures in the process's CPU time (the software rasterizer's
// threads included) come on the line before: on a machine shared with other
// work, the wall clock of a frame also holds the time its threads waited for
// a core, the CPU time hardly.
//
// The last line: whole show: p50=A p95=B max=C first=D copy passes; copy pass E ms
// (p50, p95 and max of the steady pass, first = the worst frame of the first
// pass). Run from the build directory: cd build && bench/timeline_bench
// TIMELINE_MOMENTS=FILE also writes each steady moment's ms and cost in
// copy passes (wall, CPU), one line each.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "post/passes.h"
#include "post/post_processor.h"

namespace {

constexpr int64_t kStepMs = 250;
constexpr int64_t kLastMs = 71000;
constexpr int kReadBackSamples = 15;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's CPU time so far, all threads, in ms.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall and CPU ms of one piece of work.
struct Cost {
    double wall, cpu;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return 0;
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

RenderTarget probe;             // 8 x 8: a pass into it waits for the copy
std::vector<uint8_t> picture;   // the read-back frame, reused
std::vector<uint8_t> probeBytes;

// One copy pass, chain target 0 into 1, until it is done. Leaves the chain
// as the next frame's BindSceneTarget expects to find it.
Cost CopyPass() {
    const auto start = Clock::now();
    const double cpu = CpuMs();
    BindPassTarget(postProcessor.chainTargetViews[1].get(), false);
    SetClientViewport();
    FullScreenPass(postProcessor.compositeSet.get(), postProcessor.chainResourceViews[0].get());
    BindPassTarget(probe.targetView.get(), false);
    SetReducedViewport(8, 8);
    FullScreenPass(postProcessor.compositeSet.get(), postProcessor.chainResourceViews[1].get());
    gpu::ReadBack(renderer.context.get(), probe.texture.get(), &probeBytes);
    return {Since(start), CpuMs() - cpu};
}

// The read-back alone, of a picture already drawn.
Cost ReadBackOnly() {
    std::vector<double> wall, cpu;
    for (int i = 0; i < kReadBackSamples; ++i) {
        const auto start = Clock::now();
        const double startCpu = CpuMs();
        ReadPicture(&picture);
        wall.push_back(Since(start));
        cpu.push_back(CpuMs() - startCpu);
    }
    return {Median(wall), Median(cpu)};
}

// One pass over the show: the cost of each frame (read-back included) and
// one copy pass after each.
bool Pass(bool pullSound, std::vector<Cost>* frames, std::vector<Cost>* copies) {
    for (int64_t ms = 0; ms <= kLastMs; ms += kStepMs) {
        if (pullSound) PullSoundTo(ms * 44100 / 1000, nullptr);
        const auto start = Clock::now();
        const double cpu = CpuMs();
        if (!DrawShowFrame(ms) || !ReadPicture(&picture)) {
            std::fprintf(stderr, "timeline_bench: no frame at %lld ms\n", (long long)ms);
            return false;
        }
        frames->push_back({Since(start), CpuMs() - cpu});
        copies->push_back(CopyPass());
    }
    return true;
}

// p50, p95 and max of the steady pass and the worst frame of the first
// pass, in copy passes, of one clock (Cost::wall or Cost::cpu).
struct Figures {
    double p50, p95, max, first, copy, readBack;
    size_t firstAt;  // index of the first pass's worst frame
};

Figures FiguresOf(double Cost::*clock, const std::vector<Cost>& first,
                  const std::vector<Cost>& steady, const std::vector<Cost>& copies,
                  Cost readBack) {
    Figures f{};
    std::vector<double> copyTimes;
    for (const Cost& c : copies) copyTimes.push_back(c.*clock);
    f.copy = Median(copyTimes);
    f.readBack = readBack.*clock;
    auto inCopies = [&](const Cost& c) { return std::max(0.0, c.*clock - f.readBack) / f.copy; };
    for (size_t i = 0; i < first.size(); ++i)
        if (inCopies(first[i]) > f.first) {
            f.first = inCopies(first[i]);
            f.firstAt = i;
        }
    std::vector<double> steadyCopies;
    for (const Cost& c : steady) steadyCopies.push_back(inCopies(c));
    f.p50 = Percentile(steadyCopies, 0.50);
    f.p95 = Percentile(steadyCopies, 0.95);
    f.max = *std::max_element(steadyCopies.begin(), steadyCopies.end());
    return f;
}

}  // namespace

int main() {
    std::string error;
    if (!StartSession({1280, 720, 1000, false, false}, &error)) {
        std::fprintf(stderr, "timeline_bench: %s\n", error.c_str());
        return 1;
    }
    CreateRenderTarget(8, 8, probe);

    std::vector<Cost> first, steady, copies;
    const bool ok = Pass(true, &first, &copies) && Pass(false, &steady, &copies);
    const Cost readBack = ReadBackOnly();
    probe.texture.release();
    probe.targetView.release();
    probe.resourceView.release();
    EndSession();
    if (!ok || steady.empty()) return 1;

    const Figures wall = FiguresOf(&Cost::wall, first, steady, copies, readBack);
    const Figures cpu = FiguresOf(&Cost::cpu, first, steady, copies, readBack);
    std::vector<double> steadyMs;
    for (const Cost& c : steady) steadyMs.push_back(c.wall);
    std::printf("moments: %zu a pass; read-back %.2f ms (subtracted from each frame)\n",
                steady.size(), wall.readBack);
    std::printf("steady: p50 %.1f ms, p95 %.1f ms; first pass: worst %.1f ms at %lld ms\n",
                Percentile(steadyMs, 0.5) - wall.readBack, Percentile(steadyMs, 0.95) - wall.readBack,
                wall.first * wall.copy, (long long)(int64_t(wall.firstAt) * kStepMs));
    std::printf("CPU time: p50=%.2f p95=%.2f max=%.2f first=%.2f (at %lld ms) copy passes; "
                "copy pass %.2f ms\n",
                cpu.p50, cpu.p95, cpu.max, cpu.first, (long long)(int64_t(cpu.firstAt) * kStepMs),
                cpu.copy);
    if (const char* path = std::getenv("TIMELINE_MOMENTS")) {
        if (FILE* out = std::fopen(path, "w")) {
            for (size_t i = 0; i < steady.size(); ++i)
                std::fprintf(out, "%lld %.2f %.2f\n", (long long)(int64_t(i) * kStepMs),
                             std::max(0.0, steady[i].wall - wall.readBack) / wall.copy,
                             std::max(0.0, steady[i].cpu - cpu.readBack) / cpu.copy);
            std::fclose(out);
        }
    }
    std::printf("whole show: p50=%.2f p95=%.2f max=%.2f first=%.2f copy passes; copy pass %.2f ms\n",
                wall.p50, wall.p95, wall.max, wall.first, wall.copy);
    return 0;
}
