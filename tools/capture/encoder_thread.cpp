// The encoder thread and its ring of frame buffers (std::thread, one mutex,
// one condition variable).

#include "encoder_thread.h"

#include <signal.h>

namespace {

void WriteQueuedFrames(EncoderThread* encoder) {
    std::unique_lock<std::mutex> hold(encoder->lock);
    while (true) {
        // Closing alone does not end the thread: the queue is checked first, so frames queued
        // before the close are still handled.
        encoder->changed.wait(hold, [&] { return !encoder->queued.empty() || encoder->closing; });
        if (encoder->queued.empty()) return;  // closing, and all written
        QueuedFrame frame = std::move(encoder->queued.front());
        encoder->queued.pop_front();
        // After a failure the remaining frames are taken off the queue unwritten, so that the
        // queue still drains and the thread can end.
        const bool skip = encoder->failed;
        // The write runs without the lock, so the render thread can take and queue other buffers
        // meanwhile. The frame was moved out of the queue and belongs to this thread alone.
        hold.unlock();
        const bool ok = skip || encoder->writer(frame);
        hold.lock();
        if (!ok) encoder->failed = true;
        if (ok && !skip) encoder->written += 1;
        encoder->empty.push_back(std::move(frame));
        encoder->changed.notify_all();
    }
}

}  // namespace

void StartEncoderThread(EncoderThread* encoder, size_t buffers, size_t frameBytes,
                        FrameWriter writer) {
    for (size_t i = 0; i < buffers; ++i) {
        encoder->empty.emplace_back();
        encoder->empty.back().rgba.resize(frameBytes);
    }
    // Set before the thread exists, since the thread calls it without holding the lock.
    encoder->writer = std::move(writer);
    // The new thread starts with the signal mask of this one: block the stop
    // signals for it, so that they reach the render thread's loop.
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    encoder->thread = std::thread(WriteQueuedFrames, encoder);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool TakeEmptyFrame(EncoderThread* encoder, QueuedFrame* frame) {
    std::unique_lock<std::mutex> hold(encoder->lock);
    // A failure also ends the wait, and it wins even when a buffer is free.
    encoder->changed.wait(hold, [&] { return !encoder->empty.empty() || encoder->failed; });
    if (encoder->failed) return false;
    *frame = std::move(encoder->empty.front());
    encoder->empty.pop_front();
    return true;
}

void QueueFrame(EncoderThread* encoder, QueuedFrame&& frame) {
    std::lock_guard<std::mutex> hold(encoder->lock);
    encoder->queued.push_back(std::move(frame));
    encoder->changed.notify_all();
}

bool FinishEncoderThread(EncoderThread* encoder) {
    {
        std::lock_guard<std::mutex> hold(encoder->lock);
        encoder->closing = true;
        encoder->changed.notify_all();
    }
    // The lock is released before the join: the thread needs it to drain the queue, and holding it
    // here would deadlock.
    if (encoder->thread.joinable()) encoder->thread.join();
    std::lock_guard<std::mutex> hold(encoder->lock);
    return !encoder->failed;
}
