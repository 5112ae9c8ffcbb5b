// Command-line parsing of the capture tool. Times are given in seconds with
// decimals and kept as whole milliseconds (rounded to the nearest); the
// frame rate stays an exact fraction.

#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// A whole number in [low, high] spelled with digits only.
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t* value) {
    // The length limit comes before the conversion: 12 digits stay below 10^12, so strtoll cannot
    // overflow. The digit test refuses what strtoll would let through, such as a sign, leading
    // spaces or trailing letters ("8k").
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int64_t v = std::strtoll(text.c_str(), nullptr, 10);
    // A number out of range leaves *value as it was; it is written only on success.
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

// Seconds (0 to a day, decimals allowed) to whole milliseconds, rounded to
// the nearest. Read digit by digit: strtod would take the locale's decimal
// separator, and "20.5" means the same in every locale here.
bool ParseSeconds(const std::string& text, int64_t* ms) {
    const size_t dot = text.find('.');
    // Without a dot, dot is npos and substr takes the whole text.
    const std::string whole = text.substr(0, dot);
    // Only the first dot splits the text; a second one lands in fraction and fails the digit test
    // below.
    const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // One side of the dot may be empty (".5" and "5." both pass), but not both. Six whole digits
    // at most keep value below 10^10 in the loops below, however long the fraction is.
    if ((whole.empty() && fraction.empty()) || whole.size() > 6 ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int64_t value = 0;  // in tenths of a millisecond
    for (const char c : whole) value = value * 10 + (c - '0');
    // Exactly four decimals are taken, padded with zeros: "20.5" becomes 205000 tenths, then 20500
    // ms. Later digits are dropped, which cannot change the rounding, as the fourth decimal alone
    // decides it: 1.00049 gives 10004, then 1000 ms.
    for (size_t i = 0; i < 4; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // The limit is tested before rounding, so 86400 passes and 86400.0001 does not.
    if (value > int64_t(86400) * 10000) return false;
    *ms = (value + 5) / 10;
    return true;
}

// Splits at the first 'x'; a second one fails in ParseInteger. Both sides must parse before either
// output is written. Odd sizes pass here, because only a video needs even ones, and ParseOptions
// tests that once it knows what is to be written.
bool ParseSize(const std::string& text, int32_t* width, int32_t* height) {
    const size_t x = text.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseInteger(text.substr(0, x), 16, 8192, &w) ||
        !ParseInteger(text.substr(x + 1), 16, 8192, &h))
        return false;
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

// "30000/1001" gives that fraction unreduced, and "60" gives 60/1. Neither side can be 0, so the
// denominator is fit to divide by. The lower limit of one frame a second is left to ParseOptions,
// which has its own message for it.
bool ParseRate(const std::string& text, int64_t* numerator, int64_t* denominator) {
    const size_t slash = text.find('/');
    int64_t n = 0, d = 1;
    if (!ParseInteger(text.substr(0, slash), 1, 1000000, &n)) return false;
    if (slash != std::string::npos && !ParseInteger(text.substr(slash + 1), 1, 1000000, &d))
        return false;
    // Multiplied out rather than divided, so the test is exact: 1000/1 passes, 1001/1 does not,
    // and 2001/2 (1000.5) is refused too. The product is at most 10^9.
    if (n > 1000 * d) return false;  // more than a thousand frames per second
    *numerator = n;
    *denominator = d;
    return true;
}

// I/N with 1 <= I <= N.
bool ParsePartNumber(const std::string& text, int64_t* index, int64_t* count) {
    const size_t slash = text.find('/');
    // The count is read first because it is the upper limit for the index: "3/8" passes, "0/8" and
    // "9/8" do not. Swapping the two calls would test the index against a count not yet read. When
    // only the index is bad, *count has already been written.
    return slash != std::string::npos && ParseInteger(text.substr(slash + 1), 1, 100000, count) &&
           ParseInteger(text.substr(0, slash), 1, *count, index);
}

// Appends to moments without clearing it, so a repeated --at adds to the earlier ones where other
// options replace their value. "1.5,20" adds 1500 and 20000. Moments ahead of a bad one stay in
// the vector although the result is false.
bool ParseMoments(const std::string& text, std::vector<int64_t>* moments) {
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        int64_t ms = 0;
        // After the last comma, comma is npos and the length comma - start is huge; substr cuts it
        // to the end of the text. An empty item, as in "1,,2" or "1,", fails in ParseSeconds.
        if (!ParseSeconds(text.substr(start, comma - start), &ms)) return false;
        moments->push_back(ms);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}


// The release preset: what every option it sets is, unless given.
void ApplyReleasePreset(CaptureOptions* options, const std::vector<std::string>& given) {
    // given holds option names as typed, so an option counts as given even when its value equals
    // the default: --crf 20 keeps 20 under the release preset.
    const auto unset = [&given](const char* name) {
        return std::find(given.begin(), given.end(), name) == given.end();
    };
    // The comma operator makes both assignments one statement under the if; width and height are
    // replaced together or not at all, as are the two halves of the rate.
    if (unset("--size")) options->width = 3840, options->height = 2160;
    if (unset("--fps")) options->rateNumerator = 60, options->rateDenominator = 1;
    if (unset("--subframes")) options->subframes = 8;
    if (unset("--crf")) options->crf = 16;
    if (unset("--preset")) options->encoderPreset = "slow";
    options->audioBitrate = "320k";
}

// The options that take a value.
bool TakesValue(const std::string& name) {
    // Each name here needs its own branch in ParseOptions: one listed without a branch would
    // swallow its value and be ignored without an error, as ok starts out true. Options without a
    // value are handled before this list is asked.
    static const char* const kNames[] = {"--size", "--fps",  "--jobs",      "--part",      "--out",
                                         "--png",  "--loading", "--jobs-part", "--join",   "--from",
                                         "--to",   "--at",   "--subframes", "--shutter",   "--crf",
                                         "--preset", "--quality"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The match is exact and case-sensitive. x264's "placebo" is not in the list and so is refused.
bool IsEncoderPreset(const std::string& name) {
    static const char* const kPresets[] = {"ultrafast", "superfast", "veryfast", "faster",
                                           "fast",      "medium",    "slow",     "slower",
                                           "veryslow"};
    return std::find(std::begin(kPresets), std::end(kPresets), name) != std::end(kPresets);
}

}  // namespace

// Works in two steps: the loop reads the arguments from left to right, then the preset is applied
// and the combinations are checked on the final values. On false, *error holds the message and
// options may be partly filled in.
bool ParseOptions(int argc, char** argv, CaptureOptions* options, std::string* error) {
    // Needed because a time alone does not tell whether it was typed: --from 0 beside --at must be
    // refused like any other --from.
    bool fromGiven = false, toGiven = false;
    std::vector<std::string> given;  // the options named, for the preset
    std::string quality = "standard";
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Returns at once, leaving later arguments unread and the combinations unchecked, so the
        // caller has to look at help and version before using the other fields. A bad argument
        // ahead of --help still fails first.
        if (name == "--help" || name == "-h") {
            options->help = true;
            return true;
        }
        if (name == "--version") {
            options->version = true;
            return true;
        }
        // Takes no value, so it must be handled before the TakesValue test, which would report it
        // as unknown.
        if (name == "--ten-bit") {
            options->tenBit = true;
            continue;
        }
        given.push_back(name);
        // rfind with position 0 is a starts-with test: "--foo" is called an option, a stray "foo"
        // an argument.
        if (!TakesValue(name)) {
            *error = (name.rfind("--", 0) == 0 ? "unknown option " : "unknown argument ") + name;
            return false;
        }
        if (i + 1 >= argc) {
            *error = name + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: in "--size --help", "--help" is
        // read as a size and refused.
        const std::string value = argv[++i];
        bool ok = true;
        if (name == "--size") ok = ParseSize(value, &options->width, &options->height);
        else if (name == "--fps") {
            ok = ParseRate(value, &options->rateNumerator, &options->rateDenominator);
            // A frame's sound reaches up to the next frame: below one frame
            // a second, a frame would hold more than the show's sound.
            if (ok && options->rateNumerator < options->rateDenominator) {
                *error = "--fps " + value + " is below 1 frame a second";
                // Returns here instead of clearing ok, which would replace this message with the
                // general one below.
                return false;
            }
        }
        else if (name == "--jobs")
            ok = ParseInteger(value, 1, 100000, &options->jobs);  // capped by the machine at the run
        else if (name == "--part")
            ok = ParsePartNumber(value, &options->partIndex, &options->partCount);
        else if (name == "--out" || name == "--png" || name == "--loading" ||
                 name == "--jobs-part" || name == "--join") {
            // The last case stands for --join only because the condition above admits no other
            // name; a path option added there needs its own case here.
            std::string& path = name == "--out"         ? options->out
                                : name == "--png"       ? options->pngDir
                                : name == "--loading"   ? options->loadingDir
                                : name == "--jobs-part" ? options->jobsPart
                                                        : options->joinDir;
            path = value;
            // An empty path is refused because the checks after the loop read an empty field as
            // "not given".
            ok = !value.empty();
        } else if (name == "--from") {
            fromGiven = true;
            ok = ParseSeconds(value, &options->fromMs);
        } else if (name == "--to") {
            toGiven = true;
            ok = ParseSeconds(value, &options->toMs);
        } else if (name == "--at") {
            ok = ParseMoments(value, &options->atMs);
        } else if (name == "--subframes" || name == "--shutter" || name == "--crf") {
            // ParseInteger writes 64 bits while the fields are narrower; the limits, 360 at most,
            // make the cast exact. On a bad value the 0 is stored, but the !ok test below then
            // ends the parse.
            int64_t number = 0;
            ok = name == "--subframes" ? ParseInteger(value, 1, 64, &number)
                 : name == "--shutter" ? ParseInteger(value, 1, 360, &number)
                                       : ParseInteger(value, 0, 51, &number);
            (name == "--subframes" ? options->subframes
             : name == "--shutter" ? options->shutterDegrees
                                   : options->crf) = int32_t(number);
        } else if (name == "--preset") {
            ok = IsEncoderPreset(value);
            options->encoderPreset = value;
        } else if (name == "--quality") {
            ok = value == "standard" || value == "release";
            // Only remembered here, since options still to come may override the preset.
            quality = value;
        }
        if (!ok) {
            *error = "bad value for " + name + ": '" + value + "'";
            return false;
        }
    }
    // Must follow the loop, when given is complete: "--quality release --fps 30" and "--fps 30
    // --quality release" both end at 3840x2160 and 30 fps.
    if (quality == "release") ApplyReleasePreset(options, given);
    // Puts the moments in ascending order whatever order they were typed in; duplicates stay.
    std::sort(options->atMs.begin(), options->atMs.end());
    if (!options->atMs.empty() && options->pngDir.empty()) {
        *error = "--at needs --png DIR";
        return false;
    }
    if (options->atMs.empty() && !options->pngDir.empty()) {
        *error = "--png needs --at SECONDS";
        return false;
    }
    if (!options->atMs.empty() && (fromGiven || toGiven)) {
        *error = "--at writes single moments; --from and --to are for videos";
        return false;
    }
    // Anything without --at and --loading counts as a video, --join included.
    const bool video = options->atMs.empty() && options->loadingDir.empty();
    // ParsePartNumber accepts no index below 1, so a positive partIndex means that --part was
    // given.
    const bool part = options->partIndex > 0 || !options->jobsPart.empty();
    if (!video && (options->jobs > 1 || part || !options->joinDir.empty())) {
        *error = "--jobs, --part and --join are for videos, not with --at or --loading";
        return false;
    }
    // Tests the value, not whether --jobs was typed: "--jobs 1 --part 2/4" is accepted.
    if (options->jobs > 1 && part) {
        *error = "--part writes one part; --jobs writes them all";
        return false;
    }
    if (!options->joinDir.empty() && (options->jobs > 1 || part)) {
        *error = "--join encodes parts already drawn: not with --jobs or --part";
        return false;
    }
    // yuv420p halves the colour planes in both directions, so an odd side does not fit. This tests
    // the size left after the preset; 1281x720 fails for a video but is accepted with --at.
    if (video && (options->width % 2 || options->height % 2)) {
        *error = "a video needs an even width and height (H.264 in yuv420p)";
        return false;
    }
    // Compares the rounded milliseconds: --from 1 --to 1.0004 gives 1000 for both and is refused,
    // as the end is exclusive and the range would be empty.
    if (toGiven && options->toMs <= options->fromMs) {
        *error = "--to must be later than --from";
        return false;
    }
    return true;
}

// Returns a string literal, which lives as long as the program and must not be freed. The ranges
// written in it repeat those in the parsing code above, and nothing ties the two together, so
// change both at once.
const char* UsageText() {
    // The raw string ends at the first closing parenthesis directly followed by a double quote, so
    // the text must not contain that pair.
    return R"(brevantis-capture: renders the show to a video file, frame by frame,
on the offscreen backend with a virtual clock and the music pulled in step.

Usage: brevantis-capture [options]

  --size WxH        picture size in pixels (default 1280x720; even for a
                    video). Other shapes than 16:9 are letterboxed.
  --fps N or N/D    frames per second as a fraction (default 60; 1 to
                    1000).
                    Frame n shows the moment n*D/N s; the program's clock
                    counts whole milliseconds, so frame n is drawn at
                    floor(n*1000*D/N) ms. Its sound is pulled up to sample
                    floor(n*44100*D/N) before it is drawn.
  --out FILE        the MP4 to write (default out/brevantis.mp4): H.264
                    (yuv420p) and AAC. Needs the ffmpeg program; without
                    it, PNG frames and a WAV go to FILE's name without its
                    extension + "-frames/".
  --from SECONDS    start of the part to render (default 0)
  --to SECONDS      end of the part, exclusive (default: the show's end,
                    71 s plus its last frame)
  --at S[,S...]     instead of a video, single moments (seconds) as PNG
  --png DIR         where --at writes them: at-MMMMMM.png, the moment in
                    whole milliseconds (at-001500.png for 1.5)
  --loading DIR     write the six loading-screen frames the start-up
                    presents: loading-000.png, -010, -020, -080, -090,
                    -100.png. Alone, only those; with --at, both.
  --jobs N          draw the video in N processes at once (default 1; at
                    most one a core and as many as the free memory holds,
                    about 400 MB each at 1280x720), each one consecutive part of the frames,
                    then join the parts with ffmpeg's concat demuxer and
                    encode them as one process would: the same file (the
                    same frames at the same times, the same sound), sooner
                    where cores are free. Needs ffmpeg.
  --part I/N        draw only part I of N of the range (1 <= I <= N), split
                    as --jobs splits it, for a render farm: lossless video
                    (FFV1 in NUT) in FOLDER/part-I-of-N.nut, its sound in
                    part-I-of-N.wav and what made it (the options that
                    change the pictures or the sound, the version, the
                    OpenGL renderer, its frames and samples, its place
                    in the split and checksums of its two files) in
                    part-I-of-N.manifest. FOLDER is --out without its
                    extension + ".parts" (out/brevantis.parts/ by
                    default). A part already there whose manifest matches
                    and whose files read back whole is not drawn again,
                    so a failed farm run resumes (scripts/farm).
  --join DIR        check that the parts 1..N in DIR are all there, whole
                    and made alike (same options, version and renderer),
                    then encode them into --out as a capture in one
                    process would; --crf, --preset, --ten-bit and
                    --quality apply; the size, rate, range and blur are
                    the parts' (those options are taken and not used, so
                    that the parts' command line can be given again). A
                    missing, short or different part, one whose files
                    are not those drawn (changed, swapped, copied), or
                    one made by another version, is named and nothing
                    is written (status 1).
  --jobs-part PREFIX  what each process of --jobs runs: the range as
                    lossless video in PREFIX.nut and its sound in
                    PREFIX.wav, without a manifest.
  --subframes N     motion blur: each frame is the average of N renders
                    (1..64, default 1) spread evenly over the shutter,
                    which opens at the frame's own moment; with --at, over
                    the shutter after each moment. The renders are added in
                    linear light and encoded to sRGB once. The clock counts
                    whole milliseconds, so each render's moment is rounded
                    down to one: renders that round to the same millisecond
                    are drawn once and count as many; none is drawn past the
                    show's end. The sound is not changed. With 1, the frames
                    are exactly those without this option.
  --shutter DEG     how long the shutter is open, in degrees of the frame
                    interval (1..360, default 180: half of it)
  --quality Q       standard (default) or release: 3840x2160, 60 fps, 8
                    subframes, H.264 High at CRF 16 with x264's slow
                    preset, AAC at 320 kb/s. Any of these options given
                    as well overrides the preset's value.
  --crf N           H.264 quality, 0..51, lower is better (default 20)
  --preset NAME     x264's speed preset, ultrafast .. veryslow (default
                    veryfast)
  --ten-bit         H.264 High 10 (yuv420p10le) instead of 8-bit High:
                    smoother gradients, played by fewer devices
  --help            this text
  --version         the release's version

The files the program reads (Shaders/, Data/) are looked for in the working
directory, else next to this program. Every file is written under a hidden
name beside its target and renamed over it only once it is checked (a
video read back whole by ffprobe): a failure leaves the old file as it was.
Ctrl-C, SIGTERM or SIGHUP stops after the current frame (or ends the step
it lands in: the encode, the mux, the check) and still finishes a playable
file of the frames drawn, as FILE's name + ".partial" before its extension
(the target is left alone; --join writes nothing), but the run counts as
interrupted: status 130 after Ctrl-C, 143 after SIGTERM, 129 after SIGHUP
(128 + the signal's number). A second signal changes nothing more; ffmpeg,
ffprobe and the copies of --jobs end with the tool.
A shader set, a font or a picture of the show that cannot be made fails
the capture (status 1, one line each) and nothing is written.
Moments past the show's end (71 s) are not drawn.
Status: 0 done, 1 failed, 2 bad options.
)";
}
