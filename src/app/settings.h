// How this run draws: the display settings chosen at start-up and the live
// player's render-scale flags. Defined by the shell (shell.cpp).
#pragma once

#include <cstdint>

// The start-up choices; filled with defaults by the shell, edited by the
// setup dialog, read by the window creation and Renderer::create.
struct DisplaySettings {
    int32_t width;          // pixels; default 1280
    int32_t height;         // pixels; default 720
    int32_t bitsPerPixel;   // 32; only modes of this depth are offered
    int32_t windowed;       // 0: full screen (default)
    int32_t multisampling;  // 0; the hidden check box; nothing else reads it
};

// The live player's dynamic resolution: when on, the frame loop times each
// frame up to Present returning and sets the executor's render scale from
// it (app/render_scale.h). Only the program's own entry (main) turns it on;
// the capture tool, --at and the tests leave it off and draw every scene at
// full size. sceneScale is the scale the last frame's scene was drawn at.
extern bool dynamicResolution;
extern float sceneScale;

extern DisplaySettings displaySettings;
