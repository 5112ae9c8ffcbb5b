// ffmpeg arguments of the capture tool.

#include "encoder_arguments.h"

#include <cstdint>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Errors only, and an existing output is overwritten.
const Arguments kQuiet = {"-hide_banner", "-loglevel", "error", "-y"};

// kQuiet for a run that reads nothing from standard input, then more.
Arguments Quiet(Arguments more) {
    Arguments all = {"-nostdin"};
    all.insert(all.end(), kQuiet.begin(), kQuiet.end());
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The capture's frame rate as ffmpeg takes it.
std::string Rate(const CaptureOptions& options) {
    return std::to_string(options.rateNumerator) + "/" + std::to_string(options.rateDenominator);
}

}  // namespace

Arguments RawFramesInput(const CaptureOptions& options) {
    // Standard input is the frames here: no -nostdin.
    Arguments all = kQuiet;
    all.insert(all.end(), {"-f", "rawvideo", "-pix_fmt", "rgba",
                           "-s", std::to_string(options.width) + "x" + std::to_string(options.height),
                           "-framerate", Rate(options), "-i", "pipe:0"});
    return all;
}

Arguments ConcatInput(const fs::path& list) {
    return Quiet({"-f", "concat", "-safe", "0", "-i", list.string()});
}

Arguments H264Output(const CaptureOptions& options, const fs::path& video) {
    return {"-an", "-c:v", "libx264", "-preset", options.encoderPreset,
            "-crf", std::to_string(options.crf),
            "-vf", "scale=out_color_matrix=bt709:out_range=tv",
            "-pix_fmt", options.tenBit ? "yuv420p10le" : "yuv420p",
            "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
            video.string()};
}

Arguments PartOutput(const fs::path& video) {
    // NUT keeps the exact frame rate as its time base, so the joined
    // frames keep their times.
    return {"-an", "-c:v", "ffv1", "-pix_fmt", "bgra", "-f", "nut", video.string()};
}

Arguments JoinFramesArguments(const CaptureOptions& options, const fs::path& list) {
    Arguments all = ConcatInput(list);
    all.insert(all.end(), {"-an", "-r", Rate(options), "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
    return all;
}

Arguments JoinWavArguments(const fs::path& list, const fs::path& wav) {
    Arguments all = ConcatInput(list);
    all.insert(all.end(), {"-c", "copy", wav.string()});
    return all;
}

Arguments MuxArguments(const CaptureOptions& options, const fs::path& video, const fs::path& wav,
                       const fs::path& out) {
    return Quiet({"-i", video.string(), "-i", wav.string(),
                  "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                  "-c:a", "aac", "-b:a", options.audioBitrate,
                  "-movflags", "+faststart", out.string()});
}

bool WriteConcatList(const fs::path& list, const std::vector<fs::path>& files,
                     const std::vector<int64_t>& durationsUs) {
    std::ofstream file(list);
    file << "ffconcat version 1.0\n";
    for (size_t k = 0; k < files.size(); ++k) {
        // Single quotes around the name; a quote inside is closed, escaped, reopened.
        std::string quoted;
        for (const char c : files[k].string())
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        file << "file '" << quoted << "'\n";
        if (k < durationsUs.size()) file << "duration " << durationsUs[k] << "us\n";
    }
    file.close();
    return bool(file);
}
