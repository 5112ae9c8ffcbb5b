// The executor: runs a frame's command list (commands/frame_commands.h) on
// the device, and holds what the commands name: the background shader set
// and the picture slots.
//
// Order: LoadBackground and LoadPicture or QueuePicture during the loading
// screen, RunCommands once per frame (LoadNextQueuedPicture between frames
// where the player has time for it), ReleaseShowAssets at shutdown. Render
// thread only.
#pragma once

#include <vector>

#include "commands/frame_commands.h"
#include "gfx/frame.h"
#include "gfx/picture_ink.h"
#include "gfx/shader_set.h"
#include "platform/gpu/gpu.h"

// What the commands draw with; empty views draw as transparent black.
extern ShaderSetPtr backgroundSet;  // "Shaders/Effects.hlsl", "Effect3PS"
extern gpu::Ptr<gpu::ShaderResourceView> pictureSlots[pictureSlotCount];
// Where each slot's picture holds ink, loaded with it: a blended picture is
// drawn as those parts alone, since the rest would leave every colour under
// it as it is.
extern PictureInk pictureInk[pictureSlotCount];

void LoadBackground();
// The picture at path into slot; a file that cannot be loaded leaves it empty.
void LoadPicture(int slot, const wchar_t* path);
// Empties slot and notes path for it, to be loaded by LoadPicture's rules
// when a frame first draws it (RunCommands) or by LoadNextQueuedPicture,
// whichever comes first: start-up need not decode and upload every
// picture of the show before its first frame.
void QueuePicture(int slot, const wchar_t* path);
// Loads the queued picture of the lowest slot; false when none is queued.
bool LoadNextQueuedPicture();
// Empties the background and every slot and the queue; safe twice.
void ReleaseShowAssets();

// The scene's render scale, 0.5 to 1: RunCommands draws the scene (the
// background, the pictures and the effects up to the last one) into the
// top-left part of the chain targets scaled so, and the last effect
// stretches it over the back buffer. 1 unless the live player lowers it;
// capture and tests keep 1.
extern float renderScale;

// What the device can draw now.
Capabilities CurrentCapabilities();

// Where one command's time went, when asked for: the device is made to
// finish before and after each command, so each is timed alone.
struct CommandCost {
    Command command;       // as run (after PlanFrame)
    double wallMs, cpuMs;  // wall clock and the process's CPU time
};

// Plans the list (PlanFrame, in place: list is left as it was run), loads
// the queued pictures the plan marks, uploads the frame constants and runs
// the list in order, each command as the plan wrote it. With costs, each
// command is also timed. Allocates nothing without costs, unless it loads a
// picture.
//
// An effect the plan marks toBackBuffer writes the back buffer's letterbox
// itself: what the list draws after it (captions, closing texts, fades)
// goes straight into the back buffer at full size, and the composite has
// nothing left to copy. Only a scene the plan marks scaled is drawn at
// renderScale; any other at full size.
// Returns the scale the last scene was drawn at.
float RunCommands(CommandList& list, const DemoFrame& frame, std::vector<CommandCost>* costs = nullptr);
