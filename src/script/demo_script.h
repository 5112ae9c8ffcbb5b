// The show: a fixed, hand-timed timeline, turned into each frame's command
// list from the frame's time alone.
//
// ShowFrame is called once per frame by the frame loop; it keeps no state
// between frames, so any moment of the show can be built directly from its
// frame record. It draws nothing itself: the executor (commands/executor.h)
// runs the list. The pictures it names are picture slots, loaded by the
// shell from the paths below. Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "commands/frame_commands.h"
#include "gfx/frame.h"
#include "script/release_table.h"

// The show's picture slots: the logo, the film-strip frame, then the
// release pictures in table order.
constexpr int logoPicture = 0;
constexpr int filmStripPicture = 1;
constexpr int ReleasePicture(int row) { return 2 + row; }
constexpr int showPictureCount = 2 + kReleaseCount;
static_assert(showPictureCount <= pictureSlotCount);

// The file each show picture slot is loaded from.
std::wstring ShowPicturePath(int slot);

struct Float2 {
    float x, y;
};
struct Float4 {
    float r, g, b, a;
};

// The strip's offset at s seconds: max(0, (s - 8) * 400) - 720. Row i's
// picture is at 240 * i - offset.
float ScrollOffset(float s);

// Appends one full-layout picture whose colour, position and zoom ease out
// from the "from" to the "to" values while start < frame.elapsedSeconds < end;
// with fromStart, from start itself (start <= s < end), for a window that
// takes over where another ends.
void AddEasedPicture(CommandList& list, const DemoFrame& frame, float start, float end, int slot,
                     Float4 colourFrom, Float4 colourTo, Float2 positionFrom, Float2 positionTo,
                     float zoomFrom, float zoomTo, bool fromStart = false);

// The timeline: background with chromatic aberration, the intro (logo and
// titles, 0-8 s), the rising film strip of the releases under the VHS effect
// with their captions (8-71 s), the closing texts from 62 s and the fades to
// black; between the back buffer's clear and the composite. Every value is
// computed from this frame's clock. list is emptied first; a list kept from
// frame to frame keeps its storage, so a steady frame allocates nothing.
void ShowFrame(const DemoFrame& frame, CommandList& list);
