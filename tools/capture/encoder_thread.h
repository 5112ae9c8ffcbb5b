// The encoder thread: frames handed over by the render thread are written
// out (to the ffmpeg pipe or as PNG files) on a thread of their own, so that
// drawing the next frame overlaps writing the last one.
//
// A fixed ring of frame buffers travels between the two threads: the render
// thread takes an empty one (TakeEmptyFrame), fills it and hands it over
// (QueueFrame); the encoder thread writes it and gives it back. The render
// thread waits only when every buffer is still queued, that is when the
// encoder has fallen a whole ring behind. Start/Finish on the render thread;
// the writer runs on the encoder thread and owns what it writes to until
// FinishEncoderThread returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One frame on its way: its number and its RGBA rows, top row first.
struct QueuedFrame {
    int64_t number = 0;
    std::vector<uint8_t> rgba;
};

// Writes one frame; false stops the thread (the render thread then sees failed).
using FrameWriter = std::function<bool(const QueuedFrame& frame)>;

struct EncoderThread {
    std::mutex lock;                    // guards everything below but `thread`
    std::condition_variable changed;    // signalled at every move of a buffer and at the end
    std::deque<QueuedFrame> empty;      // buffers free to fill
    std::deque<QueuedFrame> queued;     // filled, in frame order, waiting to be written
    bool closing = false;               // no more frames will be queued
    bool failed = false;                // a write failed; later frames are dropped
    int64_t written = 0;                // frames written so far
    FrameWriter writer;
    std::thread thread;                 // running between Start and Finish
};

// Starts the thread with `buffers` frame buffers of frameBytes each. The
// thread blocks the stop signals (SIGINT, SIGTERM, SIGHUP), so that the render thread takes them.
void StartEncoderThread(EncoderThread* encoder, size_t buffers, size_t frameBytes,
                        FrameWriter writer);
// An empty buffer of frameBytes to fill; waits while all are queued. False
// (and nothing taken) once the writer has failed.
bool TakeEmptyFrame(EncoderThread* encoder, QueuedFrame* frame);
// Hands a filled buffer to the thread; frames are written in the order queued.
void QueueFrame(EncoderThread* encoder, QueuedFrame&& frame);
// Lets the thread write what is queued and waits for it; true when every
// write succeeded. Safe when the thread never started.
bool FinishEncoderThread(EncoderThread* encoder);
