// The executor: runs a frame's command list (commands/frame_commands.h) on
// the device, and holds what the commands name: the background shader set
// and the picture slots.
//
// Order: LoadBackground and LoadPicture during the loading screen,
// RunCommands once per frame, ReleaseShowAssets at shutdown. Render thread
// only.
#pragma once

#include <vector>

#include "commands/frame_commands.h"
#include "gfx/frame.h"
#include "gfx/shader_set.h"
#include "platform/gpu/gpu.h"

// What the commands draw with; empty views draw as transparent black.
extern ShaderSetPtr backgroundSet;  // "Shaders/Effects.hlsl", "Effect3PS"
extern gpu::Ptr<gpu::ShaderResourceView> pictureSlots[pictureSlotCount];

void LoadBackground();
// The picture at path into slot; a file that cannot be loaded leaves it empty.
void LoadPicture(int slot, const wchar_t* path);
// Empties the background and every slot; safe twice.
void ReleaseShowAssets();

// What the device can draw now.
Capabilities CurrentCapabilities();

// Where one command's time went, when asked for: the device is made to
// finish before and after each command, so each is timed alone.
struct CommandCost {
    Command command;       // as run (after SkipHiddenWork)
    double wallMs, cpuMs;  // wall clock and the process's CPU time
};

// Uploads the frame constants, passes the list through SkipHiddenWork (in
// place: list is left as it was run) and runs what is left in order. With
// costs, each command is also timed. Allocates nothing without costs.
void RunCommands(CommandList& list, const DemoFrame& frame, std::vector<CommandCost>* costs = nullptr);
