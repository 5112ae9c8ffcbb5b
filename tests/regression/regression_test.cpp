// The show against its reference pictures. The moments listed in
// moments.txt are rendered in this process by the program's own start-up and
// frame loop at 640 x 360 (the size chosen in its setup dialog), with the
// music on the pull sink advanced to each moment, in ascending order, and
// compared with the PNGs under reference/ that scripts/update-references
// writes with the capture tool from the same code. A moment that fails
// leaves its pictures in <build>/regression-diffs/.
//
// The comparator is tried on a real frame as well: a picture moved by 8
// pixels, a caption blanked out and a fade a quarter too dark are each
// flagged, while the frame as rendered is not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "image_files.h"
#include "platform/picture/picture.h"
#include "regression/frame_compare.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;  // the references' size, as the script writes them

struct Moment {
    int64_t ms = 0;
    std::string what;  // the rest of the line in moments.txt
};

std::vector<Moment> ReadMoments() {
    std::vector<Moment> moments;
    std::ifstream file(std::string(BREVANTIS_REGRESSION_DIR) + "/moments.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double seconds = 0;
        if (!(fields >> seconds)) continue;
        Moment moment{std::llround(seconds * 1000), ""};
        std::getline(fields >> std::ws, moment.what);
        moments.push_back(moment);
    }
    return moments;
}

std::string FileName(int64_t ms) {
    char name[32];
    std::snprintf(name, sizeof name, "at-%06lld.png", (long long)ms);
    return name;
}

// The picture of a moment in dir; an empty frame when it is missing or unreadable.
Frame PictureIn(const std::string& dir, int64_t ms) {
    std::ifstream file(dir + "/" + FileName(ms), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    picture::Image image;
    Frame frame;
    if (!picture::DecodeRgba(bytes.data(), bytes.size(), &image)) return frame;
    frame.width = int32_t(image.width);
    frame.height = int32_t(image.height);
    frame.rgba = std::move(image.pixels);
    return frame;
}

Frame Reference(int64_t ms) { return PictureIn(std::string(BREVANTIS_REGRESSION_DIR) + "/reference", ms); }

// Writes the rendered frame and the amplified difference; returns the directory.
std::string WriteDiffs(int64_t ms, const Frame& expected, const Frame& actual) {
    const fs::path dir = fs::absolute("regression-diffs");
    std::error_code error;
    fs::create_directories(dir, error);
    const std::string stem = FileName(ms).substr(0, 9);
    WritePng((dir / (stem + "-actual.png")).string(), actual.rgba, actual.width, actual.height);
    const Frame difference = AmplifiedDifference(expected, actual);
    if (!difference.rgba.empty())
        WritePng((dir / (stem + "-diff.png")).string(), difference.rgba, difference.width,
                 difference.height);
    return dir.string();
}

// The program started offscreen at kWidth x kHeight with its music on the pull sink.
class ShowAtMoments : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(StartSession({kWidth, kHeight, 1000, false, false}, &error)) << error;
    }
    void TearDown() override { EndSession(); }

    // The frame at ms after the show's start, its sound heard up to that moment.
    Frame FrameAt(int64_t ms) {
        Frame frame;
        PullSoundTo(ms * 44100 / 1000, nullptr);
        if (!DrawShowFrame(ms) || !ReadPicture(&frame.rgba)) return frame;
        frame.width = session.width;
        frame.height = session.height;
        return frame;
    }
};

TEST_F(ShowAtMoments, MatchTheirReferencePictures) {
    const std::vector<Moment> moments = ReadMoments();
    ASSERT_GE(moments.size(), 10u) << "moments.txt unreadable";
    std::error_code error;
    fs::remove_all("regression-diffs", error);  // only this run's failures are left there
    int64_t previous = -1;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(FileName(moment.ms) + " (" + moment.what + ")");
        ASSERT_GT(moment.ms, previous) << "moments.txt must be ascending";
        previous = moment.ms;

        const Frame expected = Reference(moment.ms);
        ASSERT_FALSE(expected.rgba.empty()) << "no reference picture: run scripts/update-references";
        const Frame actual = FrameAt(moment.ms);
        ASSERT_FALSE(actual.rgba.empty()) << "the show did not present a frame";
        const Comparison comparison = CompareFrames(expected, actual);
        if (!comparison.passes)
            ADD_FAILURE() << Describe(comparison) << "; the frame and its difference are in "
                          << WriteDiffs(moment.ms, expected, actual);
    }
}

// True when every pixel has the same R, G and B (the PNGs are written opaque).
bool SameColours(const Frame& a, const Frame& b) {
    if (a.rgba.size() != b.rgba.size()) return false;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
            return false;
    return true;
}

// The whole show, every 0.5 s from 0 to 71 s, against pictures of an earlier
// build of the program: scripts/compare-show renders them with the capture
// tool and runs this case with BREVANTIS_SHOW_BASELINE naming their
// directory. How a change of speed proves it left the pictures alone.
TEST_F(ShowAtMoments, EveryHalfSecondMatchesTheBaselineGiven) {
    const char* baseline = std::getenv("BREVANTIS_SHOW_BASELINE");
    if (!baseline || !*baseline) GTEST_SKIP() << "BREVANTIS_SHOW_BASELINE names no directory";
    std::error_code error;
    fs::remove_all("regression-diffs", error);
    int identical = 0, compared = 0;
    double worstShare = 0, worstBlock = 0;
    for (int64_t ms = 0; ms <= 71000; ms += 500) {
        SCOPED_TRACE(FileName(ms));
        const Frame expected = PictureIn(baseline, ms);
        ASSERT_FALSE(expected.rgba.empty()) << "no picture in " << baseline;
        const Frame actual = FrameAt(ms);
        ASSERT_FALSE(actual.rgba.empty()) << "the show did not present a frame";
        const Comparison comparison = CompareFrames(expected, actual);
        compared += 1;
        identical += SameColours(expected, actual);
        worstShare = std::max(worstShare, comparison.mismatchedShare);
        worstBlock = std::max(worstBlock, comparison.worstBlockChange);
        if (!comparison.passes)
            ADD_FAILURE() << Describe(comparison) << "; the frame and its difference are in "
                          << WriteDiffs(ms, expected, actual);
    }
    std::printf("%d of %d frames byte-identical; worst share past the pixel threshold %.4f%%, "
                "worst block change %.2f/255\n",
                identical, compared, worstShare * 100, worstBlock);
}

// Faults painted into a rendered 640 x 360 frame.
void ShiftRight(Frame* frame) {
    const int32_t shift = 8;
    for (int32_t y = 0; y < frame->height; ++y) {
        uint8_t* row = &frame->rgba[size_t(y) * size_t(frame->width) * 4];
        std::copy_backward(row, row + (frame->width - shift) * 4, row + frame->width * 4);
        for (int32_t x = 0; x < shift; ++x) std::copy(row + shift * 4, row + shift * 4 + 4, row + x * 4);
    }
}

// At 20 s, the middle caption's two lines (from x 300, baseline 180 and
// the line below) painted over with the background just right of them, row by row.
void BlankCaption(Frame* frame) {
    for (int32_t y = 150; y < 222; ++y) {
        uint8_t* row = &frame->rgba[size_t(y) * size_t(frame->width) * 4];
        for (int32_t x = 296; x < 620; ++x) std::copy(row + 630 * 4, row + 630 * 4 + 4, row + x * 4);
    }
}

void DarkenByAQuarter(Frame* frame) {
    for (size_t i = 0; i < frame->rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) frame->rgba[i + c] = uint8_t(frame->rgba[i + c] * 3 / 4);
}

TEST_F(ShowAtMoments, ComparatorFlagsAMovedPictureAMissingCaptionAndAWrongFade) {
    const struct {
        int64_t ms;  // ascending: the sound only moves forward
        const char* name;
        void (*perturb)(Frame*);
    } faults[] = {
        {20000, "picture moved 8 pixels right", ShiftRight},
        {20000, "middle caption missing", BlankCaption},
        {20000, "a quarter darker", DarkenByAQuarter},
        {69000, "final fade a quarter darker", DarkenByAQuarter},
    };
    Frame expected, actual;
    int64_t renderedMs = -1;
    for (const auto& fault : faults) {
        SCOPED_TRACE(FileName(fault.ms));
        if (fault.ms != renderedMs) {
            renderedMs = fault.ms;
            expected = Reference(fault.ms);
            ASSERT_FALSE(expected.rgba.empty()) << "no reference picture: run scripts/update-references";
            actual = FrameAt(fault.ms);
            const Comparison unchanged = CompareFrames(expected, actual);
            EXPECT_TRUE(unchanged.passes) << "as rendered: " << Describe(unchanged);
        }
        Frame perturbed = actual;
        fault.perturb(&perturbed);
        const Comparison comparison = CompareFrames(expected, perturbed);
        EXPECT_FALSE(comparison.passes) << fault.name << ": " << Describe(comparison);
    }
}

}  // namespace
