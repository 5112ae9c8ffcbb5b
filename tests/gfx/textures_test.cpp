// CreateRenderTarget and CreateTextureFromPng on the offscreen device: the
// sizes that leave a target empty, PNG files of every stored colour kind
// arriving as four 8-bit channels, and bytes that are not a PNG.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "platform/gpu/gpu_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, the order PNG uses for its integers: 258 becomes 0, 0, 1, 2.
void Put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Appends one chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data, hence the joined body. Empty data, as for IEND, still gets a length of 0
// and a CRC over the four type bytes.
void Chunk(Bytes& png, const char type[4], const Bytes& data) {
    Put32(png, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A minimal 8-bit PNG: colour type 0 (grey), 2 (RGB), 3 (palette) or 6
// (RGBA); rows are the stored samples, each row unfiltered.
Bytes MakePng(uint32_t width, uint32_t height, uint8_t colourType, const Bytes& samples,
              const Bytes& palette = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    // Bit depth 8 and the colour type, then zeros for the compression, filter and interlace
    // methods, completing the 13 bytes of IHDR.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    Chunk(png, "IHDR", header);
    // The palette has to come before IDAT.
    if (!palette.empty()) Chunk(png, "PLTE", palette);
    // The row size comes from the sample count, not from width and colour type, so height must be
    // non-zero and divide the samples evenly: 8 RGBA samples in one row give 8 bytes.
    const size_t rowBytes = samples.size() / height;
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Each row starts with its filter type, 0 for none; without this byte the first sample
        // would be taken for it.
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + y * rowBytes, samples.begin() + (y + 1) * rowBytes);
    }
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    // compress2 has replaced the upper bound in size with the real length; trimming keeps unused
    // bytes out of the IDAT chunk.
    packed.resize(size);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

// Target and view are members rather than locals so that ReleaseAll can still drop them when an
// ASSERT leaves a test early.
class Textures : public gputest::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the device is used.
        if (HasFatalFailure()) return;
        // The operations create through the renderer's device: share ours.
        gpu::detail::AddRef(device.get());
        renderer.device = gpu::Ptr<gpu::Device>(device.get());
    }
    // Resources go first, then the renderer's reference to the device, and the fixture's own
    // objects last.
    void ReleaseAll() override {
        target.texture.release();
        target.targetView.release();
        target.resourceView.release();
        view.release();
        renderer.device.release();
        GpuTest::ReleaseAll();
    }

    // The texel bytes behind view, row 0 first.
    Bytes Texels() {
        Bytes bytes;
        EXPECT_TRUE(gpu::ReadBack(context.get(), gpu::GetTexture(view.get()), &bytes));
        return bytes;
    }

    RenderTarget target;
    gpu::Ptr<gpu::ShaderResourceView> view;
};

// Success is judged from the three pointers, which must be all set or all empty. Zero in either
// dimension and a negative size count as empty.
TEST_F(Textures, RenderTargetIsRgba8WithBothViewsOrWhollyEmpty) {
    const struct {
        int32_t width, height;
        bool made;
    } cases[] = {{320, 180, true}, {1, 1, true}, {0, 90, false}, {160, 0, false}, {-8, 8, false}};
    for (const auto& c : cases) {
        CreateRenderTarget(c.width, c.height, target);
        EXPECT_EQ(bool(target.texture), c.made) << c.width << "x" << c.height;
        EXPECT_EQ(bool(target.targetView), c.made) << c.width << "x" << c.height;
        EXPECT_EQ(bool(target.resourceView), c.made) << c.width << "x" << c.height;
        if (c.made) {
            const gpu::Texture2DDesc desc = gpu::GetDesc(target.texture.get());
            EXPECT_EQ(desc.width, uint32_t(c.width));
            EXPECT_EQ(desc.height, uint32_t(c.height));
            EXPECT_EQ(desc.format, gpu::Format::R8G8B8A8_UNORM);
            EXPECT_EQ(desc.mipLevels, 1u);
        }
        // Every case must start with an empty target, or pointers left from a successful size
        // would look like a result of the next one.
        target.texture.release();
        target.targetView.release();
        target.resourceView.release();
    }
}

TEST_F(Textures, EveryStoredColourKindArrivesAsFourChannels) {
    // Two pixels each, left then right.
    const struct {
        // Palette samples are indices: {1, 0} puts entry 1 (200, 100, 50) on the left and entry 0
        // on the right. Grey is repeated into red, green and blue. Kinds without stored alpha get
        // 0xFF, while RGBA passes through unchanged, not multiplied by its alpha.
        const char* kind;
        uint8_t colourType;
        Bytes samples, palette, rgba;
    } cases[] = {
        {"grey", 0, {0x40, 0xFF}, {}, {0x40, 0x40, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"palette", 3, {1, 0}, {10, 20, 30, 200, 100, 50}, {200, 100, 50, 0xFF, 10, 20, 30, 0xFF}},
        {"rgb", 2, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF}},
        {"rgba", 6, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        const Bytes png = MakePng(2, 1, c.colourType, c.samples, c.palette);
        ASSERT_TRUE(CreateTextureFromPng(png.data(), png.size(), &view)) << c.kind;
        const gpu::Texture2DDesc desc = gpu::GetDesc(gpu::GetTexture(view.get()));
        EXPECT_EQ(desc.format, gpu::Format::R8G8B8A8_UNORM) << c.kind;
        EXPECT_EQ(desc.width, 2u) << c.kind;
        EXPECT_EQ(desc.height, 1u) << c.kind;
        EXPECT_EQ(Texels(), c.rgba) << c.kind;
        view.release();
    }
}

TEST_F(Textures, RowsArriveTopFirst) {
    const Bytes png = MakePng(1, 3, 0, {10, 20, 30});
    ASSERT_TRUE(CreateTextureFromPng(png.data(), png.size(), &view));
    const Bytes texels = Texels();
    // One pixel by three rows at 4 bytes each is 12 bytes, so row y begins at 4 * y; a flipped
    // image would give 30 first.
    ASSERT_EQ(texels.size(), 12u);
    EXPECT_EQ(texels[0], 10);
    EXPECT_EQ(texels[4], 20);
    EXPECT_EQ(texels[8], 30);
}

TEST_F(Textures, UndecodableBytesGiveFalseAndNoView) {
    const Bytes good = MakePng(2, 2, 0, {1, 2, 3, 4});
    // The signature takes 8 bytes and the IHDR chunk 25, so 40 bytes end inside the type field of
    // the IDAT chunk.
    const Bytes truncated(good.begin(), good.begin() + 40);
    Bytes damaged = good;
    // The offset skips the signature (8), the IHDR chunk (25) and IDAT's length and type (8),
    // landing on byte 41.
    damaged[8 + 25 + 8] = 0x0F;  // the zlib stream's method byte: not deflate
    const std::string text = "this is not a picture";
    // The entries only borrow their bytes, so the buffers above must outlive the loop. The last
    // two separate the conditions: a valid pointer with length 0, and a null pointer with a
    // non-zero length.
    const struct {
        const char* what;
        const uint8_t* bytes;
        size_t length;
    } cases[] = {
        {"not a PNG", reinterpret_cast<const uint8_t*>(text.data()), text.size()},
        {"truncated", truncated.data(), truncated.size()},
        {"unknown compression", damaged.data(), damaged.size()},
        {"no bytes", good.data(), 0},
        {"null", nullptr, 100},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CreateTextureFromPng(c.bytes, c.length, &view)) << c.what;
        EXPECT_FALSE(view) << c.what;
        view.release();
    }
}

}  // namespace
