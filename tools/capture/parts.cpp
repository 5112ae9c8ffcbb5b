// The parts of a farm capture: drawn, checked, resumed and joined.

#include "parts.h"

#include <unistd.h>

#include <cstdio>
#include <regex>
#include <set>
#include <system_error>
#include <vector>

#include "app/clock.h"
#include "checked_output.h"
#include "encoder_arguments.h"
#include "ffmpeg.h"
#include "file_hash.h"
#include "finish_video.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

// What went wrong; after a stop signal nothing is said here, the stop
// is what the tool reports.
void Say(const std::string& message) {
    if (StopSignal()) return;
    std::fprintf(stderr, "brevantis-capture: %s\n", message.c_str());
}

// Planning and joining both build file names here, and the pattern in CountOfParts has to accept
// the result, so change the two together. Stem(2, 5) gives part-2-of-5.
std::string Stem(int64_t index, int64_t count) {
    return "part-" + std::to_string(index) + "-of-" + std::to_string(count);
}

// The frames and samples the manifest says the part holds, checked against
// what ffprobe reads in its video and its WAV (exact: a WAV's length is).
// The WAV's length comes from its header: a cut one is found by its size
// (this tool's WAV: a 44-byte header, then 4 bytes a stereo sample).
bool HoldsWhatItSays(const fs::path& video, const fs::path& wav, const Manifest& manifest,
                     std::string* why) {
    if (!CheckMedia(video, ManifestNumber(manifest, "frames"), -1, why)) return false;
    const int64_t wanted = ManifestNumber(manifest, "samples");
    std::error_code error;
    const uintmax_t bytes = fs::file_size(wav, error);
    // A failed size query is handled first, because bytes then holds no size. A wrong size skips
    // the probe and is turned into a sample count for the message: with 48000 wanted the file
    // should have 192044 bytes, and one cut to 96044 is reported as 24000 samples. An empty file
    // comes out negative and so counts as unreadable.
    const int64_t samples = error ? -1
                            : bytes != uintmax_t(44 + 4 * wanted)
                                ? (int64_t(bytes) - 44) / 4
                                : ProbeMedia(wav).audioSamples;
    if (samples == wanted) return true;
    *why = samples < 0 ? "its sound cannot be read back"
                       : "its sound is " + std::to_string(samples) + " samples long, not " +
                             std::to_string(wanted);
    return false;
}

// Why the part's files are not those its manifest names by their hashes;
// empty when they are.
std::string HashMismatch(const fs::path& video, const fs::path& wav, const Manifest& manifest) {
    const auto hash = [&manifest](const char* key) {
        const auto found = manifest.find(key);
        return found == manifest.end() ? std::string() : found->second;
    };
    // Must come before the comparisons. A missing key reads as empty, and FinishPart takes an
    // empty FileHash to mean an unreadable file, so without this test an unreadable file could
    // match a manifest that has no checksum.
    if (hash(kVideoHashKey).empty() || hash(kSoundHashKey).empty())
        return "its manifest holds no checksum of its files";
    if (FileHash(video) != hash(kVideoHashKey))
        return "its video " + video.filename().string() + " is not the one drawn (its checksum differs)";
    if (FileHash(wav) != hash(kSoundHashKey))
        return "its sound " + wav.filename().string() + " is not the one drawn (its checksum differs)";
    return "";
}

// The manifest without its hashes.
Manifest WithoutHashes(Manifest manifest) {
    manifest.erase(kVideoHashKey);
    manifest.erase(kSoundHashKey);
    return manifest;
}

// The capture options a manifest was made with (size, rate, range), over
// options' encoder settings; false when they cannot be read.
bool CaptureOf(const Manifest& manifest, CaptureOptions* options) {
    // Plain int and long long match the %d and %lld below; int64_t is a different type on some
    // platforms, so the values are copied over afterwards.
    int w = 0, h = 0;
    long long n = 0, d = 0;
    const auto text = [&manifest](const char* key) {
        const auto found = manifest.find(key);
        return found == manifest.end() ? std::string() : found->second;
    };
    // A missing key gives an empty text, which sscanf cannot convert, so it fails here like a
    // malformed one. Zero and negative values are refused before they reach the frame arithmetic.
    if (std::sscanf(text("size").c_str(), "%dx%d", &w, &h) != 2 ||
        std::sscanf(text("fps").c_str(), "%lld/%lld", &n, &d) != 2 || w <= 0 || h <= 0 || n <= 0 ||
        d <= 0)
        return false;
    options->width = w;
    options->height = h;
    options->rateNumerator = n;
    options->rateDenominator = d;
    options->fromMs = ManifestNumber(manifest, "from_ms");
    // The text "-1" is a valid value, the show's end, while any other negative number is refused
    // below, so it has to be recognised by its text.
    options->toMs = text("to_ms") == "-1" ? -1 : ManifestNumber(manifest, "to_ms");
    return options->fromMs >= 0 && (options->toMs >= 0 || text("to_ms") == "-1");
}

// The parts' count: every part-I-of-N.manifest in dir must say the same N.
int64_t CountOfParts(const fs::path& dir, std::string* why) {
    // The whole file name has to match, so the hidden names used while drawing and the .nut and
    // .wav files are not counted.
    static const std::regex name("part-([0-9]+)-of-([0-9]+)\\.manifest");
    std::set<int64_t> counts;
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end: the loop is skipped and
    // error stays set for the message below.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        // At most six digits, so stoll cannot overflow; a longer count is ignored as not being a
        // part's name.
        if (std::regex_match(file, match, name) && match[2].length() < 7)
            counts.insert(std::stoll(match[2].str()));
    }
    if (error) *why = dir.string() + " cannot be read";
    else if (counts.empty()) *why = dir.string() + " holds no part (part-I-of-N.nut and .manifest)";
    else if (counts.size() > 1)
        *why = dir.string() + " holds parts of " + std::to_string(counts.size()) +
               " different splits (of " + std::to_string(*counts.begin()) + " and of " +
               std::to_string(*counts.rbegin()) + "); keep those of one";
    // One manifest is enough to learn the count. With only part-1-of-4.manifest present this
    // returns 4, and the loop in JoinParts then reports part 2 as missing.
    return counts.size() == 1 ? *counts.begin() : -1;
}

}  // namespace

std::string PartName(int64_t index, int64_t count) {
    return "part " + std::to_string(index) + " of " + std::to_string(count);
}

fs::path PartsFolder(const fs::path& out) {
    // Only the last extension goes: out/brevantis.mp4 gives out/brevantis.parts, and a.b.mp4 gives
    // a.b.parts.
    return out.parent_path() / (out.stem().string() + ".parts");
}

PartPlan PlanPart(const CaptureOptions& options, const fs::path& out) {
    const FrameRate rate{options.rateNumerator, options.rateDenominator};
    PartPlan plan;
    plan.index = options.partIndex;
    plan.count = options.partCount;
    // Parts are numbered from 1 on the command line and in file names, but PartOf counts from 0.
    // JoinParts repeats this calculation to check each manifest, so both must split the frames the
    // same way.
    plan.range = PartOf(PartFrames(rate, options.fromMs, options.toMs, showLengthMs),
                        plan.index - 1, plan.count);
    const fs::path folder = PartsFolder(out);
    const std::string stem = Stem(plan.index, plan.count);
    plan.file = folder / (stem + ".nut");
    plan.wav = folder / (stem + ".wav");
    plan.manifest = folder / (stem + ".manifest");
    // The process id keeps two processes on one machine that draw the same part from writing to
    // the same files. Staying in the parts folder lets the finished files be renamed instead of
    // copied.
    plan.drawing = folder / ("." + stem + ".drawing-" + std::to_string(getpid()));
    return plan;
}

bool PartIsDone(const PartPlan& plan, const Manifest& expected) {
    Manifest found;
    std::string why;
    std::error_code error;
    // The cheap tests come first, since hashing reads both files in full. The hashes are left out
    // of the comparison because FinishPart adds them only after drawing. The reason in why is
    // dropped: any mismatch just means that the part is not done.
    return fs::exists(plan.file, error) && ReadManifest(plan.manifest, &found) &&
           WithoutHashes(found) == expected && HashMismatch(plan.file, plan.wav, found).empty() &&
           HoldsWhatItSays(plan.file, plan.wav, found, &why);
}

void RemoveDrawing(const PartPlan& plan) {
    std::error_code error;
    // The suffix is appended to the string because replace_extension would take ".drawing-PID" for
    // the extension and cut it off. A file that is already gone is no error, which FinishPart
    // relies on after its renames.
    fs::remove(plan.drawing.string() + ".nut", error);
    fs::remove(plan.drawing.string() + ".wav", error);
}

bool FinishPart(const PartPlan& plan, const Manifest& manifest, std::string* why) {
    const fs::path video = plan.drawing.string() + ".nut", wav = plan.drawing.string() + ".wav";
    std::error_code error;
    // The old manifest goes first: a new part never stands beside an old
    // manifest that it might seem to match.
    fs::remove(plan.manifest, error);
    Manifest hashed = manifest;
    // Taken from the hidden files before they are renamed; renaming leaves the contents, and so
    // the hashes, as they are.
    hashed[kVideoHashKey] = FileHash(video);
    hashed[kSoundHashKey] = FileHash(wav);
    bool ok = HoldsWhatItSays(video, wav, manifest, why);
    // Tested only while ok holds, so that an earlier reason in *why is not overwritten.
    if (ok && (hashed[kVideoHashKey].empty() || hashed[kSoundHashKey].empty())) {
        *why = "its files cannot be read back";
        ok = false;
    }
    ok = ok && CommitUnlessStopped(video, plan.file, 0, why) &&
         CommitUnlessStopped(wav, plan.wav, 0, why);
    // The manifest is written last, as the mark of a finished part. A stop or failure before this
    // leaves at most a video or sound without a manifest, which PartIsDone does not accept.
    if (ok && !WriteManifest(plan.manifest, hashed)) {
        *why = "its manifest cannot be written";
        ok = false;
    }
    RemoveDrawing(plan);
    return ok;
}

bool JoinParts(const CaptureOptions& encoding, const fs::path& dir, const fs::path& out) {
    if (!FfmpegAvailable()) {
        Say("--join needs the ffmpeg program (Debian package ffmpeg)");
        return false;
    }
    std::string why;
    const int64_t count = CountOfParts(dir, &why);
    if (count < 0) {
        Say("cannot join: " + why);
        return false;
    }
    // The encoder settings come from this command line; size, rate and range are replaced by those
    // in part 1's manifest, so --join need not repeat them.
    CaptureOptions options = encoding;
    Manifest first;
    std::vector<fs::path> videos, wavs;
    std::vector<int64_t> lengthsUs;  // of each part's video
    int64_t frames = 0, samples = 0;
    for (int64_t i = 1; i <= count && !StopSignal(); ++i) {
        const std::string name = PartName(i, count);
        const fs::path file = dir / (Stem(i, count) + ".nut");
        const fs::path wav = dir / (Stem(i, count) + ".wav");
        const fs::path manifestFile = dir / (Stem(i, count) + ".manifest");
        Manifest manifest;
        std::error_code error;
        // A manifest that exists but cannot be parsed gets its own message; otherwise the next
        // test would report the part as missing.
        if (fs::exists(file, error) && fs::exists(wav, error) && fs::exists(manifestFile, error) &&
            !ReadManifest(manifestFile, &manifest)) {
            Say("cannot join: the manifest of " + name + " (" + manifestFile.string() +
                ") is not a manifest: a line is not key=value, or it cannot be read; draw the "
                "part again with --part " + std::to_string(i) + "/" + std::to_string(count));
            return false;
        }
        if (!fs::exists(file, error) || !fs::exists(wav, error) ||
            !ReadManifest(manifestFile, &manifest)) {
            Say("cannot join: " + name + " is missing (" + file.string() +
                " with its .wav and .manifest); draw it with --part " + std::to_string(i) + "/" +
                std::to_string(count));
            return false;
        }
        // A manifest without a version gets an empty entry from operator[], so it is refused here
        // too and shown as ''.
        if (manifest["version"] != BREVANTIS_VERSION) {
            Say("cannot join: " + name + " was made by version '" + manifest["version"] +
                "', not by this tool's (" + BREVANTIS_VERSION + "); draw it again");
            return false;
        }
        // Only part 1 sets the options. Later parts are compared with its manifest below, so the
        // one set of values holds for them all.
        if (i == 1 && !CaptureOf(manifest, &options)) {
            Say("cannot join: the manifest of " + name + " cannot be read");
            return false;
        }
        if (i == 1) first = manifest;
        const std::string difference = ManifestDifference(manifest, first, kCaptureKeys);
        if (!difference.empty()) {
            Say("cannot join: " + name + " was made differently from part 1: " + difference);
            return false;
        }
        const FrameRate rate{options.rateNumerator, options.rateDenominator};
        const FrameRange range =
            PartOf(PartFrames(rate, options.fromMs, options.toMs, showLengthMs), i - 1, count);
        // The difference of two positions in the show, not a length converted by itself, so that
        // rounding does not add up from part to part.
        const int64_t wantedSamples = FrameSample(rate, range.end) - FrameSample(rate, range.first);
        // Catches files renamed to another place in the split: part 2 stored under the name of
        // part 3 still says part=2.
        if (ManifestNumber(manifest, "part") != i ||
            ManifestNumber(manifest, "first_frame") != range.first ||
            ManifestNumber(manifest, "frames") != range.end - range.first ||
            ManifestNumber(manifest, "samples") != wantedSamples) {
            Say("cannot join: the manifest of " + name + " does not describe its place in the split");
            return false;
        }
        // Runs before the checksums so that a cut file is reported with its length, which says
        // more than a differing hash.
        if (!HoldsWhatItSays(file, wav, manifest, &why)) {
            Say("cannot join: " + name + " is not whole: " + why);
            return false;
        }
        const std::string mismatch = HashMismatch(file, wav, manifest);
        if (!mismatch.empty()) {
            Say("cannot join: " + name + " does not match its manifest: " + mismatch +
                "; draw it again with --part " + std::to_string(i) + "/" + std::to_string(count));
            return false;
        }
        videos.push_back(file);
        lengthsUs.push_back(FrameMicroseconds(rate, range.end - range.first));
        wavs.push_back(wav);
        frames += range.end - range.first;
        samples += wantedSamples;
    }

    // A stop also ends the loop early with only some parts collected; without this return they
    // would be joined as if they were the whole show.
    if (StopSignal()) return false;
    VideoPieces pieces;
    pieces.videos = videos;
    pieces.lengthsUs = lengthsUs;
    pieces.wavs = wavs;
    pieces.frames = frames;
    pieces.samples = samples;
    // An empty result from FinishVideo counts as failure.
    return !FinishVideo(options, pieces, dir / (".join-" + std::to_string(getpid())), out,
                        OnStop::nothing)
                .empty();
}
