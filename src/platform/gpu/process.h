// Layer-internal: what the GL surface on SDL (sdl/surface.cpp) asks of the
// process around a context's creation, on the C library and the driver of
// the system it runs on (glibc/process.cpp with Mesa on Linux).
#pragma once

#include <functional>

namespace gpu::surface {

// Lets the C heap keep what the driver frees each frame, instead of handing
// it back to the system (glibc/process.cpp says why); nothing where the
// heap does not need it.
void KeepFreedHeap();
// Runs create with the driver's software rasterizer chosen when software is
// true, and the process's choice as it was afterwards; its result.
void* WithSoftwareRasterizer(bool software, const std::function<void*()>& create);

}  // namespace gpu::surface
