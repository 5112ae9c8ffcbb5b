// The progress bar on stderr: frames done, output frames per second and the
// time left. On a terminal it redraws one line a few times a second;
// otherwise it prints a line at every tenth of the work. Program thread only.
#pragma once

#include <chrono>
#include <cstdint>

struct Progress {
    int64_t total = 0;  // frames to draw
    int64_t done = 0;   // frames drawn so far
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastShown;
    int lastTenth = -1;   // the last tenth printed when stderr is not a terminal
    bool terminal = false;
};

void StartProgress(Progress* progress, int64_t total);
void StepProgress(Progress* progress);    // one more frame done
void FinishProgress(Progress* progress);  // the final line, with the mean speed
