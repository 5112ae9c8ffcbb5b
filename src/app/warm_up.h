// The show drawn once behind the loading screen, so that its first frames
// pay for no shader compilation. Called by StartUp on the render thread
// while the loading screen is up, after everything the show draws with has
// been loaded.
#pragma once

// Draws a moment of each part of the show into one pixel of the targets
// (nothing is presented) and binds the back buffer, depth view and
// letterbox viewport again, as the loading screen expects to find them.
void WarmUpShow();
