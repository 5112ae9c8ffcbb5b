// brevantis-capture: the show rendered to a video file, deterministically.
//
// main parses the options, finds the program's files, starts the program
// (app/offscreen_session.h) and runs one of three jobs: the loading
// screen's frames, single moments as PNG, or a part of the show (all of it
// by default) as an MP4.
// For the video, each frame's sound is pulled up to the frame's moment before
// the frame is drawn, so the spectrum the picture reacts to is the sound
// heard at that moment, and the program's closing fade is in what is
// written (the pull sink hands out samples after the volume). Frames are
// read back one frame late (frame_readback.h) and written by the encoder
// thread (encoder_thread.h) to an ffmpeg encoder through a pipe, the sound
// to a WAV next to the output; a second ffmpeg run muxes them into the MP4.
// With --subframes above 1, a frame's renders are each read back at once,
// added up in linear light and their average handed to the encoder thread
// (motion_blur.h); the sound is still pulled once a frame.
// Without ffmpeg, the frames are written as PNG files with the WAV beside
// them. With --jobs-part, the frames go to a lossless part and the WAV
// stays beside it; with --jobs, copies of this tool write the parts
// (jobs.h). --part I/N draws such a part of a farm capture and puts it in
// one file with its manifest; --join encodes those parts (parts.h).
//
// Every file is written under a hidden name beside its target, checked
// (a video by ffprobe reading it whole: its frames and its sound's length)
// and only then renamed over the target (checked_output.h).
//
// Ctrl-C (SIGINT), SIGTERM or SIGHUP sets a flag (stop_signals.h) that the
// loops read after each frame; the frames drawn are then finished into a
// playable file beside the target, NAME.partial.EXT (the target itself is
// left as it was), but the run is reported as interrupted and ends with
// 128 + the signal's number (130 for Ctrl-C, 143 for SIGTERM, 129 for
// SIGHUP), as a shell reports a command the signal ended. A signal during
// the tail (finish_video.h) ends its step, and the tail writes the partial
// file instead. Later signals change nothing more. The program runs on the
// main thread, which also starts every child (child_process.h); the
// encoder thread only writes frames.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/offscreen_session.h"
#include "app/clock.h"
#include "audio/soundtrack.h"
#include "checked_output.h"
#include "child_process.h"
#include "encoder_arguments.h"
#include "encoder_thread.h"
#include "ffmpeg.h"
#include "finish_video.h"
#include "frame_readback.h"
#include "frame_times.h"
#include "image_files.h"
#include "jobs.h"
#include "motion_blur.h"
#include "options.h"
#include "parts.h"
#include "platform/gpu/gl.h"
#include "progress.h"
#include "show_files.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStartTick = 1000;  // the virtual tick count during start-up

void Fail(const std::string& message) {
    std::fprintf(stderr, "brevantis-capture: %s\n", message.c_str());
}

bool MakeDirectory(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (fs::is_directory(dir, error)) return true;
    Fail("cannot make the directory " + dir.string());
    return false;
}

// The program reads Shaders/ and Data/ from its working directory; the build
// stages them next to the programs.
bool FindProgramFiles() {
    std::error_code error;
    if (fs::is_directory("Shaders", error) && fs::is_directory("Data", error)) return true;
    const fs::path self = ThisProgram();
    if (!self.empty() && fs::is_directory(self.parent_path() / "Shaders", error)) {
        fs::current_path(self.parent_path(), error);
        if (!error) return true;
    }
    Fail("Shaders/ and Data/ are neither in the working directory nor next to this program");
    return false;
}

std::string Numbered(const char* pattern, int64_t value) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, (long long)value);
    return name;
}

bool WriteLoadingFrames(const fs::path& dir) {
    static const int kProgress[6] = {0, 10, 20, 80, 90, 100};
    if (session.loadingFrames.size() != 6)
        Fail("the start-up presented " + std::to_string(session.loadingFrames.size()) +
             " loading frames, not 6");
    bool ok = true;
    for (size_t i = 0; i < session.loadingFrames.size() && i < 6; ++i) {
        const fs::path path = dir / Numbered("loading-%03lld.png", kProgress[i]);
        std::string why;
        if (!WritePng(path, session.loadingFrames[i], session.width, session.height, &why)) {
            Fail("cannot write " + path.string() + ": " + why);
            ok = false;
        }
    }
    return ok;
}

Shutter ShutterOf(const CaptureOptions& options) {
    return {options.subframes, options.shutterDegrees};
}

bool WriteMoments(const CaptureOptions& options, const fs::path& dir) {
    bool ok = true;
    std::vector<uint8_t> rgba;
    const FrameRate rate{options.rateNumerator, options.rateDenominator};
    const Shutter shutter = ShutterOf(options);
    LinearSum sum;
    for (const int64_t ms : options.atMs) {
        if (StopSignal()) break;
        const fs::path path = dir / Numbered("at-%06lld.png", ms);
        // The program would draw a moment past the end as its last frame,
        // and only the first such moment: none is drawn.
        if (ms > int64_t(showLengthMs)) {
            Fail(path.filename().string() + ": past the show's end (" +
                 std::to_string(showLengthMs / 1000) + " s), not drawn");
            ok = false;
            continue;
        }
        PullSoundTo(ms * 44100 / 1000, nullptr);
        const std::vector<Subframe> subframes = MomentSubframes(rate, ms, shutter, showLengthMs);
        if (!DrawShowFrame(ms)) {
            Fail(path.filename().string() + ": past the show's end, not drawn");
            ok = false;
            continue;
        }
        std::string why = "cannot read the picture back";
        bool read = ReadPicture(&rgba);
        if (read && shutter.subframes > 1) {
            ClearSum(&sum, size_t(session.width) * size_t(session.height));
            AddPicture(&sum, rgba, subframes[0].weight);
            for (size_t k = 1; k < subframes.size() && read; ++k) {
                read = DrawShowFrame(subframes[k].ms) && ReadPicture(&rgba);
                AddPicture(&sum, rgba, subframes[k].weight);
            }
            AveragePicture(sum, &rgba);
        }
        if (StopSignal()) break;  // from the stop on, nothing is written
        if (!read || !WritePng(path, rgba, session.width, session.height, &why)) {
            Fail("cannot write " + path.string() + ": " + why);
            ok = false;
        }
    }
    return ok;
}

// Where the frames of a video go: ffmpeg's encoder, or PNG files. Written
// by the encoder thread between its start and finish.
struct FrameSink {
    FfmpegPipe encoder;      // running when ffmpeg is used
    fs::path framesDir;      // the PNG directory otherwise
    std::string failure;     // why the first frame that failed did; read after the finish
};

bool PutFrame(FrameSink* sink, const QueuedFrame& frame) {
    if (sink->encoder.pid > 0) {
        if (WriteToFfmpeg(&sink->encoder, frame.rgba.data(), frame.rgba.size())) return true;
        if (sink->failure.empty()) sink->failure = "the video encoder stopped taking frames";
        return false;
    }
    const fs::path path = sink->framesDir / Numbered("frame-%06lld.png", frame.number);
    std::string why;
    if (WritePng(path, frame.rgba, session.width, session.height, &why)) return true;
    if (sink->failure.empty()) sink->failure = "cannot write " + path.string() + ": " + why;
    return false;
}

// Hands the older (or the newest) copy in flight, if there is one, to the
// encoder thread. False when it cannot be read or the encoder has failed.
bool HandOver(FrameReadback* readback, Copy which, EncoderThread* encoder) {
    if (!HasCopy(*readback, which)) return true;
    QueuedFrame frame;
    if (!TakeEmptyFrame(encoder, &frame)) return false;
    if (!ReadCopy(readback, which, &frame.number, &frame.rgba)) return false;
    QueueFrame(encoder, std::move(frame));
    return true;
}

enum class Drawn { done, pastEnd, unreadable };

// Draws frame n's subframes, each read back at once, into *sum; picture
// holds the last one read.
Drawn DrawBlurredFrame(const FrameRate& rate, int64_t n, const Shutter& shutter, LinearSum* sum,
                       std::vector<uint8_t>* picture) {
    ClearSum(sum, size_t(session.width) * size_t(session.height));
    for (const Subframe& subframe : FrameSubframes(rate, n, shutter, showLengthMs)) {
        if (!DrawShowFrame(subframe.ms)) return Drawn::pastEnd;
        if (!ReadPicture(picture)) return Drawn::unreadable;
        AddPicture(sum, *picture, subframe.weight);
    }
    // The sound up to the next frame plays at this frame's volume, as
    // without blur: the later renders set the closing fade's volume of theirs.
    SetSoundtrackVolume(ClosingVolume(uint32_t(FrameMs(rate, n))));
    return Drawn::done;
}

// Hands the average of *sum to the encoder thread as frame n; false when
// the encoder has failed.
bool HandOverAverage(const LinearSum& sum, int64_t n, EncoderThread* encoder) {
    QueuedFrame frame;
    if (!TakeEmptyFrame(encoder, &frame)) return false;
    AveragePicture(sum, &frame.rgba);
    frame.number = n;
    QueueFrame(encoder, std::move(frame));
    return true;
}

// Frame buffers between the render and the encoder thread: one being
// written, one waiting, one being filled.
constexpr size_t kFrameBuffers = 3;

// Writes the frames of range as a video; *written is what holds it (the
// MP4, the lossless part's video at partPrefix.nut when one is given, or
// the PNG frames directory without ffmpeg).
bool WriteVideo(const CaptureOptions& options, const FrameRange& range, const std::string& partPrefix,
                const fs::path& out, fs::path* written) {
    const FrameRate rate{options.rateNumerator, options.rateDenominator};
    const auto [first, end] = range;
    if (first >= end) {
        Fail("no frame of the show lies in that range");
        return false;
    }

    const bool useFfmpeg = FfmpegAvailable();
    const bool part = !partPrefix.empty();
    if (part && !useFfmpeg) {
        Fail("--part needs the ffmpeg program (Debian package ffmpeg)");
        return false;
    }
    const fs::path video = part ? fs::path(partPrefix + ".nut")
                                : out.parent_path() / ("." + out.filename().string() + ".video.mp4");
    fs::path wavPath = part ? fs::path(partPrefix + ".wav")
                            : out.parent_path() / ("." + out.filename().string() + ".wav");
    FrameSink sink;
    if (useFfmpeg) {
        if (!MakeDirectory(video.parent_path())) return false;
        Arguments arguments = RawFramesInput(options);
        const Arguments output = part ? PartOutput(video) : H264Output(options, video);
        arguments.insert(arguments.end(), output.begin(), output.end());
        if (!StartFfmpeg(arguments, &sink.encoder)) {
            Fail("cannot start ffmpeg");
            return false;
        }
    } else {
        sink.framesDir = out.parent_path() / (out.stem().string() + "-frames");
        wavPath = sink.framesDir / "audio.wav";
        Fail("the ffmpeg program was not found (Debian package ffmpeg): writing PNG frames "
             "and a WAV to " + sink.framesDir.string() + "/ instead");
        if (!MakeDirectory(sink.framesDir)) return false;
    }
    WavFile wav;
    if (!OpenWav(&wav, wavPath)) Fail("cannot write " + wavPath.string() + ": no sound");

    // The frames before the range are not drawn (the show keeps no state
    // between frames), but its volume follows them as the loop would set it.
    for (int64_t n = 0; n < first; ++n) {
        PullSoundTo(ShowSample(rate, n, showLengthMs), nullptr);
        SetSoundtrackVolume(ClosingVolume(uint32_t(FrameMs(rate, n))));
    }
    PullSoundTo(ShowSample(rate, first, showLengthMs), nullptr);

    FrameReadback readback;
    const bool readbackMade = CreateFrameReadback(&readback);
    if (!readbackMade) Fail("cannot make the read-back textures");
    EncoderThread encoder;
    StartEncoderThread(&encoder, kFrameBuffers, size_t(session.width) * size_t(session.height) * 4,
                       [&sink](const QueuedFrame& frame) { return PutFrame(&sink, frame); });

    const Shutter shutter = ShutterOf(options);
    LinearSum sum;                 // with motion blur: the frame's renders added up
    std::vector<uint8_t> picture;  // each render read back
    Progress progress;
    StartProgress(&progress, end - first);
    std::vector<float> sound;
    bool failed = !readbackMade;
    int64_t n = first;
    for (; n < end && !StopSignal() && !failed; ++n) {
        sound.clear();
        PullSoundTo(ShowSample(rate, n, showLengthMs), &sound);
        AppendWav(&wav, sound.data(), sound.size() / 2);
        if (shutter.subframes > 1) {
            const Drawn drawn = DrawBlurredFrame(rate, n, shutter, &sum, &picture);
            if (drawn == Drawn::pastEnd) break;
            if (drawn == Drawn::unreadable || !HandOverAverage(sum, n, &encoder)) {
                Fail("writing frame " + std::to_string(n) + " failed");
                failed = true;
                break;
            }
            StepProgress(&progress);
            continue;
        }
        if (!DrawShowFrame(FrameMs(rate, n))) break;
        // This frame's copy starts; the one before it is read and handed on.
        if (!CopyPresentedFrame(&readback, n) ||
            !HandOver(&readback, Copy::older, &encoder)) {
            Fail("writing frame " + std::to_string(n) + " failed");
            failed = true;
            break;
        }
        StepProgress(&progress);
    }
    if (!failed && !HandOver(&readback, Copy::newest, &encoder)) {
        Fail("writing frame " + std::to_string(n - 1) + " failed");
        failed = true;
    }
    if (!FinishEncoderThread(&encoder) && !failed) {
        Fail("writing the frames failed" + (sink.failure.empty() ? "" : ": " + sink.failure));
        failed = true;
    }
    ReleaseFrameReadback(&readback);
    // The sound of the last frame, up to the moment the next would be shown.
    sound.clear();
    PullSoundTo(ShowSample(rate, n, showLengthMs), &sound);
    AppendWav(&wav, sound.data(), sound.size() / 2);
    FinishProgress(&progress);
    if (StopSignal())
        Fail(std::string("interrupted by ") + StopSignalName(StopSignal()) + " after " +
             std::to_string(n - first) + " of " + std::to_string(end - first) +
             (part && options.partIndex > 0 ? " frames: the part is not kept"
                                            : " frames: finishing the file with the frames drawn"));

    const bool wavOk = CloseWav(&wav);
    if (!useFfmpeg) {
        *written = sink.framesDir;
        return !failed && wavOk;
    }
    const int64_t drawn = n - first;
    const bool videoOk = FinishFfmpeg(&sink.encoder) && drawn > 0 && !failed;
    std::error_code error;
    if (!videoOk) {
        // Nothing playable came of it: the hidden parts go too.
        fs::remove(video, error);
        fs::remove(wavPath, error);
        Fail(drawn > 0 ? "the video encoder failed; nothing was written"
                       : "no frame was drawn; nothing was written");
        return false;
    }
    if (part) {
        *written = video;
        return wavOk;
    }
    VideoPieces pieces;
    pieces.videos = {video};
    pieces.wavs = {wavPath};
    pieces.encoded = true;
    pieces.frames = drawn;
    pieces.samples = ShowSample(rate, n, showLengthMs) - ShowSample(rate, first, showLengthMs);
    if (!wavOk) Fail("the video could not be written to " + out.string() +
                     " (cannot write the sound); " +
                     (fs::exists(out, error) ? "the file there is unchanged" : "nothing was written"));
    *written = wavOk ? FinishVideo(options, pieces, fs::path(), out, OnStop::partial) : fs::path();
    fs::remove(video, error);
    fs::remove(wavPath, error);
    return !written->empty();
}

// --part I/N: the part drawn, unless it is there already and checks out.
bool WriteFarmPart(const CaptureOptions& options, const fs::path& out, fs::path* written) {
    const PartPlan plan = PlanPart(options, out);
    const std::string name = PartName(plan.index, plan.count);
    if (plan.range.first >= plan.range.end) {
        Fail(name + " holds no frame: the range is shorter than " + std::to_string(plan.count) +
             " frames");
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const Manifest manifest =
        PartManifest(options, renderer ? renderer : "unknown", plan.index, plan.count, plan.range);
    if (PartIsDone(plan, manifest)) {
        Fail(name + " is already in " + plan.file.string() + " and reads back whole: not drawn again");
        *written = plan.file;
        return true;
    }
    if (!MakeDirectory(plan.file.parent_path())) return false;
    // A manifest left by another capture no longer stands for what is there.
    std::error_code error;
    fs::remove(plan.manifest, error);
    fs::path drawn;
    if (!WriteVideo(options, plan.range, plan.drawing.string(), out, &drawn) || StopSignal()) {
        RemoveDrawing(plan);
        return false;
    }
    std::string why;
    if (!FinishPart(plan, manifest, &why)) {
        if (!StopSignal()) Fail(name + " could not be written to " + plan.file.string() + " (" + why + ")");
        return false;
    }
    *written = plan.file;
    return true;
}

// Checks made before the start-up, refused as bad options (status 2): a
// video's --out must name an MP4 file in a folder that can be written to.
bool CheckVideoTarget(const fs::path& out, std::string* error) {
    std::string extension = out.extension().string();
    for (char& c : extension) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    std::error_code failed;
    if (out.filename().empty() || fs::is_directory(out, failed)) {
        *error = "--out " + out.string() + " names a folder; give it a file name ending in .mp4";
        return false;
    }
    if (extension != ".mp4" && extension != ".m4v" && extension != ".mov") {
        *error = "--out " + out.string() + ": the video is written as MP4; give a name ending in .mp4";
        return false;
    }
    // The hidden files beside it are named after it: the longest,
    // .STEM.partial.writing-PID.EXT, is 25 characters longer.
    constexpr size_t kLongestName = 255 - 25;
    if (out.filename().string().size() > kLongestName) {
        *error = "--out " + out.string() + ": its file name is " +
                 std::to_string(out.filename().string().size()) + " characters long; at most " +
                 std::to_string(kLongestName) + " are taken (the hidden files beside it add to it)";
        return false;
    }
    const fs::path dir = out.parent_path();
    fs::create_directories(dir, failed);
    if (!fs::is_directory(dir, failed)) {
        *error = "--out " + out.string() + ": its folder " + dir.string() + " cannot be made";
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        *error = "--out " + out.string() + ": its folder " + dir.string() + " cannot be written to";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CaptureOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        Fail(error + " (see --help)");
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(VersionText("brevantis-capture").c_str(), stdout);
        return 0;
    }
    // Paths are taken from the working directory the tool was started in.
    const fs::path out = fs::absolute(options.out);
    const fs::path pngDir = options.pngDir.empty() ? fs::path() : fs::absolute(options.pngDir);
    const fs::path loadingDir =
        options.loadingDir.empty() ? fs::path() : fs::absolute(options.loadingDir);
    if (!options.jobsPart.empty()) options.jobsPart = fs::absolute(options.jobsPart).string();
    const bool writeVideo = options.atMs.empty() && loadingDir.empty();
    if (writeVideo && options.jobsPart.empty() && !CheckVideoTarget(out, &error)) {
        Fail(error + " (see --help)");
        return 2;
    }
    if (!options.joinDir.empty()) {
        TakeStopSignals();
        const bool joined = JoinParts(options, fs::absolute(options.joinDir), out);
        // A join stopped writes nothing: its parts stay for the next one.
        if (StopSignal()) {
            std::error_code failed;
            Fail("interrupted by " + StopSignalName(StopSignal()) + ": nothing was written to " +
                 out.string() + (fs::exists(out, failed) ? "; the file there is unchanged" : ""));
            return 128 + StopSignal();
        }
        if (joined) std::printf("%s\n", out.c_str());
        return joined ? 0 : 1;
    }
    if (!pngDir.empty() && !MakeDirectory(pngDir)) return 1;
    if (!loadingDir.empty() && !MakeDirectory(loadingDir)) return 1;
    if (!FindProgramFiles()) return 1;

    TakeStopSignals();
    if (writeVideo && options.jobs > 1) {
        // The copies draw; this process only waits and joins.
        fs::path written;
        const bool ok = WriteVideoInJobs(options, out, &written);
        if (!written.empty()) std::printf("%s\n", written.c_str());
        if (StopSignal()) {
            Fail(std::string("interrupted by ") + StopSignalName(StopSignal()) +
                 (!written.empty() ? ": " + written.string() + " holds the frames drawn" : ""));
            return 128 + StopSignal();
        }
        return ok ? 0 : 1;
    }

    // A copy of --jobs keeps the flag, so that its parent reads the stop
    // from its status as from any other copy's.
    if (options.jobsPart.empty() && !StopSignal()) EndAtOnceOnStopSignals();
    WatchShowFiles();
    if (!StartSession({options.width, options.height, kStartTick, !loadingDir.empty(), false}, &error)) {
        Fail(error);
        return 1;
    }
    // Frames without a set, a font or a picture of the show are not the show.
    if (writeVideo || !options.atMs.empty()) {
        const std::vector<std::string> missing = MissingShowFiles();
        for (const std::string& line : missing) Fail("cannot draw the show: " + line);
        if (!missing.empty()) {
            EndSession();
            return 1;
        }
    }
    if (options.jobsPart.empty()) TakeStopSignals();
    bool ok = true;
    if (!loadingDir.empty()) ok = WriteLoadingFrames(loadingDir) && ok;
    if (!options.atMs.empty()) ok = WriteMoments(options, pngDir) && ok;
    fs::path written;
    const FrameRate rate{options.rateNumerator, options.rateDenominator};
    if (writeVideo && options.partIndex > 0) ok = WriteFarmPart(options, out, &written);
    else if (writeVideo)
        ok = WriteVideo(options, PartFrames(rate, options.fromMs, options.toMs, showLengthMs),
                        options.jobsPart, out, &written);
    EndSession();
    if (writeVideo && !written.empty()) std::printf("%s\n", written.c_str());
    if (StopSignal()) {
        Fail(std::string("interrupted by ") + StopSignalName(StopSignal()) +
             (writeVideo && !written.empty() ? ": " + written.string() + " holds the frames drawn" : ""));
        return 128 + StopSignal();
    }
    return ok ? 0 : 1;
}
