// The whole show at 1280 x 720, every 0.25 s (285 moments, 0 to 71 s),
// twice: a first pass right after start-up, which pays for every shader and
// state the show uses for the first time, and a steady pass. Each frame is
// timed from the start of its loop pass until its picture has been read
// back (which waits for the driver), less the read-back alone. The figures
// are in copy passes: one full-size pass of the plain copy shader, measured
// after every frame in the same run, so a loaded machine scales both alike.
//
// The last line: whole show: p50=A p95=B max=C first=D copy passes; copy pass E ms
// (p50, p95 and max of the steady pass, first = the worst frame of the first
// pass). Run from the build directory: cd build && bench/timeline_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// One copy pass, chain target 0 into 1, until it is done, in ms. Leaves the
// chain as the next frame's BindSceneTarget expects to find it.
double CopyPass() {
    const auto start = Clock::now();
    BindPassTarget(postProcessor.chainTargetViews[1].get(), false);
    SetClientViewport();
    FullScreenPass(postProcessor.compositeSet.get(), postProcessor.chainResourceViews[0].get());
    BindPassTarget(probe.targetView.get(), false);
    SetReducedViewport(8, 8);
    FullScreenPass(postProcessor.compositeSet.get(), postProcessor.chainResourceViews[1].get());
    gpu::ReadBack(renderer.context.get(), probe.texture.get(), &probeBytes);
    return Since(start);
}

// The read-back alone, of a picture already drawn.
double ReadBackOnly() {
    std::vector<double> samples;
    for (int i = 0; i < kReadBackSamples; ++i) {
        const auto start = Clock::now();
        ReadPicture(&picture);
        samples.push_back(Since(start));
    }
    return Median(samples);
}

// One pass over the show: the time of each frame in ms (read-back
// included) and one copy pass after each.
bool Pass(bool pullSound, std::vector<double>* frames, std::vector<double>* copies) {
    for (int64_t ms = 0; ms <= kLastMs; ms += kStepMs) {
        if (pullSound) PullSoundTo(ms * 44100 / 1000, nullptr);
        const auto start = Clock::now();
        if (!DrawShowFrame(ms) || !ReadPicture(&picture)) {
            std::fprintf(stderr, "timeline_bench: no frame at %lld ms\n", (long long)ms);
            return false;
        }
        frames->push_back(Since(start));
        copies->push_back(CopyPass());
    }
    return true;
}

}  // namespace

int main() {
    std::string error;
    if (!StartSession({1280, 720, 1000, false, false}, &error)) {
        std::fprintf(stderr, "timeline_bench: %s\n", error.c_str());
        return 1;
    }
    CreateRenderTarget(8, 8, probe);

    std::vector<double> first, steady, copies;
    const bool ok = Pass(true, &first, &copies) && Pass(false, &steady, &copies);
    const double readBack = ReadBackOnly();
    probe.texture.release();
    probe.targetView.release();
    probe.resourceView.release();
    EndSession();
    if (!ok) return 1;

    const double copy = Median(copies);
    auto inCopies = [&](double ms) { return std::max(0.0, ms - readBack) / copy; };
    double worstFirst = 0;
    int64_t worstFirstMs = 0;
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] > worstFirst) {
            worstFirst = first[i];
            worstFirstMs = int64_t(i) * kStepMs;
        }
    std::vector<double> steadyCopies;
    for (double ms : steady) steadyCopies.push_back(inCopies(ms));
    const double p50 = Percentile(steadyCopies, 0.50), p95 = Percentile(steadyCopies, 0.95);
    const double worst = *std::max_element(steadyCopies.begin(), steadyCopies.end());

    std::printf("moments: %zu a pass; read-back %.2f ms (subtracted from each frame)\n",
                steady.size(), readBack);
    std::printf("steady: p50 %.1f ms, p95 %.1f ms; first pass: worst %.1f ms at %lld ms\n",
                Percentile(steady, 0.5) - readBack, Percentile(steady, 0.95) - readBack,
                worstFirst - readBack, (long long)worstFirstMs);
    std::printf("whole show: p50=%.2f p95=%.2f max=%.2f first=%.2f copy passes; copy pass %.2f ms\n",
                p50, p95, worst, inCopies(worstFirst), copy);
    return 0;
}
