// The process around a GL context's creation on glibc with Mesa (process.h).

#include <malloc.h>

#include <cstdlib>
#include <string>

#include "platform/gpu/process.h"

namespace gpu::surface {

// A software rasterizer keeps each frame's draws in 64 KB blocks of the C
// heap and frees them once the frame is drawn. glibc would hand the freed top
// of the heap back to the kernel each time and fault it in again on the next
// frame, page by page: on a virtual machine that is most of the main
// thread's time. The heap keeps what it has instead, up to a few frames' worth.
void KeepFreedHeap() {
    constexpr int kKeptBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_TOP_PAD, 16 << 20);
}

// The software rasterizer is Mesa's, chosen through its environment switch
// for the time of the context's creation.
void* WithSoftwareRasterizer(bool software, const std::function<void*()>& create) {
    const char* previous = getenv("LIBGL_ALWAYS_SOFTWARE");
    std::string saved = previous ? previous : "";
    if (software) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    void* context = create();
    if (software) {
        if (previous) setenv("LIBGL_ALWAYS_SOFTWARE", saved.c_str(), 1);
        else unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    return context;
}

}  // namespace gpu::surface
