// The process around a GL context's creation on Windows (process.h).
// The heap tuning is glibc's answer to its own trimming, which Windows'
// heap does not do frame by frame; and a Windows driver has no switch to a
// software rasterizer in the process's environment, so a WARP request
// gets the driver's context.

#include "platform/gpu/process.h"

namespace gpu::surface {

void KeepFreedHeap() {}

void* WithSoftwareRasterizer(bool /*software*/, const std::function<void*()>& create) { return create(); }

}  // namespace gpu::surface
