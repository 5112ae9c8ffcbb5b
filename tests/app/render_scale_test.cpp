// The live player's render-scale steps: sequences of measured frames (cost
// and time), each followed by the scale the next frame must draw at.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/render_scale.h"

namespace {

struct Frame {
    double ms;        // the frame's cost
    double nowMs;     // when it was measured
    double expected;  // NextScale's answer
};

struct Case {
    const char* what;
    std::vector<Frame> frames;
};

// n frames of the same cost from startMs, stepMs apart, all expected at scale.
std::vector<Frame> Steady(int n, double ms, double startMs, double stepMs, double scale) {
    std::vector<Frame> frames;
    for (int i = 0; i < n; ++i) frames.push_back({ms, startMs + i * stepMs, scale});
    return frames;
}

std::vector<Frame> Join(std::vector<std::vector<Frame>> parts) {
    std::vector<Frame> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(ScaleController, StepsDownQuicklyUpSlowlyNeverPumping) {
    const Case cases[] = {
        {"within the budget the scale stays whole", Steady(200, 20, 0, 20, 1)},
        {"an expensive start waits half a second before the first step",
         {{70, 0, 1}, {70, 70, 1}, {70, 140, 1}, {70, 420, 1}, {70, 499, 1}, {70, 500, 0.875}}},
        {"one step per half second, down to the smallest scale and no further",
         {{70, 0, 1}, {70, 100, 1}, {70, 500, 0.875}, {70, 600, 0.875}, {70, 700, 0.875},
          {70, 999, 0.875}, {70, 1000, 0.75}, {70, 1100, 0.75}, {70, 1200, 0.75}, {70, 1500, 0.625},
          {70, 1600, 0.625}, {70, 1700, 0.625}, {70, 2000, 0.5}, {70, 2100, 0.5}, {70, 2200, 0.5},
          {70, 2500, 0.5}, {70, 5000, 0.5}}},
        {"two frames far over the budget after cheap ones step down at once",
         Join({Steady(40, 17, 0, 17, 1), {{48, 700, 1}, {48, 748, 0.875}}})},
        {"a single slow frame among cheap ones moves nothing",
         Join({Steady(30, 20, 0, 20, 1), {{90, 600, 1}}, Steady(30, 20, 620, 20, 1)})},
        {"cheap frames at a lower scale step up only after two seconds",
         Join({Steady(8, 70, 0, 70, 1), {{70, 560, 0.875}}, Steady(20, 15, 600, 70, 0.875),
               {{15, 2559, 0.875}, {15, 2560, 1}}})},
        {"no step up when the larger scale would not fit",
         // 28 ms at 0.875 is 36.6 ms at 1: over 85% of the budget.
         Join({Steady(8, 70, 0, 70, 1), {{70, 560, 0.875}}, Steady(100, 28, 600, 70, 0.875)})},
        // The average is held under 90% of the budget, 30 ms: 29.8 after one
        // frame of 32.5, 30.07 after two.
        {"just over 90% of the budget steps down, just under does not",
         Join({Steady(10, 29.5, 0, 60, 1), {{32.5, 600, 1}, {32.5, 660, 0.875}}})},
    };
    for (const Case& c : cases) {
        ScaleController controller;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            EXPECT_DOUBLE_EQ(NextScale(controller, f.ms, f.nowMs), f.expected)
                << c.what << ", frame " << i << " at " << f.nowMs << " ms";
        }
    }
}

// A scene whose frame costs fixedMs + perSquareMs * s^2 at scale s, played
// for 6 s (a frame every cost, at most 60 a second), then another scene for
// 10 s; the scale the controller ends at, and how often it rose.
struct Scene {
    double fixedMs, perSquareMs;
};

struct Settled {
    double scale;
    int stepsUp;
};

Settled Play(Scene first, Scene then) {
    ScaleController controller;
    double now = 0, scale = 1, previous = 1;
    int stepsUp = 0;
    while (now < 16000) {
        const Scene& scene = now < 6000 ? first : then;
        const double cost = scene.fixedMs + scene.perSquareMs * scale * scale;
        now += std::max(cost, 1000.0 / 60);
        scale = NextScale(controller, cost, now);
        if (scale > previous) ++stepsUp;
        previous = scale;
    }
    return {scale, stepsUp};
}

TEST(ScaleController, LearnsWhatTheScaleCannotChange) {
    const struct {
        const char* what;
        Scene first, then;
        Settled expected;
    } cases[] = {
        {"cheap throughout: whole", {2, 20}, {2, 20}, {1, 0}},
        {"all cost in pixels: the largest scale under the budget", {0, 60}, {0, 60}, {0.625, 0}},
        // 14 + 32 s^2 is 26.5 ms at 0.625, within 85% of the budget; counted
        // in pixels alone, 22 ms at 0.5 would be 34.4 ms there.
        {"a lighter scene after a heavy one rises as far as its fixed part allows",
         {14, 80}, {14, 32}, {0.625, 1}},
        // 4 + 56 s^2: learnt again at 0.625, the fixed part shows that 0.75
        // (35.5 ms) would not fit, so the scale stays rather than pumping.
        {"each step corrects the fixed part", {14, 80}, {4, 56}, {0.625, 1}},
        // 10 + 36 s^2 would be 30.25 ms at 0.75: over what a step up must leave.
        {"and no further than a step up leaves room for, learning after the change of scene",
         {14, 80}, {10, 36}, {0.625, 1}},
        {"a light scene with little fixed cost rises further", {14, 80}, {4, 30}, {0.875, 3}},
    };
    for (const auto& c : cases) {
        const Settled settled = Play(c.first, c.then);
        EXPECT_DOUBLE_EQ(settled.scale, c.expected.scale) << c.what;
        EXPECT_EQ(settled.stepsUp, c.expected.stepsUp) << c.what;
    }
}

}  // namespace
