// NextScale: the live player's render-scale steps.

#include "app/render_scale.h"

namespace {

constexpr double kDownAfterMs = 500;   // the least time between two steps, and before a step down
constexpr double kUpAfterMs = 2000;    // before a step up
constexpr int kLeastFrames = 3;        // frames measured before any step
constexpr double kRecentWeight = 0.1;  // the newest frame's share of the average: one slow frame moves little
constexpr double kUpHeadroom = 0.9;    // a step up must leave this share of the budget

void Step(ScaleController& c, double scale, double nowMs) {
    c.scale = scale;
    c.lastChangeMs = nowMs;
    c.frames = 0;
    c.averageMs = 0;
}

}  // namespace

double NextScale(ScaleController& c, double frameMs, double nowMs) {
    if (!c.started) {
        c.started = true;
        c.lastChangeMs = nowMs;
    }
    c.averageMs = c.frames == 0 ? frameMs : c.averageMs + kRecentWeight * (frameMs - c.averageMs);
    ++c.frames;
    const double since = nowMs - c.lastChangeMs;
    if (c.frames < kLeastFrames || since < kDownAfterMs) return c.scale;

    if (c.averageMs > frameBudgetMs && c.scale > smallestScale) {
        Step(c, c.scale - scaleStep, nowMs);
    } else if (since >= kUpAfterMs && c.scale < 1) {
        const double larger = c.scale + scaleStep;
        const double grown = (larger / c.scale) * (larger / c.scale);
        if (c.averageMs * grown < frameBudgetMs * kUpHeadroom) Step(c, larger, nowMs);
    }
    return c.scale;
}
