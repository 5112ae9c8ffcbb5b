// Drawing the progress bar.

#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

// Measures the work on a steady clock and prints it to stderr. StartProgress must come first, as
// it sets the clock and notes whether stderr is a terminal. StepProgress counts a frame and
// decides whether a line is due, and FinishProgress prints the last one regardless.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Show(const Progress& p, bool final) {
    const double seconds = SecondsSince(p.start);
    const double speed = seconds > 0 ? double(p.done) / seconds : 0;
    // The mean speed gives the time left: 50 of 200 frames in 10 s are 5 fps, so 150 / 5 = 30 s
    // remain.
    const double left = speed > 0 ? double(p.total - p.done) / speed : 0;
    constexpr int width = 30;
    const int filled = p.total > 0 ? int(width * p.done / p.total) : width;
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '-';
    bar[width] = '\0';
    std::fprintf(stderr, "%s[%s] %lld/%lld frames  %.1f fps  %d:%02d left%s",
                 p.terminal ? "\r" : "", bar, (long long)p.done, (long long)p.total, speed,
                 int(left) / 60, int(left) % 60, (final || !p.terminal) ? "\n" : "");
    std::fflush(stderr);
}

}  // namespace

void StartProgress(Progress* progress, int64_t total) {
    *progress = {};
    progress->total = total;
    progress->start = progress->lastShown = std::chrono::steady_clock::now();
    progress->terminal = isatty(STDERR_FILENO) != 0;
}

void StepProgress(Progress* progress) {
    progress->done += 1;
    if (progress->terminal) {
        if (SecondsSince(progress->lastShown) < 0.2) return;
        progress->lastShown = std::chrono::steady_clock::now();
        Show(*progress, false);
        return;
    }
    const int tenth = progress->total > 0 ? int(10 * progress->done / progress->total) : 10;
    // Tenth 10 is left to FinishProgress, so the full bar is not printed twice.
    if (tenth == progress->lastTenth || tenth == 10) return;
    progress->lastTenth = tenth;
    Show(*progress, false);
}

void FinishProgress(Progress* progress) { Show(*progress, true); }
