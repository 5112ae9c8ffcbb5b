// The picture decoder and the sRGB tag scans, without a device: channel
// expansion, the PNG sRGB chunk and the JPEG EXIF ColorSpace, damaged and
// cut files, and the scale-down size.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/picture/picture.h"
#include "platform/picture/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Grey v must come out as v, v, v, 255; the grey+alpha pair 20, 50 as 20, 20, 20, 50; palette
// index 3 as its entry 10, 20, 30 with alpha 255. The case with an empty first IDAT expects the
// same pixels as the plain RGB one.
TEST(PictureDecode, GreyAndPalettePngsArriveAsRgba) {
    const Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    const struct {
        const char* name;
        Bytes file;
        std::vector<uint8_t> expected;  // RGBA of the 2 x 2 picture
    } cases[] = {
        {"grey", fixtures::Png(2, 2, 1, {0, 64, 128, 255}),
         {0, 0, 0, 255, 64, 64, 64, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"grey+alpha", fixtures::Png(2, 2, 2, {10, 0, 20, 50, 30, 100, 40, 255}),
         {10, 10, 10, 0, 20, 20, 20, 50, 30, 30, 30, 100, 40, 40, 40, 255}},
        {"palette", fixtures::PalettePng(2, 2, palette, {0, 1, 2, 3}),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
        {"rgb", fixtures::Png(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"rgb, empty first IDAT",
         fixtures::WithEmptyFirstIdat(
             fixtures::Png(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})),
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    };
    for (const auto& c : cases) {
        picture::Image image;
        // A failed decode ends the whole test, as the checks below would have no pixels to
        // compare; those only report and go on to the next case.
        ASSERT_TRUE(picture::DecodePicture(c.file.data(), c.file.size(), &image)) << c.name;
        EXPECT_EQ(image.width, 2u) << c.name;
        EXPECT_EQ(image.height, 2u) << c.name;
        // No case adds an sRGB chunk, so the mark has to stay off.
        EXPECT_FALSE(image.srgb) << c.name;
        EXPECT_EQ(image.pixels, c.expected) << c.name;
    }
}

TEST(PictureDecode, JpegWithoutAlphaGetsOpaqueAlpha) {
    const Bytes jpeg = fixtures::Jpeg(8, 8, 3, fixtures::Grey(8, 8, 3, 128));
    picture::Image image;
    ASSERT_TRUE(picture::DecodePicture(jpeg.data(), jpeg.size(), &image));
    // Checked before the loop: an empty buffer would pass it without a single comparison, and i +
    // 3 relies on a size that is a multiple of 4.
    ASSERT_EQ(image.pixels.size(), 8u * 8 * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        // JPEG is lossy, so the flat grey may come back a step or two off; alpha is not stored in
        // the file and must be exact.
        EXPECT_NEAR(image.pixels[i], 128, 2);
        EXPECT_EQ(image.pixels[i + 3], 255);
    }
}

// Tagged and plain files share the same picture, so the tag alone decides the result. ColorSpace 1
// means sRGB and is tried in both byte orders, as a 1 read in the wrong order becomes 256. With
// 0xFFFF the tag is there but its value is not sRGB, so finding the tag is not enough.
TEST(PictureTags, SrgbMarksAreFoundOnlyWhereTheFileHasThem) {
    const Bytes png = fixtures::Png(2, 2, 1, fixtures::Grey(2, 2, 1, 128));
    const Bytes jpeg = fixtures::Jpeg(8, 8, 3, fixtures::Grey(8, 8, 3, 128));
    const struct {
        const char* name;
        Bytes file;
        bool srgb;
    } cases[] = {
        {"png", png, false},
        {"png with sRGB chunk", fixtures::WithSrgbChunk(png), true},
        {"jpeg", jpeg, false},
        {"jpeg ColorSpace 1 (II)", fixtures::WithExifColorSpace(jpeg, 1, true), true},
        {"jpeg ColorSpace 1 (MM)", fixtures::WithExifColorSpace(jpeg, 1, false), true},
        {"jpeg ColorSpace uncalibrated", fixtures::WithExifColorSpace(jpeg, 0xFFFF), false},
    };
    for (const auto& c : cases) {
        picture::Image image;
        ASSERT_TRUE(picture::DecodePicture(c.file.data(), c.file.size(), &image)) << c.name;
        EXPECT_EQ(image.srgb, c.srgb) << c.name;
    }
}

// Every prefix of a tagged file, and files with bytes overwritten at random,
// must be scanned and decoded without reading past the end (run under
// AddressSanitizer to see it); cut files never decode.
TEST(PictureTags, CutAndDamagedFilesAreReadWithinTheirBytes) {
    // Both files carry their tag, so the cuts also fall inside the chunk or segment the scans have
    // to follow.
    const Bytes files[] = {
        fixtures::WithSrgbChunk(fixtures::Png(4, 4, 3, fixtures::Grey(4, 4, 3, 90))),
        fixtures::WithExifColorSpace(fixtures::Jpeg(8, 8, 3, fixtures::Grey(8, 8, 3, 90)), 1),
    };
    // The fixed seed repeats the same damage on every run. Both files draw from this one
    // generator, so changing the number of rounds also changes what the second file gets.
    std::mt19937 random(7);
    for (const Bytes& file : files) {
        for (size_t length = 0; length < file.size(); ++length) {
            const Bytes cut(file.begin(), file.begin() + length);  // exact size: ASan sees overruns
            // Both scans run on both files, so each also meets the other format; their answers are
            // ignored, since only the reads matter here.
            picture::PngHasSrgbChunk(cut.data(), cut.size());
            picture::JpegExifColorSpaceIsSrgb(cut.data(), cut.size());
            picture::Image image;
            // Failure is demanded only below half the file's length. A longer cut may give either
            // answer and is decoded just to exercise the reads.
            if (length < file.size() / 2)
                EXPECT_FALSE(picture::DecodePicture(cut.data(), cut.size(), &image)) << length;
            else
                picture::DecodePicture(cut.data(), cut.size(), &image);
        }
        for (int round = 0; round < 300; ++round) {
            // Starting from the intact file each round keeps the damage to at most four bytes,
            // instead of letting it pile up over 300 rounds.
            Bytes damaged = file;
            for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = uint8_t(random());
            picture::Image image;
            picture::DecodePicture(damaged.data(), damaged.size(), &image);
        }
    }
    // One image serves both refusals below, so the last check shows that neither left pixels in
    // it.
    picture::Image image;
    const Bytes noise = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(picture::DecodePicture(noise.data(), noise.size(), &image));
    EXPECT_FALSE(picture::DecodePicture(nullptr, 0, &image));
    EXPECT_TRUE(image.pixels.empty());
}

// A small file may claim a picture of gigabytes: the size is read from the
// header first and a picture above the pixel budget is never decoded.
TEST(PictureDecode, PicturesAboveThePixelBudgetAreRefusedFromTheirHeader) {
    const Bytes jpeg = fixtures::Jpeg(16, 16, 3, fixtures::Grey(16, 16, 3, 90));
    // 8192 x 8193 is 67,117,056 pixels, one row more than 8192 x 8192, while 8192 x 16 shows that
    // the width alone is no reason to refuse. 65535 x 65535 is 4,294,836,225 pixels, which still
    // fits 32 unsigned bits, but its RGBA size of about 17 GB does not.
    const struct {
        const char* name;
        Bytes file;
        bool decoded;
    } cases[] = {
        {"PNG 20000 x 20000", fixtures::BombPng(20000, 20000), false},
        {"PNG just above the budget", fixtures::BombPng(8192, 8193), false},
        {"PNG at the budget's width, small", fixtures::BombPng(8192, 16), true},
        {"JPEG patched to 20000 x 20000", fixtures::WithJpegFrameSize(jpeg, 20000, 20000), false},
        {"JPEG patched to 65535 x 65535", fixtures::WithJpegFrameSize(jpeg, 65535, 65535), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picture::Image image;
        // GoogleTest allows one stderr capture at a time, so each case must end its own. The check
        // between start and end is an EXPECT for that reason: an ASSERT would leave the test with
        // the capture still open.
        testing::internal::CaptureStderr();
        EXPECT_EQ(picture::DecodePicture(c.file.data(), c.file.size(), &image), c.decoded);
        const std::string debugOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image.pixels.empty(), !c.decoded);
        // The message must name the budget, so a file refused for some other reason, such as a
        // scan too short for its claimed size, does not pass.
        if (!c.decoded) EXPECT_NE(debugOutput.find("budget"), std::string::npos) << debugOutput;
    }
}

// A DHT segment: one table of class tc, id 0, whose 16 code counts are
// `counts` (followed by as many symbol bytes).
Bytes Dht(const std::vector<uint8_t>& counts) {
    // Summed in a size_t because the counts are single bytes and their total may pass 255.
    size_t codes = 0;
    for (uint8_t c : counts) codes += c;
    // The high four bits are the table class, 1 for AC, and the low four its id.
    Bytes body = {0x10};
    body.insert(body.end(), counts.begin(), counts.end());
    body.resize(body.size() + codes, 0x01);
    // The length counts its own two bytes but not the marker. For 257 codes the body is 1 + 16 +
    // 257 = 274 bytes, so the length is 276, written 0x01 0x14.
    Bytes segment = {0xFF, 0xC4, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

// Works on its own copy, so one source picture serves many cases; at must not exceed the file's
// size.
Bytes Inserted(Bytes file, size_t at, const Bytes& piece) {
    file.insert(file.begin() + long(at), piece.begin(), piece.end());
    return file;
}

// stb_image 2.27 writes past its Huffman tables when one declares more than
// the 256 codes JPEG allows (found by the picture fuzz target: UBSan's index
// check in stbi__build_huffman). Such files are refused before it sees them,
// wherever the table is: before the frame, between scans, or with counts
// that run past their own segment.
TEST(PictureDecode, JpegHuffmanTablesOverTheirSizeAreRefused) {
    const Bytes jpeg = fixtures::Jpeg(16, 16, 3, fixtures::Grey(16, 16, 3, 90));
    // Entry i counts the codes of i + 1 bits. A count is one byte, so 256 codes need two lengths:
    // 255 codes of 8 bits leave one 8-bit code free, which has room for two codes of 9 bits.
    std::vector<uint8_t> full(16, 0), over(16, 0);
    full[7] = 255;
    full[8] = 1;  // 256 codes
    over[7] = 255;
    over[8] = 2;  // 257
    size_t scan = 0;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) scan = i;
    // The search starts at 2, so 0 can only mean that no scan marker was found; inserting there
    // would put the table ahead of SOI and spoil the case.
    ASSERT_GT(scan, 0u);
    const Bytes fuzzFinding = {
        0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x02,
        0x02, 0x02, 0x02, 0x03, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x10,
        0x0a, 0x0c, 0x12, 0x13, 0x12, 0x10, 0x13, 0x0f, 0x10, 0x10, 0x10, 0xff, 0xc0, 0x00, 0x0b,
        0x08, 0x00, 0x08, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0xff, 0xc4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x13, 0x00, 0x02, 0x02, 0x02, 0x02,
        0x02, 0x03, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x10, 0x0a, 0x0c,
        0x12, 0x13, 0x12, 0x10, 0x13, 0x0f, 0x10, 0x10, 0x10, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00,
        0x08, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
        0xff, 0xc4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x66, 0xa3, 0xff, 0xda, 0x00, 0x08, 0x01,
        0x01, 0x00, 0x00, 0x3f, 0x00, 0x8d, 0x32, 0x8f, 0x50, 0xd3, 0x28, 0xf5, 0x3f, 0xff, 0xd9};
    // Offset 2 is right after SOI, and size - 2 is right before the closing EOI marker.
    const struct {
        const char* name;
        Bytes file;
        bool fits;
    } cases[] = {
        {"as written", jpeg, true},
        {"a table of 256 codes", Inserted(jpeg, 2, Dht(full)), true},
        {"a table of 257 codes", Inserted(jpeg, 2, Dht(over)), false},
        {"257 codes after the scan", Inserted(jpeg, jpeg.size() - 2, Dht(over)), false},
        {"257 codes just before the scan", Inserted(jpeg, scan, Dht(over)), false},
        {"counts running past the segment", fuzzFinding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture::JpegHuffmanTablesFit(c.file.data(), c.file.size()), c.fits);
        picture::Image image;
        const bool decoded = picture::DecodePicture(c.file.data(), c.file.size(), &image);
        // A table that does not fit must also stop the full decode, not just the direct check. The
        // reverse is asked only of the untouched picture: the one with 256 codes has to pass the
        // check, but its decode result is left open.
        if (!c.fits) EXPECT_FALSE(decoded);
        if (std::string(c.name) == "as written") EXPECT_TRUE(decoded);
    }
}

// A picture within the limit keeps its size. Otherwise the longer side becomes maxSide and the
// other follows, rounded to nearest: 1000 x 20000 at 8192 gives 409.6, so 410. 100000 x 1 would
// round to 0 and is held at 1.
TEST(PictureSize, LargerThanTheDeviceIsScaledDownKeepingTheAspect) {
    const struct {
        uint32_t width, height, maxSide, fitWidth, fitHeight;
    } cases[] = {
        {960, 480, 16384, 960, 480},     {16384, 16384, 16384, 16384, 16384},
        {32768, 1000, 16384, 16384, 500}, {1000, 20000, 8192, 410, 8192},
        {100000, 1, 16384, 16384, 1},    {16385, 2, 16384, 16384, 2},
    };
    for (const auto& c : cases) {
        // No case expects 0, so a call that leaves its outputs unset fails.
        uint32_t w = 0, h = 0;
        picture::FitSize(c.width, c.height, c.maxSide, &w, &h);
        EXPECT_EQ(w, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.fitHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
