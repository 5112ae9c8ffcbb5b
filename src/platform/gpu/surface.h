// Layer-internal: the window system under the gpu layer's GL context. SDL's
// GL surfaces on the program's windows natively (sdl/surface.cpp); the
// page's canvas and its WebGL2 context in the browser (web/surface.cpp).
// The device and the swap chain reach the window system only through here.
#pragma once

#include <string>

#include "platform/gpu/gpu.h"

namespace os {
struct Window;
}

namespace gpu::surface {

// The address of a GL entry point the header leaves out; null when the
// driver lacks it.
void* ProcAddress(const char* name);
// Makes a GL context on the window and makes it current; WARP asks for the
// software rasterizer. Null on failure, with *offered the version string of
// the best context the driver makes instead (empty when it makes none).
void* CreateContext(os::Window* window, DriverType driverType, std::string* offered);
// Makes no context current on the window and deletes this one.
void DeleteContext(os::Window* window, void* context);
// The window's drawable size in pixels.
void DrawableSize(os::Window* window, int* width, int* height);
// Vertical sync (interval 1) or none (0); false when the driver cannot set it.
bool SetSwapInterval(int interval);
// Shows what was drawn into the window's framebuffer.
void Swap(os::Window* window);
// Full screen at the chain's size (the display's closest mode), or back to
// the window.
HRESULT SetFullscreen(os::Window* window, bool fullscreen, const SwapChainDesc& desc);

}  // namespace gpu::surface
