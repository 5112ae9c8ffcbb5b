// LoadPictureTexture through the real renderer: full size and one level,
// the sRGB form for tagged files (mid-grey samples darker), an empty view
// for missing and damaged files, and the scale-down of oversized pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "draw2d/canvas.h"
#include "draw2d/primitives.h"
#include "gfx/shader_set.h"
#include "gfx/textures.h"
#include "platform/picture/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// The fixture gives each test its own files on disk and a single view: Load writes encoded bytes
// and has the loader fill the view, and SampledRed draws that view and reads one pixel back, so a
// test runs from file to screen. The view is shared by successive loads within a test, which lets
// a test see what a load does to a view that already holds a picture.
class PictureTexture : public Canvas {
protected:
    void SetUp() override {
        Canvas::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        directory = std::filesystem::temp_directory_path() /
                    ("picture_texture_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        // As a member, the view would otherwise last until the fixture object is destroyed, after
        // Canvas::TearDown has run.
        view.release();
        std::filesystem::remove_all(directory);
        Canvas::TearDown();
    }

    // Writes the file and loads it; the wide name is built from the path.
    int32_t Load(const char* name, const Bytes& bytes) {
        const std::string path = (directory / name).string();
        // Empty bytes mean that no file is written, so the missing-file case takes the same path
        // to the loader as the others.
        if (!bytes.empty()) {
            EXPECT_TRUE(fixtures::WriteFile(path, bytes));
        }
        // Each byte of the path becomes one wide character, which is correct for ASCII paths.
        const std::wstring wide(path.begin(), path.end());
        return LoadPictureTexture(wide.c_str(), &view);
    }

    // Red of the texture drawn over a 64 x 64 square, sampled in its middle.
    int SampledRed() {
        // Clearing first keeps the square of an earlier case from being sampled should this one
        // draw nothing.
        Clear();
        const float white[4] = {1, 1, 1, 1};
        DrawPicture(view.get(), {100, 100, 64, 64}, white);
        Read();
        return At(132, 132);
    }

    std::filesystem::path directory;
    gpu::Ptr<gpu::ShaderResourceView> view;
};

TEST_F(PictureTexture, TaggedPicturesGetTheSrgbFormatAndSampleDarker) {
    const Bytes png = fixtures::Png(4, 2, 1, fixtures::Grey(4, 2, 1, 128));
    const Bytes jpeg = fixtures::Jpeg(16, 8, 3, fixtures::Grey(16, 8, 3, 128));
    const struct {
        const char* name;
        Bytes file;
        uint32_t width, height;
        gpu::Format format;
        int red;  // 128 as stored; sRGB 128 is linear 0.216, about 55
    } cases[] = {
        {"plain.png", png, 4, 2, gpu::Format::R8G8B8A8_UNORM, 128},
        {"tagged.png", fixtures::WithSrgbChunk(png), 4, 2, gpu::Format::R8G8B8A8_UNORM_SRGB, 55},
        {"plain.jpg", jpeg, 16, 8, gpu::Format::R8G8B8A8_UNORM, 128},
        {"tagged.jpg", fixtures::WithExifColorSpace(jpeg, 1), 16, 8,
         gpu::Format::R8G8B8A8_UNORM_SRGB, 55},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Load(c.name, c.file), 0) << c.name;
        ASSERT_TRUE(view) << c.name;
        const gpu::Texture2DDesc desc = gpu::GetDesc(gpu::GetTexture(view.get()));
        EXPECT_EQ(desc.width, c.width) << c.name;
        EXPECT_EQ(desc.height, c.height) << c.name;
        EXPECT_EQ(desc.mipLevels, 1u) << c.name;
        EXPECT_EQ(desc.format, c.format) << c.name;
        // The tolerance of 2 leaves room for JPEG loss and rounding, yet 128 and 55 are too far
        // apart for the wrong format to pass.
        EXPECT_NEAR(SampledRed(), c.red, 2) << c.name;
    }
}

TEST_F(PictureTexture, MissingAndDamagedFilesLeaveTheViewEmpty) {
    const Bytes png = fixtures::Png(4, 4, 3, fixtures::Grey(4, 4, 3, 200));
    Bytes damaged = png;
    // The PNG signature and IHDR chunk take the first 33 bytes, so the size stays readable and the
    // damage falls on the chunks after it. The 30-byte cut below ends inside IHDR's checksum
    // instead.
    for (size_t i = 40; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    const struct {
        const char* name;
        Bytes file;  // empty: not written
    } cases[] = {
        {"missing.png", {}},
        {"cut.png", Bytes(png.begin(), png.begin() + 30)},
        {"damaged.png", damaged},
        {"text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        ASSERT_EQ(Load("good.png", png), 0);  // the view holds something beforehand
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a good load says nothing";
        // A second capture separates the failing load's output from that of the good load before
        // it.
        testing::internal::CaptureStderr();
        EXPECT_NE(Load(c.name, c.file), 0) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        // The failed load has to empty the view; otherwise good.png would still be in it.
        EXPECT_FALSE(view) << c.name;
        EXPECT_NE(said.find(c.name), std::string::npos) << "one debug line names the file: " << said;
    }
}

TEST_F(PictureTexture, PicturesLargerThanTheDeviceAllowsAreScaledDown) {
    const uint32_t maxSide = gpu::MaxTexture2DDimension(renderer.device.get());
    const int width = int(maxSide) + 2, height = 4;
    ASSERT_EQ(Load("wide.png", fixtures::Png(width, height, 1, fixtures::Grey(width, height, 1, 77))), 0);
    ASSERT_TRUE(view);
    const gpu::Texture2DDesc desc = gpu::GetDesc(gpu::GetTexture(view.get()));
    EXPECT_EQ(desc.width, maxSide);
    // The height shrinks by the same ratio and has to be rounded: with a limit of 16384, 4 * 16384
    // / 16386 is 3.9995, which truncation would turn into 3.
    EXPECT_EQ(desc.height, 4u);
    EXPECT_NEAR(SampledRed(), 77, 1);
}

}  // namespace
