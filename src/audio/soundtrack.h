// The soundtrack: "Data/ferrowind.mp3", opened at start-up, played once from
// its start, faded by the shell at the close and stopped at shutdown.
//
// Order: StartAudio (after the window exists) -> OpenSoundtrack ->
// PlaySoundtrack (right before the demo clock starts) -> SetSoundtrackVolume
// every frame -> StopSoundtrack at shutdown. Program thread only; the sound
// layer decodes and plays on threads of its own. No failure is reported: a
// missing device or file leaves soundtrackStream at 0, every later call then
// does nothing, and the show runs silently with its normal timing.
#pragma once

#include "platform/sound/sound.h"

namespace os {
struct Window;
}

// The open soundtrack; 0 when opening failed. Written by OpenSoundtrack.
extern sound::Stream soundtrackStream;

void StartAudio(os::Window* window);
void OpenSoundtrack();
void PlaySoundtrack();
void SetSoundtrackVolume(float volume);  // 0 silent .. 1 full
void StopSoundtrack();
// The playback position in seconds; only the development overlay shows it.
float GetSoundtrackSeconds();
