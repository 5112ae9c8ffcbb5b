// The soundtrack's calls into the sound layer, with the arguments the show
// has always passed. Results are not tested: see soundtrack.h.

#include "audio/soundtrack.h"

#include <string>

#include "platform/os/os.h"

namespace {
constexpr char kSoundtrackPath[] = "Data/ferrowind.mp3";
}  // namespace

sound::Stream soundtrackStream = 0;

void StartAudio(os::Window* window) {
    sound::Init(-1, 44100, 0, window);  // the default output device
}

void OpenSoundtrack() {
    soundtrackStream = sound::StreamCreateFile(kSoundtrackPath);
    if (soundtrackStream == 0)
        os::OutputDebugString((std::string("soundtrack ") + kSoundtrackPath +
                               " cannot be played: the show runs silent\n").c_str());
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
