// The live player's render scale: what each frame really cost (its drawing
// up to Present returning, so the rasterizer's finish included) decides the
// scale the next frames draw their scene at, so that the show holds 30
// frames per second. Plain record, one free function; no clock of its own.
#pragma once

constexpr double scaleStep = 1.0 / 8;
constexpr double smallestScale = 0.5;
constexpr double frameBudgetMs = 1000.0 / 30;

struct ScaleController {
    double scale = 1;          // smallestScale .. 1, in steps of scaleStep
    bool started = false;      // a frame was measured
    double lastChangeMs = 0;   // when scale last changed (or the first frame was measured)
    double averageMs = 0;      // the frames' cost since then, averaged with recent ones weighing most
    double recentMs = 0;       // the same over the last few frames only: the cost a step starts from
    int frames = 0;            // frames measured since then
    int overruns = 0;          // frames in a row, up to the last, far over the budget
    double fixedMs = 0;        // the share of a frame's cost that no scale changes (learnt at the steps)
    double priorScale = 0;     // the scale before the last step, 0 once learnt from
    double priorMs = 0;        // the recent cost at it when the step was taken
};

// Takes the cost of the frame just drawn (at controller.scale) and the time
// now, both in ms, and returns the scale for the next frame. The scale moves
// one step at a time and never twice within half a second: down as soon as
// the recent frames cost more than 90% of the budget (frames vary by about a
// tenth around their average) or two frames in a row cost more than a
// quarter over it (a change of scene the average would take a few frames
// to show, such as the strip's first frames after the intro), up only after
// two seconds in
// which they would still fit in 85% of it at the larger scale. A frame's cost
// is a fixed part (what is drawn at full size, the present) and a part that
// follows the pixel count, the square of the scale; the fixed part is learnt
// from the costs just before and after each step, and is none until then.
double NextScale(ScaleController& controller, double frameMs, double nowMs);
