// The copies of the capture tool behind --jobs, and the join of their parts.

#include "jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/shell.h"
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

// Waits for every part, passing a stop signal on once.
void WaitForParts(std::vector<Part>* parts, const volatile sig_atomic_t* stopWanted) {
    const auto start = std::chrono::steady_clock::now();
    bool passedOn = false;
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

bool IsInterruption(int status) { return status == 128 + SIGINT || status == 128 + SIGTERM; }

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
    if (options.width % 2 || options.height % 2) {
        Say("H.264 in yuv420p needs an even width and height");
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

    const int64_t count = std::min<int64_t>(options.jobs, end - first);
    std::vector<Part> parts(static_cast<size_t>(count));
    for (int64_t k = 0; k < count; ++k) {
        Part& p = parts[size_t(k)];
        p.first = first + (end - first) * k / count;
        p.end = first + (end - first) * (k + 1) / count;
        p.prefix = dir / ("part-" + std::to_string(k));
        p.log = dir / ("part-" + std::to_string(k) + ".log");
        std::vector<std::string> args = {
            self.string(),
            "--size", std::to_string(options.width) + "x" + std::to_string(options.height),
            "--fps", std::to_string(options.rateNumerator) + "/" +
                         std::to_string(options.rateDenominator),
            "--from", Seconds(FrameMs(rate, p.first)),
            "--part", p.prefix.string()};
        // The last part ends where the whole range ends.
        if (k + 1 < count) args.insert(args.end(), {"--to", Seconds(FrameMs(rate, p.end))});
        else if (options.toMs >= 0) args.insert(args.end(), {"--to", Seconds(options.toMs)});
        p.pid = StartPart(args, p.log);
        if (p.pid <= 0) Say("cannot start part " + std::to_string(k + 1));
    }
    WaitForParts(&parts, stopWanted);

    // The parts from the start on, up to the first that did not finish
    // (kept when it was interrupted: it holds the frames it drew).
    std::vector<fs::path> videos, wavs;
    bool ok = true;
    for (const Part& p : parts) {
        const bool interrupted = IsInterruption(p.status);
        if (p.status != 0 && !interrupted) {
            Say("part " + p.prefix.filename().string() + " failed; it said:\n" + LogOf(p));
            ok = false;
            break;
        }
        const fs::path video = p.prefix.string() + ".nut", wav = p.prefix.string() + ".wav";
        if (!fs::is_regular_file(video, error) || !fs::is_regular_file(wav, error)) break;
        videos.push_back(video);
        wavs.push_back(wav);
        if (interrupted) break;
    }
    if (!ok || videos.empty()) {
        if (ok) Say("no frame was drawn; nothing was written");
        fs::remove_all(dir, error);
        return false;
    }

    const fs::path videoList = dir / "video.txt", wavList = dir / "sound.txt";
    const fs::path video = dir / "video.mp4", wav = dir / "sound.wav";
    Arguments encode = ConcatInput(videoList);
    const Arguments output = H264Output(video);
    encode.insert(encode.end(), output.begin(), output.end());
    ok = WriteConcatList(videoList, videos) && WriteConcatList(wavList, wavs) &&
         RunFfmpeg(encode) && RunFfmpeg(JoinWavArguments(wavList, wav)) &&
         RunFfmpeg(MuxArguments(video, wav, out));
    if (!ok) Say("joining the parts failed");
    else *written = out;
    fs::remove_all(dir, error);
    return ok;
}
