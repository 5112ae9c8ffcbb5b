// The soundtrack's calls into the sound layer, with the arguments the show
// has always passed. A failure changes nothing for the show (see
// soundtrack.h); the two that leave it silent reach the debug output.

#include "audio/soundtrack.h"

#include "platform/os/os.h"

sound::Stream soundtrackStream = 0;

namespace {

bool audioStarted = false;  // StartAudio opened the output

}  // namespace

void StartAudio(os::Window* window) {
    audioStarted = sound::Init(-1, 44100, 0, window);  // the default output device
    if (!audioStarted) os::OutputDebugString("sound: no audio output; the show runs silently\n");
}

void OpenSoundtrack() {
    soundtrackStream = sound::StreamCreateFile("Data/ferrowind.mp3");
    if (soundtrackStream == 0 && audioStarted)
        os::OutputDebugString(
            "sound: Data/ferrowind.mp3 is missing or no MP3; the show runs silently\n");
}

void PlaySoundtrack() {
    sound::ChannelPlay(soundtrackStream, true);  // from the beginning
}

void SetSoundtrackVolume(float volume) {
    sound::ChannelSetVolume(soundtrackStream, volume);
}

void StopSoundtrack() {
    sound::ChannelStop(soundtrackStream);  // the stream is freed with the process
}

float GetSoundtrackSeconds() {
    const int64_t bytes = sound::ChannelGetPosition(soundtrackStream);
    return float(sound::ChannelBytes2Seconds(soundtrackStream, bytes));
}
