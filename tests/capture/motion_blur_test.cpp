// Motion blur: the moments a frame's subframes are drawn at, the
// linear-light average, and the tool's --subframes: one subframe is the
// capture without blur, a still moment stays as it is, and the picture
// strip rising through the frame is smeared up and down, not sideways.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "motion_blur.h"
#include "platform/picture/picture.h"
#include "run_tool.h"

namespace {

TEST(FrameSubframes, SpreadOverTheShutterFromTheFramesMoment) {
    const int64_t show = 71000;
    const struct {
        FrameRate rate;
        int64_t frame;
        Shutter shutter;
        std::vector<Subframe> expected;
    } cases[] = {
        {{60, 1}, 0, {1, 180}, {{0, 1}}},
        {{60, 1}, 0, {4, 180}, {{0, 1}, {2, 1}, {4, 1}, {6, 1}}},     // 8.33 ms open
        {{60, 1}, 1, {4, 360}, {{16, 1}, {20, 1}, {25, 1}, {29, 1}}},  // from 16.67 ms
        {{60, 1}, 0, {16, 180}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {{30000, 1001}, 1, {2, 180}, {{33, 1}, {41, 1}}},  // 33.37 ms and 41.71 ms
        {{60, 1}, 4259, {4, 360}, {{70983, 1}, {70987, 1}, {70991, 1}, {70995, 1}}},
        {{60, 1}, 4260, {4, 360}, {{71000, 4}}},  // at the end: none later
        {{60, 1}, 4261, {4, 360}, {{71016, 4}}},  // the frame past the end, drawn once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " with " + std::to_string(c.shutter.subframes));
        const std::vector<Subframe> got = FrameSubframes(c.rate, c.frame, c.shutter, show);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].ms, c.expected[k].ms) << k;
            EXPECT_EQ(got[k].weight, c.expected[k].weight) << k;
        }
    }
    const std::vector<Subframe> moment = MomentSubframes({60, 1}, 20001, {4, 180}, show);
    ASSERT_EQ(moment.size(), 4u);
    EXPECT_EQ(moment[3].ms, 20007);
}

TEST(LinearSum, AveragesInLinearLight) {
    std::vector<uint8_t> all(256 * 4), black(256 * 4, 0), white(256 * 4, 255), out;
    for (int v = 0; v < 256; ++v) all[size_t(v) * 4] = all[size_t(v) * 4 + 1] = all[size_t(v) * 4 + 2] = uint8_t(v);
    LinearSum sum;
    ClearSum(&sum, 256);
    AddPicture(&sum, all, 3);
    AddPicture(&sum, all, 5);
    AveragePicture(sum, &out);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(out[size_t(v) * 4], v) << "an unchanged value stays";
    ClearSum(&sum, 256);
    AddPicture(&sum, black, 1);
    AddPicture(&sum, white, 1);
    AveragePicture(sum, &out);
    EXPECT_EQ(out[0], 188);  // half the light, not half the code value (128)
    EXPECT_EQ(out[3], 255);
}

class Blurring : public ::testing::Test {
protected:
    void SetUp() override {
        dir = NewTestFolder("blur");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    // The moment at seconds (written as file) drawn with these options, as RGBA.
    picture::Image Moment(const std::string& seconds, const std::string& file,
                          const std::string& options) {
        const std::string pngs = dir + "/" + std::to_string(count++);
        picture::Image image;
        if (Capture("--size 320x180 --at " + seconds + " --png " + pngs + " " + options) != 0) return image;
        const std::string bytes = FileBytes(pngs + "/" + file);
        picture::DecodeRgba(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image);
        return image;
    }
    std::string dir;
    int count = 0;
};

TEST_F(Blurring, OneSubframeIsTheCaptureWithoutBlur) {
    ASSERT_EQ(std::system("ffmpeg -version >/dev/null 2>&1"), 0) << "ffmpeg is needed";
    const std::string range = " --from 20 --to 20.1 --size 320x180 --out " + dir;
    ASSERT_EQ(Capture(range + "/plain.mp4"), 0);
    ASSERT_EQ(Capture("--subframes 1 --shutter 90" + range + "/one.mp4"), 0);
    const std::string md5 = "ffmpeg -v error -f framemd5 - -i " + dir;
    const std::string plain = Output(md5 + "/plain.mp4");
    EXPECT_NE(plain.find("0,          5,"), std::string::npos) << plain;
    EXPECT_EQ(plain, Output(md5 + "/one.mp4"));
}

// Blurred frames drawn in jobs are those of one process; the release
// preset's own settings yield to the options given with it.
TEST_F(Blurring, JobsAndReleasePresetKeepTheBlurOptions) {
    ASSERT_EQ(std::system("ffmpeg -version >/dev/null 2>&1"), 0) << "ffmpeg is needed";
    const std::string range = " --from 20 --to 20.1 --size 160x90 --subframes 3 --shutter 270 --out " + dir;
    ASSERT_EQ(Capture(range + "/one.mp4"), 0);
    ASSERT_EQ(Capture("--jobs 2" + range + "/split.mp4"), 0);
    const std::string md5 = "ffmpeg -v error -f framemd5 - -i " + dir;
    EXPECT_EQ(Output(md5 + "/one.mp4"), Output(md5 + "/split.mp4"));

    const std::string release = dir + "/release.mp4";
    ASSERT_EQ(Capture("--quality release --ten-bit --size 320x180 --fps 30 --subframes 2 --from 9 "
                      "--to 9.2 --out " + release), 0);
    const std::string probe = "ffprobe -v error -count_frames -show_entries "
                              "stream=codec_name,profile,width,height,pix_fmt,nb_read_frames,bit_rate "
                              "-of default=nw=1 " + release;
    const std::string said = Output(probe);
    for (const char* entry : {"profile=High 10", "width=320", "height=180", "pix_fmt=yuv420p10le",
                              "nb_read_frames=6", "codec_name=aac"})
        EXPECT_NE(said.find(entry), std::string::npos) << entry << " in\n" << said;
}

// Absolute differences between neighbours along x and along y, summed.
struct Gradients {
    double x = 0, y = 0;
};
Gradients GradientsOf(const picture::Image& image) {
    Gradients g;
    const auto at = [&image](int x, int y, int c) {
        return double(image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + size_t(c)]);
    };
    for (int y = 0; y + 1 < int(image.height); ++y)
        for (int x = 0; x + 1 < int(image.width); ++x)
            for (int c = 0; c < 3; ++c) {
                g.x += std::abs(at(x + 1, y, c) - at(x, y, c));
                g.y += std::abs(at(x, y + 1, c) - at(x, y, c));
            }
    return g;
}

TEST_F(Blurring, StillMomentStaysAndRisingStripSmearsVertically) {
    const picture::Image black = Moment("70.5", "at-070500.png", "");
    ASSERT_EQ(black.width, 320u);
    EXPECT_TRUE(black.pixels == Moment("70.5", "at-070500.png", "--subframes 4").pixels) << "a still moment changed";
    EXPECT_TRUE(black.pixels == Moment("70.5", "at-070500.png", "--subframes 1").pixels);

    // At 40 s the strip holds the early hardware years. The dithered software
    // years (around 20 s) are no fixture for this: a vertical smear also
    // evens out their row-to-row dither along the rows.
    const picture::Image sharp = Moment("40", "at-040000.png", ""),
                         blurred = Moment("40", "at-040000.png", "--subframes 4 --shutter 360");
    ASSERT_EQ(blurred.width, 320u);
    ASSERT_FALSE(sharp.pixels == blurred.pixels) << "the moving strip did not blur";
    const Gradients before = GradientsOf(sharp), after = GradientsOf(blurred);
    // The smear softens edges across rows at least twice as much as along them.
    EXPECT_GT(1 - after.y / before.y, 2 * (1 - after.x / before.x))
        << "y " << after.y / before.y << ", x " << after.x / before.x;
}

}  // namespace
