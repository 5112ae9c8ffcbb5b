// Layer-internal: the SDL window behind an os::Window, for platform/gpu,
// which creates its GL context on it. Not for the program's own code.
#pragma once

struct SDL_Window;

namespace os {
struct Window;
SDL_Window* SdlWindowOf(Window* window);  // null for null or destroyed windows
}  // namespace os
