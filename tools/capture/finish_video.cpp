// The one tail of a video capture: encode, join, mux, check, commit, report.

#include "finish_video.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "checked_output.h"
#include "encoder_arguments.h"
#include "ffmpeg.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

// One pass of the tail toward target; false with the reason in *why.
bool WriteOnce(const CaptureOptions& options, const VideoPieces& pieces, const fs::path& work,
               const fs::path& writing, const fs::path& target, int stopBefore, std::string* why) {
    // Pieces already encoded are muxed straight from their first video and first sound; otherwise
    // both paths are replaced by the joined files in work.
    fs::path video = pieces.videos.at(0), wav = pieces.wavs.at(0);
    if (!pieces.encoded) {
        std::error_code error;
        fs::create_directories(work, error);
        const fs::path videoList = work / "video.txt", wavList = work / "sound.txt";
        video = work / "video.mp4";
        wav = work / "sound.wav";
        Arguments encode = ConcatInput(videoList);
        const Arguments output = H264Output(options, video);
        encode.insert(encode.end(), output.begin(), output.end());
        *why = "ffmpeg could not join the parts";
        if (!WriteConcatList(videoList, pieces.videos, pieces.lengthsUs) ||
            !WriteConcatList(wavList, pieces.wavs) || !RunFfmpeg(encode) ||
            !RunFfmpeg(JoinWavArguments(wavList, wav)))
            return false;
    }
    *why = "ffmpeg could not mux it";
    // The order matters: the check sees the finished mux under its temporary name, and target is
    // touched only by the commit, once the check has passed.
    return RunFfmpeg(MuxArguments(options, video, wav, writing)) &&
           CheckMedia(writing, pieces.frames, pieces.samples, why) &&
           CommitUnlessStopped(writing, target, stopBefore, why);
}

}  // namespace

fs::path FinishVideo(const CaptureOptions& options, const VideoPieces& pieces, const fs::path& work,
                     const fs::path& out, OnStop onStop) {
    std::error_code error;
    fs::path written;
    // Toward out, and once more toward the partial name when a stop came
    // during the first pass.
    for (int pass = 0; pass < 2 && written.empty(); ++pass) {
        // The stop state at the start of the pass picks the target and goes along to the commit.
        // In a pass that begins after a stop, RunFfmpeg no longer abandons its child, so the
        // partial video can be completed.
        const int stopBefore = StopSignal();
        if (stopBefore != 0 && onStop == OnStop::nothing) break;
        const fs::path target = stopBefore != 0 ? PartialName(out) : out;
        const fs::path writing = WritingName(target);
        std::string why;
        const bool ok = WriteOnce(options, pieces, work, writing, target, stopBefore, &why);
        // Removed after either result, so a failed or stopped pass leaves no half-written file
        // behind.
        fs::remove(writing, error);
        if (ok) {
            written = target;
            break;
        }
        // Only a stop that came during this pass earns another one. A failure without a stop, or
        // in a pass begun after one, is reported and ends the loop.
        if (StopSignal() != 0 && stopBefore == 0) continue;  // stopped here: the next pass decides
        std::fprintf(stderr, "brevantis-capture: the video could not be written to %s (%s); %s\n",
                     target.c_str(), why.c_str(),
                     fs::exists(target, error) ? "the file there is unchanged" : "nothing was written");
        break;
    }
    // Reached on every way out of the loop, so the joined files go even when nothing was written.
    // An empty work path means there is no folder to remove.
    if (!work.empty()) fs::remove_all(work, error);
    return written;
}
