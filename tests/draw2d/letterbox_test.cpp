// The frame's copy to the back buffer is letterboxed to 16:9 whatever the
// window's shape, and sprites repeat their texture's edge texels outside
// 0..1. The program runs offscreen at the client size a user would choose
// in the setup dialog.

#include <gtest/gtest.h>

#include <vector>

#include "app/frame_at_time.h"
#include "draw2d/primitives.h"
#include "gfx/shader_set.h"
#include "platform/os/dialog.h"

namespace {

// Chooses width x height and "Windowed" in the setup dialog, then starts.
class ClientSize : public FrameAtTime {
protected:
    void SetUp() override {}  // each test starts at its own size

    void Start(int32_t width, int32_t height) {
        FrameAtTime::Start(width, height);
        if (HasFatalFailure()) return;
        ASSERT_EQ(renderer.clientWidth, width);
        ASSERT_EQ(renderer.clientHeight, height);
    }

    // The brightest channel value in each row (or column) of the frame.
    static std::vector<int> RowPeaks(const std::vector<uint8_t>& px, int w, int h, bool columns) {
        std::vector<int> peaks(columns ? w : h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    int& peak = peaks[columns ? x : y];
                    peak = std::max(peak, int(px[(size_t(y) * w + x) * 4 + c]));
                }
        return peaks;
    }
};

TEST_F(ClientSize, NarrowerWindowsGetBarsAboveAndBelow) {
    Start(1280, 1024);  // 16:9 inside is 1280 x 720 at y 152
    PassAt(30000);       // the strip: pictures and captions fill the picture
    const auto peaks = RowPeaks(Presented(), 1280, 1024, false);
    for (int y : {0, 100, 151, 872, 950, 1023}) EXPECT_EQ(peaks[y], 0) << "bar row " << y;
    int lit = 0;
    for (int y = 152; y < 872; ++y) lit += peaks[y] > 30;
    EXPECT_GT(lit, 500) << "the show fills the 720 rows between the bars";
}

TEST_F(ClientSize, WiderWindowsGetBarsLeftAndRight) {
    Start(1920, 720);  // 16:9 inside is 1280 x 720 at x 320
    PassAt(30000);
    const auto peaks = RowPeaks(Presented(), 1920, 720, true);
    for (int x : {0, 200, 319, 1600, 1800, 1919}) EXPECT_EQ(peaks[x], 0) << "bar column " << x;
    EXPECT_GT(peaks[320 + 300], 30) << "a picture of the strip";
    EXPECT_GT(peaks[320 + 700], 30) << "a caption";
}

TEST_F(ClientSize, SpritesRepeatTheEdgeTexelsOutsideTheTexture) {
    Start(1280, 720);
    // A 2 x 1 texture, red | blue, drawn with u from -1 to 2: clamping gives
    // red over the left third and blue over the right third.
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    gpu::Texture2DDesc desc{2, 1, 1, 1, gpu::Format::R8G8B8A8_UNORM, {1, 0}, gpu::Usage::DEFAULT,
                            gpu::BIND_SHADER_RESOURCE, 0, 0};
    const gpu::SubresourceData data{texels, 8, 8};
    gpu::Ptr<gpu::Texture2D> texture;
    gpu::Ptr<gpu::ShaderResourceView> view;
    ASSERT_EQ(gpu::CreateTexture2D(renderer.device.get(), &desc, &data, &texture), gpu::S_OK);
    ASSERT_EQ(gpu::CreateShaderResourceView(renderer.device.get(), texture.get(), nullptr, &view), gpu::S_OK);
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    gpu::ClearRenderTargetView(renderer.context.get(), renderer.backBufferView.get(), black);
    DrawPicture(view.get(), {0, 0, 1200, 100}, white, {-1, 0, 2, 1});
    const auto px = Presented();
    auto at = [&](int x, int c) { return int(px[(size_t(50) * 1280 + x) * 4 + c]); };
    for (int x : {5, 200, 390}) {
        EXPECT_EQ(at(x, 0), 255) << x;
        EXPECT_EQ(at(x, 2), 0) << x;
    }
    for (int x : {810, 1000, 1195}) {
        EXPECT_EQ(at(x, 0), 0) << x;
        EXPECT_EQ(at(x, 2), 255) << x;
    }
}

}  // namespace
