// The show: a fixed, hand-timed timeline drawn from the frame's time alone.
//
// The script owns what it draws with: the shell calls LoadShowBackground and
// LoadShowPictures during the loading screen and ReleaseShow at shutdown.
// RunDemoScript is called once per frame by the frame loop while the
// post-processing chain is open (after BindSceneTarget, before composite).
// It keeps no state between frames: any moment of the show can be drawn
// directly from its frame record. Render thread only.
#pragma once

#include <cstdint>

#include "gfx/frame.h"
#include "gfx/shader_set.h"
#include "platform/gpu/gpu.h"
#include "script/release_table.h"

// What the show draws with. Written by the loading calls below and emptied
// by ReleaseShow; empty views draw as transparent black.
extern ShaderSetPtr backgroundSet;  // "Shaders/Effects.hlsl", "Effect3PS"
extern gpu::Ptr<gpu::ShaderResourceView> logoTexture;
extern gpu::Ptr<gpu::ShaderResourceView> filmStripTexture;
extern gpu::Ptr<gpu::ShaderResourceView> pictureTextures[kReleaseCount];

// The background shader set.
void LoadShowBackground();
// The logo, the film-strip frame and the release pictures named by the
// release table; a file that cannot be loaded leaves its view empty.
void LoadShowPictures();
// Gives back everything the two loads made; safe twice.
void ReleaseShow();

struct Float2 {
    float x, y;
};
struct Float4 {
    float r, g, b, a;
};

// The strip's offset at s seconds: max(0, (s - 8) * 400) - 720. Row i's
// picture is at 240 * i - offset.
float ScrollOffset(float s);

// One full-layout picture whose colour, position and zoom ease out from the
// "from" to the "to" values while start < frame.elapsedSeconds < end; with
// fromStart, from start itself (start <= s < end), for a window that takes
// over where another ends.
void DrawEasedPicture(const DemoFrame& frame, float start, float end, gpu::ShaderResourceView* texture,
                      Float4 colourFrom, Float4 colourTo, Float2 positionFrom, Float2 positionTo,
                      float zoomFrom, float zoomTo, bool fromStart = false);

void RunDemoScript(const DemoFrame& frame);
// True when RunDemoScript's first draw in this frame is the background over
// the whole scene target, opaque: a clear of the target before it would be
// overwritten anyway. False without a working background shader.
bool BackgroundCoversScene(const DemoFrame& frame);
