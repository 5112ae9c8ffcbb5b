// The offscreen session: the whole program run without a display or a sound
// card, for the tests, the benchmarks and the capture tool. Its own start-up
// and frame loop run on the offscreen window backend, its music on the
// sound layer's pull sink, and any moment of the show can be drawn and read
// back.
//
// Order: StartSession (the whole start-up, loading screen included) ->
// PullSoundTo / DrawShowFrame (or RunPassAt) / ReadPicture per frame ->
// EndSession. The clock is virtual: nothing here waits for real time.
// Program thread only; one session at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How to start. A zeroed record starts the program as it starts for a user
// who cannot be shown the setup dialog: its defaults, 1280 x 720 full screen.
struct SessionStart {
    int32_t width;           // pixels, chosen in the setup dialog (windowed); 0: defaults
    int32_t height;          // pixels, chosen with width; 0: defaults
    uint32_t startTick;      // the virtual tick count during start-up; the clock starts here
    bool keepLoadingFrames;  // copy each start-up present into session.loadingFrames
    bool audioDevice;        // play on the audio device instead of the pull sink
};

// The running session. Written by the functions below; read by their callers.
struct OffscreenSession {
    int32_t width = 0, height = 0;       // of the picture, as the program took it
    int64_t presents = 0;                // presents seen so far (start-up included)
    bool keepLoadingFrames = false;      // copy each start-up present into loadingFrames
    std::vector<std::vector<uint8_t>> loadingFrames;  // RGBA, in presenting order
    int64_t samplesPulled = 0;           // sample frames taken from the pull sink
    bool started = false;                // StartUp succeeded; EndSession shuts it down
};

extern OffscreenSession session;

// Called at every present of the session, start-up's included, after it is
// counted and kept: for a test that watches what start-up has done by each
// loading frame. Set before StartSession; EndSession clears it. Null: none.
extern void (*onSessionPresent)();

// Starts the program. False with a reason when it cannot start; the
// platform is then shut down again.
bool StartSession(const SessionStart& start, std::string* error);
// Takes the sound up to sample frame `sample` of the show from the pull
// sink, appending it to out (interleaved stereo floats) or dropping it when
// out is null. Never moves backwards.
void PullSoundTo(int64_t sample, std::vector<float>* out);
// One frame of the program's loop at ms after the show's start: true when a
// frame was presented, false when the loop has ended (the show is over).
bool DrawShowFrame(int64_t ms);
// Sets the clock to ms after the show's start and runs exactly one pass of
// the frame loop (one message, or else one frame); RunPass's result.
bool RunPassAt(uint32_t ms);
// The back buffer as last presented: RGBA8 rows, top row first.
bool ReadPicture(std::vector<uint8_t>* rgba);
// Shuts the program down (when it started) and the platform; safe twice.
void EndSession();
