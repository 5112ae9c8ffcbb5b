// Soak: the whole show rendered several times in one process, each time
// from the program's start-up to its shutdown, as the capture tool runs it
// (the offscreen session: setup dialog answered at the size, music on the pull sink,
// every frame read back). After each shutdown the gpu layer's live objects
// must be 0, and from the second run on neither the heap in use nor the
// resident memory may grow: whatever a run leaks would show there. Freed
// memory is handed back to the system (malloc_trim) before resident memory
// is read, so that what the allocator merely keeps in its pools (llvmpipe's
// threads each have their own arena) is not taken for a leak.
//
//   soak [RUNS [FPS [WxH]]]       defaults: 3 runs, 60 frames per second, 640x360
//
// Prints one line per run (frames, seconds, live objects, heap in use and
// resident memory after shutdown, peak resident memory) and exits 1 when a check fails. Run from the
// build directory: cd build && bench/soak

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include <chrono>

#include "frame_times.h"
#include "platform/gpu/gpu.h"
#include "app/offscreen_session.h"

namespace {

// Growth of resident memory between the second run and the last that is
// still taken as noise (allocator pools, driver caches settling).
constexpr long kToleranceKb = 4096;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// Bytes handed out by malloc and not freed, over every arena, in kB.
long HeapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const int fps = argc > 2 ? std::atoi(argv[2]) : 60;
    int width = 640, height = 360;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) width = 0;
    if (runs < 2 || fps < 1 || width < 16 || height < 16) {
        std::fprintf(stderr, "usage: soak [RUNS>=2 [FPS [WxH]]]\n");
        return 2;
    }
    const FrameRate rate{fps, 1};
    bool ok = true;
    std::vector<long> residentKb, heapKb;
    std::vector<uint8_t> rgba;
    std::printf("run  frames  seconds  live objects  heap kB  resident kB  peak kB\n");
    for (int run = 1; run <= runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        if (!StartSession({width, height, 1000, false, false}, &error)) {
            std::fprintf(stderr, "soak: run %d: %s\n", run, error.c_str());
            return 1;
        }
        int64_t frames = 0;
        for (int64_t n = 0;; ++n) {
            PullSoundTo(FrameSample(rate, n), nullptr);
            if (!DrawShowFrame(FrameMs(rate, n)) || !ReadPicture(&rgba)) break;
            ++frames;
        }
        EndSession();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t live = gpu::GetLiveCounts().total();
        malloc_trim(0);
        heapKb.push_back(HeapInUseKb());
        residentKb.push_back(StatusKb("VmRSS"));
        std::printf("%3d  %6lld  %7.1f  %12lld  %7ld  %11ld  %7ld\n", run, (long long)frames,
                    seconds, (long long)live, heapKb.back(), residentKb.back(), StatusKb("VmHWM"));
        std::fflush(stdout);
        if (live != 0) ok = false;
        if (frames < int64_t(fps) * 71) ok = false;  // the show ended early
    }
    const long heapGrowth = heapKb.back() - heapKb[1];
    const long growth = residentKb.back() - residentKb[1];
    std::printf("from run 2 to run %d: heap in use %+ld kB, resident memory %+ld kB (tolerance %ld kB)\n",
                runs, heapGrowth, growth, kToleranceKb);
    if (heapGrowth > kToleranceKb || growth > kToleranceKb) ok = false;
    std::printf("%s\n", ok ? "soak: passed" : "soak: FAILED");
    return ok ? 0 : 1;
}
