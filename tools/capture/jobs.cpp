// The copies of the capture tool behind --jobs, and the join of their parts.

#include "jobs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/clock.h"
#include "checked_output.h"
#include "child_process.h"
#include "encoder_arguments.h"
#include "ffmpeg.h"
#include "finish_video.h"
#include "frame_times.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

struct Part {
    int64_t first = 0, end = 0;  // its frames: first .. end - 1
    fs::path prefix;             // writes prefix.nut and prefix.wav
    fs::path log;                // its standard error
    pid_t pid = -1;              // running while > 0
    int status = -1;             // exit status once it ended; -1: killed or never started
    int signal = 0;              // the signal that ended it, if one did
    bool cutShort = false;       // killed here because another part failed
};

void Say(const std::string& message) {
    std::fprintf(stderr, "brevantis-capture: %s\n", message.c_str());
}

// Seconds with three decimals: exactly the millisecond ms.
std::string Seconds(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", (long long)(ms / 1000), (long long)(ms % 1000));
    return text;
}

// Started in a process group of its own: a Ctrl-C at the terminal
// reaches this process only, which passes it on once.
pid_t StartPart(const std::vector<std::string>& args, const fs::path& log) {
    ChildStreams streams;
    streams.errorsTo = log;
    return StartChild(args, streams);
}

// Waits for every part, passing a stop signal on once. A part that fails
// fails the run: the others are killed then, their work is of no use.
void WaitForParts(std::vector<Part>* parts) {
    const auto start = std::chrono::steady_clock::now();
    bool passedOn = false, failed = false;
    size_t running = 0;
    for (const Part& p : *parts) running += p.pid > 0;
    while (running > 0) {
        if (StopSignal() && !passedOn) {
            for (const Part& p : *parts) SignalChild(p.pid, StopSignal());
            passedOn = true;
        }
        for (size_t k = 0; k < parts->size(); ++k) {
            Part& p = (*parts)[k];
            if (p.pid <= 0) continue;
            const ChildEnd end = PollChild(p.pid);
            if (!end.ended) continue;
            p.pid = -1;
            running -= 1;
            p.status = end.status;
            p.signal = end.signal;
            if (p.status != 0 && !(StopSignal() && IsStopStatus(p.status)) && !failed) {
                failed = true;
                for (Part& other : *parts)
                    if (other.pid > 0) {
                        SignalChild(other.pid, SIGKILL);
                        other.cutShort = true;
                    }
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            char line[160];
            std::snprintf(line, sizeof line, "part %zu of %zu (frames %lld to %lld) %s after %.1f s",
                          k + 1, parts->size(), (long long)p.first, (long long)p.end - 1,
                          p.status == 0 ? "done" : "ended", seconds);
            Say(line);
        }
        usleep(50000);
    }
}

// Why a part that did not finish ended, in a few words.
std::string EndOf(const Part& part) {
    if (part.signal) return std::string("was killed by signal ") + std::to_string(part.signal) +
                            " (" + strsignal(part.signal) + ")";
    if (IsStopStatus(part.status)) return "was stopped by " + StopSignalName(part.status - 128);
    if (part.status < 0) return "could not be started";
    return "failed with status " + std::to_string(part.status);
}

// The part's frames as ffprobe counts them (whole file read), and its sound
// within one AAC frame of theirs; -1 when it does not hold up.
int64_t CheckedPartFrames(const Part& part, const FrameRate& rate, std::string* why) {
    const fs::path video = part.prefix.string() + ".nut", wav = part.prefix.string() + ".wav";
    const int64_t frames = ProbeMedia(video).videoFrames;
    if (frames <= 0) {
        *why = "its video cannot be read back";
        return -1;
    }
    const int64_t samples = ProbeMedia(wav).audioSamples;
    const int64_t wanted = FrameSample(rate, part.first + frames) - FrameSample(rate, part.first);
    if (samples < 0 || std::llabs(samples - wanted) > 1024) {
        *why = "its sound is " + std::to_string(samples) + " samples long, not " + std::to_string(wanted);
        return -1;
    }
    return frames;
}

// Copies at once: what was asked, at most one a core and as many as the
// free memory holds at about 300 MB plus 100 MB per 1280x720 of picture a
// copy (each loads every picture of the show at its start: 306 MB at
// 160x90 and 357 MB at 1280x720, measured).
int64_t CopiesThatFit(const CaptureOptions& options, int64_t frames) {
    const int64_t cores = std::max<int64_t>(1, sysconf(_SC_NPROCESSORS_ONLN));
    int64_t freeMb = 0;
    std::ifstream meminfo("/proc/meminfo");
    for (std::string key; meminfo >> key;) {
        int64_t kb = 0;
        meminfo >> kb;
        if (key == "MemAvailable:") freeMb = kb / 1024;
        meminfo.ignore(64, '\n');
    }
    // With motion blur, the float sum of the renders takes 12 bytes a pixel more.
    const int64_t pixels = int64_t(options.width) * options.height;
    const int64_t perCopyMb = 300 + 100 * pixels / (1280 * 720) +
                              (options.subframes > 1 ? 12 * pixels / (1024 * 1024) : 0);
    const int64_t byMemory = freeMb > 0 ? std::max<int64_t>(1, freeMb / perCopyMb) : cores;
    const int64_t copies = std::min({options.jobs, cores, byMemory, frames});
    if (copies < std::min(options.jobs, frames)) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "--jobs %lld: running %lld copies (%lld cores, %lld MB free at about %lld MB "
                      "a copy at %dx%d)",
                      (long long)options.jobs, (long long)copies, (long long)cores, (long long)freeMb,
                      (long long)perCopyMb, options.width, options.height);
        Say(line);
    }
    return copies;
}

std::string LogOf(const Part& part) {
    std::ifstream file(part.log);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string NameOf(size_t k, size_t count) {
    return "part " + std::to_string(k + 1) + " of " + std::to_string(count);
}

// The parts that make the video into *pieces: every part, finished and
// whole; after a stop signal, the parts from the start on up to the first
// that did not finish (kept when it was interrupted: it holds the frames
// it drew). False after saying which part is not whole.
bool GatherParts(const std::vector<Part>& parts, const FrameRate& rate, VideoPieces* pieces) {
    *pieces = VideoPieces();
    for (size_t k = 0; k < parts.size(); ++k) {
        const Part& p = parts[k];
        const bool interrupted = StopSignal() && IsStopStatus(p.status);
        if (p.status != 0 && !interrupted) break;  // stopped: the parts before it make the file
        std::string why;
        const int64_t drawn = CheckedPartFrames(p, rate, &why);
        if (drawn < 0 || (!interrupted && drawn != p.end - p.first)) {
            if (interrupted) break;
            if (!StopSignal())
                Say(NameOf(k, parts.size()) + " is not whole: " +
                    (drawn < 0 ? why
                               : std::to_string(drawn) + " of " + std::to_string(p.end - p.first) +
                                     " frames"));
            return false;
        }
        pieces->videos.push_back(p.prefix.string() + ".nut");
        pieces->lengthsUs.push_back(FrameMicroseconds(rate, drawn));
        pieces->wavs.push_back(p.prefix.string() + ".wav");
        pieces->frames += drawn;
        if (interrupted) break;
    }
    return true;
}

}  // namespace

bool WriteVideoInJobs(const CaptureOptions& options, const fs::path& out, fs::path* written) {
    const FrameRate rate{options.rateNumerator, options.rateDenominator};
    const auto [first, end] = PartFrames(rate, options.fromMs, options.toMs, showLengthMs);
    if (first >= end) {
        Say("no frame of the show lies in that range");
        return false;
    }
    if (!FfmpegAvailable()) {
        Say("--jobs needs the ffmpeg program (Debian package ffmpeg) to join the parts");
        return false;
    }
    const fs::path self = ThisProgram();
    if (self.empty()) {
        Say("cannot find this program to start its copies");
        return false;
    }
    std::error_code error;
    const fs::path dir = out.parent_path() / ("." + out.filename().string() + ".parts");
    fs::remove_all(dir, error);
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir, error)) {
        Say("cannot make the directory " + dir.string());
        return false;
    }

    const int64_t count = CopiesThatFit(options, end - first);
    std::vector<Part> parts(static_cast<size_t>(count));
    for (int64_t k = 0; k < count; ++k) {
        Part& p = parts[size_t(k)];
        const FrameRange range = PartOf({first, end}, k, count);
        p.first = range.first;
        p.end = range.end;
        p.prefix = dir / ("part-" + std::to_string(k));
        p.log = dir / ("part-" + std::to_string(k) + ".log");
        std::vector<std::string> args = {
            self.string(),
            "--size", std::to_string(options.width) + "x" + std::to_string(options.height),
            "--fps", std::to_string(options.rateNumerator) + "/" +
                         std::to_string(options.rateDenominator),
            "--subframes", std::to_string(options.subframes),
            "--shutter", std::to_string(options.shutterDegrees),
            "--from", Seconds(FrameMs(rate, p.first)),
            "--jobs-part", p.prefix.string()};
        // The last part ends where the whole range ends.
        if (k + 1 < count) args.insert(args.end(), {"--to", Seconds(FrameMs(rate, p.end))});
        else if (options.toMs >= 0) args.insert(args.end(), {"--to", Seconds(options.toMs)});
        p.pid = StartPart(args, p.log);
        if (p.pid <= 0) Say("cannot start part " + std::to_string(k + 1));
    }
    WaitForParts(&parts);

    // A part that failed (not stopped) fails the run.
    bool ok = true;
    for (size_t k = 0; k < parts.size() && !StopSignal(); ++k) {
        const Part& p = parts[k];
        if (p.status == 0 || p.cutShort) continue;  // done, or killed here after another failed
        // A copy killed by a signal left only its encoder's complaints
        // about a cut frame: the signal is the reason.
        Say(NameOf(k, parts.size()) + " " + EndOf(p) +
            (p.status > 0 && !IsStopStatus(p.status) ? "; it said:\n" + LogOf(p) : ""));
        ok = false;
        break;
    }
    for (const Part& p : parts) ok = ok && (p.status == 0 || StopSignal());
    VideoPieces pieces;
    if (ok) {
        // A stop that comes while the parts are read back ends a check:
        // they are read again, as after any stop.
        const int stopBefore = StopSignal();
        ok = GatherParts(parts, rate, &pieces);
        if (!ok && StopSignal() && !stopBefore) ok = GatherParts(parts, rate, &pieces);
    }
    if (!ok || pieces.videos.empty()) {
        fs::remove_all(dir, error);
        if (!ok)
            Say("the video could not be written to " + out.string() + " (a part failed); " +
                (fs::exists(out, error) ? "the file there is unchanged" : "nothing was written"));
        else Say("no frame was drawn; nothing was written");
        return false;
    }
    pieces.samples = FrameSample(rate, first + pieces.frames) - FrameSample(rate, first);
    *written = FinishVideo(options, pieces, dir / "join", out, OnStop::partial);
    fs::remove_all(dir, error);
    return !written->empty();
}
