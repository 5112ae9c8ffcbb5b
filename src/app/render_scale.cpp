// NextScale: the live player's render-scale steps.

#include "app/render_scale.h"

#include <algorithm>

namespace {

constexpr double kDownAfterMs = 500;   // the least time between two steps, and before a step down
constexpr double kUpAfterMs = 2000;    // before a step up
constexpr int kLeastFrames = 3;        // frames measured before any step
constexpr double kRecentWeight = 0.1;  // the newest frame's share of the average: one slow frame moves little
constexpr double kLearnWeight = 0.3;   // its share of recentMs, which follows a change of scene within ten frames
// Frames vary by about a tenth around their average: the average is held
// under 90% of the budget so that nearly every frame fits, and a step up
// must leave 15% of it.
constexpr double kDownAbove = 0.9;
// Two frames in a row this far over the budget step down without waiting
// for the average; one alone (a stray slow frame) does not.
constexpr double kFarAbove = 1.25;
constexpr int kFarFrames = 2;
constexpr double kUpHeadroom = 0.85;

void Step(ScaleController& c, double scale, double nowMs) {
    c.priorScale = c.scale;
    c.priorMs = c.recentMs;
    c.scale = scale;
    c.lastChangeMs = nowMs;
    c.frames = 0;
    c.overruns = 0;
    c.averageMs = 0;
    c.recentMs = 0;
}

// The cost of the last few frames before the last step and the average
// since, a + b s^2 at both scales, give the fixed part a. The content may
// change meanwhile: a cost that falls as the scale grows gives no answer,
// and each answer only moves the estimate halfway, so that one skewed pair
// cannot let the scale run up. The fixed part is kept within the frame's
// cost.
void LearnFixedPart(ScaleController& c) {
    const double squares = c.priorScale * c.priorScale - c.scale * c.scale;
    const double perSquare = (c.priorMs - c.averageMs) / squares;
    c.priorScale = 0;
    if (!(perSquare > 0)) return;
    const double fixed = std::clamp(c.averageMs - perSquare * c.scale * c.scale, 0.0, c.averageMs);
    c.fixedMs += 0.5 * (fixed - c.fixedMs);
}

}  // namespace

double NextScale(ScaleController& c, double frameMs, double nowMs) {
    if (!c.started) {
        c.started = true;
        c.lastChangeMs = nowMs;
    }
    c.averageMs = c.frames == 0 ? frameMs : c.averageMs + kRecentWeight * (frameMs - c.averageMs);
    c.recentMs = c.frames == 0 ? frameMs : c.recentMs + kLearnWeight * (frameMs - c.recentMs);
    ++c.frames;
    c.overruns = frameMs > frameBudgetMs * kFarAbove ? c.overruns + 1 : 0;
    const double since = nowMs - c.lastChangeMs;
    if (c.frames < kLeastFrames || since < kDownAfterMs) return c.scale;
    if (c.priorScale > 0) LearnFixedPart(c);

    const bool over = c.averageMs > frameBudgetMs * kDownAbove || c.overruns >= kFarFrames;
    if (over && c.scale > smallestScale) {
        Step(c, c.scale - scaleStep, nowMs);
    } else if (since >= kUpAfterMs && c.scale < 1) {
        const double larger = c.scale + scaleStep;
        const double grown = (larger / c.scale) * (larger / c.scale);
        const double fixed = std::min(c.fixedMs, c.averageMs);
        if (fixed + (c.averageMs - fixed) * grown < frameBudgetMs * kUpHeadroom) Step(c, larger, nowMs);
    }
    return c.scale;
}
