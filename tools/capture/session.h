// The program itself, run for the capture: its own start-up and frame loop
// on the offscreen backend, its music on the sound layer's pull sink.
//
// Order: StartSession (the whole start-up, loading screen included) ->
// PullSoundTo / DrawShowFrame / ReadPicture per frame -> EndSession. The
// clock is virtual: nothing here waits for real time. Program thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CaptureSession {
    int32_t width = 0, height = 0;       // of the picture, as the setup dialog chose it
    int64_t presents = 0;                // presents seen so far (start-up included)
    bool keepLoadingFrames = false;      // copy each start-up present into loadingFrames
    std::vector<std::vector<uint8_t>> loadingFrames;  // RGBA, in presenting order
    int64_t samplesPulled = 0;           // sample frames taken from the pull sink
    bool started = false;                // StartUp succeeded; EndSession shuts it down
};

extern CaptureSession session;

// Starts the program at width x height, chosen in its setup dialog as a user
// would (windowed). False with a reason when it cannot start.
bool StartSession(int32_t width, int32_t height, bool keepLoadingFrames, std::string* error);
// Takes the sound up to sample frame `sample` of the show from the pull
// sink, appending it to out (interleaved stereo floats) or dropping it when
// out is null. Never moves backwards.
void PullSoundTo(int64_t sample, std::vector<float>* out);
// One frame of the program's loop at ms after the show's start: true when a
// frame was presented, false when the loop has ended (the show is over).
bool DrawShowFrame(int64_t ms);
// The back buffer as last presented: RGBA8 rows, top row first.
bool ReadPicture(std::vector<uint8_t>* rgba);
void EndSession();
