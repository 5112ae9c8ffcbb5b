// The copies of the capture tool behind --jobs, and the join of their parts.

#include "jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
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
#include "encoder_arguments.h"
#include "ffmpeg.h"
#include "frame_times.h"

extern char** environ;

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

pid_t StartPart(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: a Ctrl-C at the terminal reaches this process
    // only, which passes it on once (a second one would end a copy at once).
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool IsInterruption(int status) { return status == 128 + SIGINT || status == 128 + SIGTERM; }

// Waits for every part, passing a stop signal on once. A part that fails
// fails the run: the others are killed then, their work is of no use.
void WaitForParts(std::vector<Part>* parts, const volatile sig_atomic_t* stopWanted) {
    const auto start = std::chrono::steady_clock::now();
    bool passedOn = false, failed = false;
    size_t running = 0;
    for (const Part& p : *parts) running += p.pid > 0;
    while (running > 0) {
        if (*stopWanted && !passedOn) {
            for (const Part& p : *parts)
                if (p.pid > 0) kill(p.pid, int(*stopWanted));
            passedOn = true;
        }
        for (size_t k = 0; k < parts->size(); ++k) {
            Part& p = (*parts)[k];
            int status = 0;
            if (p.pid <= 0 || waitpid(p.pid, &status, WNOHANG) != p.pid) continue;
            p.pid = -1;
            running -= 1;
            p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            p.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            if (p.status != 0 && !(*stopWanted && IsInterruption(p.status)) && !failed) {
                failed = true;
                for (Part& other : *parts)
                    if (other.pid > 0) {
                        kill(other.pid, SIGKILL);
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
    if (IsInterruption(part.status))
        return part.status == 128 + SIGINT ? "was stopped by Ctrl-C" : "was stopped by SIGTERM";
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
// free memory holds at about 250 MB plus 100 MB per 1280x720 of picture a
// copy (350 MB at 1280x720, measured).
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
    const int64_t perCopyMb = 250 + 100 * pixels / (1280 * 720) +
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

}  // namespace

bool WriteVideoInJobs(const CaptureOptions& options, const fs::path& out,
                      const volatile sig_atomic_t* stopWanted, fs::path* written) {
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
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        Say("cannot find this program to start its copies");
        return false;
    }
    const fs::path dir = out.parent_path() / ("." + out.filename().string() + ".parts");
    fs::remove_all(dir, error);
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir, error)) {
        Say("cannot make the directory " + dir.string());
        return false;
    }

    const int64_t count = CopiesThatFit(options, end - first);
    setenv(kJobsParentVariable, std::to_string(getpid()).c_str(), 1);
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
    WaitForParts(&parts, stopWanted);

    // Every part finished and whole; after a stop signal, the parts from
    // the start on up to the first that did not finish (kept when it was
    // interrupted: it holds the frames it drew).
    std::vector<fs::path> videos, wavs;
    std::vector<int64_t> lengthsUs;  // of each part's video
    int64_t frames = 0;
    bool ok = true;
    const auto nameOf = [&parts](size_t k) {
        return "part " + std::to_string(k + 1) + " of " + std::to_string(parts.size());
    };
    for (size_t k = 0; k < parts.size() && !*stopWanted; ++k) {
        const Part& p = parts[k];
        if (p.status == 0 || p.cutShort) continue;  // done, or killed here after another failed
        // A copy killed by a signal left only its encoder's complaints
        // about a cut frame: the signal is the reason.
        Say(nameOf(k) + " " + EndOf(p) +
            (p.status > 0 && !IsInterruption(p.status) ? "; it said:\n" + LogOf(p) : ""));
        ok = false;
        break;
    }
    for (const Part& p : parts) ok = ok && (p.status == 0 || *stopWanted);
    for (size_t k = 0; k < parts.size() && ok; ++k) {
        const Part& p = parts[k];
        const std::string name = nameOf(k);
        const bool interrupted = *stopWanted && IsInterruption(p.status);
        if (p.status != 0 && !interrupted) break;  // stopped: the parts before it make the file
        std::string why;
        const int64_t drawn = CheckedPartFrames(p, rate, &why);
        if (drawn < 0 || (!interrupted && drawn != p.end - p.first)) {
            if (interrupted) break;
            Say(name + " is not whole: " +
                (drawn < 0 ? why : std::to_string(drawn) + " of " + std::to_string(p.end - p.first) + " frames"));
            ok = false;
            break;
        }
        videos.push_back(p.prefix.string() + ".nut");
        lengthsUs.push_back(FrameMicroseconds(rate, drawn));
        wavs.push_back(p.prefix.string() + ".wav");
        frames += drawn;
        if (interrupted) break;
    }
    if (!ok || videos.empty()) {
        fs::remove_all(dir, error);
        if (!ok)
            Say("the video could not be written to " + out.string() + " (a part failed); " +
                (fs::exists(out, error) ? "the file there is unchanged" : "nothing was written"));
        else Say("no frame was drawn; nothing was written");
        return false;
    }
    const fs::path videoList = dir / "video.txt", wavList = dir / "sound.txt";
    const fs::path video = dir / "video.mp4", wav = dir / "sound.wav";
    Arguments encode = ConcatInput(videoList);
    const Arguments output = H264Output(options, video);
    encode.insert(encode.end(), output.begin(), output.end());
    // An interrupted capture goes beside the target, never over it.
    const fs::path target = *stopWanted ? PartialName(out) : out;
    const fs::path writing = WritingName(target);
    std::string why = "ffmpeg could not join the parts";
    ok = WriteConcatList(videoList, videos, lengthsUs) && WriteConcatList(wavList, wavs) &&
         RunFfmpeg(encode) && RunFfmpeg(JoinWavArguments(wavList, wav)) &&
         RunFfmpeg(MuxArguments(options, video, wav, writing));
    ok = ok && CheckMedia(writing, frames, FrameSample(rate, first + frames) - FrameSample(rate, first), &why) &&
         Commit(writing, target, &why);
    fs::remove_all(dir, error);
    if (!ok) {
        fs::remove(writing, error);
        Say("the video could not be written to " + target.string() + " (" + why + "); " +
            (fs::exists(target, error) ? "the file there is unchanged" : "nothing was written"));
        return false;
    }
    *written = target;
    return true;
}
