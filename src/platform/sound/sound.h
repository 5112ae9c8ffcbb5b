// platform/sound: MP3 streams played on one output, with the level, the
// spectrum and the position of what is being heard.
//
// Order of a run: SelectOutput (optional, before Init) -> Init ->
// StreamCreateFile -> ChannelPlay -> per frame Update, ChannelGetLevel,
// ChannelGetFFT2048, ChannelGetPosition -> ChannelStop -> Free. At any time
// after StreamCreateFile, ChannelSetPosition moves the stream and
// ChannelPause holds it where it is heard.
// Every call here is made from the program's one thread. Each stream decodes
// on a thread of its own into a buffer a second and a half ahead; the output
// takes its samples from there, so no call here waits on decoding (the pull
// sink excepted, see below).
//
// Two outputs sit behind this one interface:
//   audioDevice - the system's default output through SDL2, driven by the
//                 device's own thread at real-time pace;
//   pullSink    - no device: the caller moves a virtual clock forward by
//                 pulling samples (PullSamples, AdvanceTo). The pulled samples
//                 are what is heard. Not real time: a pull waits for the
//                 decoder instead of playing a gap, so its output is exact.
//
// Every stream is 44100 Hz stereo; files of other rates or mono files are
// converted on decoding. Positions count bytes of 16-bit stereo data, 4 per
// sample frame, as the stream would have if it were decoded to 16 bits.
//
// Failures are quiet: Init fails when there is no output device, a file that
// is missing or holds no MP3 audio gives stream 0, and every call with stream
// 0, or after a failed Init, does nothing and returns false, −1 or 0.
#pragma once

#include <cstdint>

namespace sound {

using Stream = uint32_t;  // 0: no stream

enum class Output { audioDevice, pullSink };

constexpr uint32_t sampleRate = 44100;  // of every stream and of the output
constexpr int fftSize = 2048;           // samples per spectrum; fftSize / 2 magnitudes

// Chooses the output of the next Init; audioDevice until changed.
void SelectOutput(Output output);

// Opens the output at rate samples per second (44100 is the only rate mixed).
// device −1 is the default device, 1 and up the system's devices in order.
// window is accepted for the caller's symmetry and not used. False when the
// output cannot be opened, or when already initialised.
bool Init(int device, uint32_t rate, uint32_t flags, const void* window);
// Closes the output and frees every stream; harmless when not initialised.
void Free();

// Opens the MP3 file at path and starts decoding it ahead on the stream's
// own thread. 0 when the path is no plain file (missing, a folder, a pipe, a
// device), when the file is empty or holds no MP3 frame, or when not
// initialised.
Stream StreamCreateFile(const char* path);
void StreamFree(Stream stream);

// Starts playing; with restart, from the beginning of the stream.
bool ChannelPlay(Stream stream, bool restart);
// Stops playing; a later ChannelPlay without restart goes on from here.
bool ChannelStop(Stream stream);
// Stops playing at the sample being heard; a later ChannelPlay without
// restart goes on from exactly there. While paused, the level and the
// spectrum still read the samples before that position (unlike after
// ChannelStop), so they stay what they were at the pause.
bool ChannelPause(Stream stream);
// Moves the stream to bytes (16-bit stereo counting, see above), clamped to
// the stream's length; playing, paused or stopped stays so. Decoding
// restarts from the MP3 frame at or before the position; the samples of the
// last 0.18 s before it are decoded at once, so the position, the level and
// the spectrum read the new place from this call on. Takes a millisecond
// or two on the calling thread. False on failure (no stream, bytes < 0).
bool ChannelSetPosition(Stream stream, int64_t bytes);
// Volume 0 (silent) to 1 (full); reached over 10 ms without a step, so
// changes never click. Values outside 0..1 are clamped; NaN is refused.
bool ChannelSetVolume(Stream stream, float volume);
bool ChannelIsPlaying(Stream stream);

// Wakes the decoders so that they fill their buffers now. length is unused.
bool Update(uint32_t length);

// RMS of the last seconds (at most 0.13) of what is being heard, channels
// mixed to mono, before the volume is applied. False when the stream is
// neither playing nor paused.
bool ChannelGetLevel(Stream stream, float seconds, float* level);
// The magnitudes of a fftSize-sample FFT of what is being heard, channels
// mixed, before the volume: fftSize / 2 floats into bins. Window and scale
// are in analysis.cpp: a full-scale sine gives a peak of about 1. False (bins
// untouched) when the stream is neither playing nor paused.
bool ChannelGetFFT2048(Stream stream, float* bins);

// Bytes of the stream heard so far (see above); −1 on failure.
int64_t ChannelGetPosition(Stream stream);
// bytes as seconds of the stream; −1 on failure.
double ChannelBytes2Seconds(Stream stream, int64_t bytes);

// Seconds from the last ChannelPlay to the first block of the stream's
// samples handed to the output; −1 before that or on failure.
double ChannelGetStartDelay(Stream stream);

// Pull sink only (false otherwise): renders the next frames sample frames
// (interleaved stereo floats into out, or dropped when out is null) and
// counts them as heard.
bool PullSamples(float* out, uint32_t frames);
// Pull sink only: pulls and drops samples until the sink's clock, which
// starts at 0 at Init, reaches seconds. Never moves backwards.
bool AdvanceTo(double seconds);

}  // namespace sound
