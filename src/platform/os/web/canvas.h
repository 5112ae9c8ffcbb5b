// Layer-internal: the page's canvas behind an os::Window, for platform/gpu,
// which makes its WebGL context on it. Not for the program's own code.
#pragma once

namespace os {
struct Window;
// The canvas's CSS selector; null for null or destroyed windows, or
// windows the canvas does not show.
const char* CanvasOf(Window* window);
}  // namespace os
