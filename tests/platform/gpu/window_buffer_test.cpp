// The back buffer of a real window on a virtual X display of the test's own.
// From the first Present on, where GL can turn its origin, draws go straight
// into the window rather than into a texture copied there: what they draw
// must not change. Row 0 is the top, viewports and scissor rectangles count
// from the top, and a read of the back buffer sees the window's picture.

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "gpu_fixture.h"

namespace {

class WindowBackBuffer : public gputest::GpuTest {
protected:
    void SetUp() override {
        const int number = 700 + int(getpid() % 200);
        const std::string display = ":" + std::to_string(number);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>(display.c_str()),
                        const_cast<char*>("-screen"), const_cast<char*>("0"),
                        const_cast<char*>("640x480x24"), const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"), nullptr};
        ASSERT_EQ(posix_spawnp(&server, "Xvfb", nullptr, nullptr, argv, environ), 0) << "Xvfb is missing";
        struct stat info{};
        for (int i = 0; i < 200 && stat(socket.c_str(), &info) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const char* previous = std::getenv("DISPLAY");
        if (previous) savedDisplay = previous;
        setenv("DISPLAY", display.c_str(), 1);
        OpenDevice(nullptr, 0, os::Backend::windowed);
    }

    void TearDown() override {
        GpuTest::TearDown();
        if (savedDisplay.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", savedDisplay.c_str(), 1);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    pid_t server = -1;
    std::string savedDisplay;
};

TEST_F(WindowBackBuffer, DrawsTopRowFirstBeforeAndAfterTheFirstPresent) {
    UsePixelShader("ColorPS");
    gpu::Ptr<gpu::Texture2D> buffer;
    gpu::Ptr<gpu::RenderTargetView> view;
    ASSERT_EQ(gpu::GetBuffer(swapChain.get(), 0, &buffer), gpu::S_OK);
    ASSERT_EQ(gpu::CreateRenderTargetView(device.get(), buffer.get(), nullptr, &view), gpu::S_OK);
    gpu::DeviceContext* ctx = context.get();
    const auto pixel = [](const std::vector<uint8_t>& rgba, int x, int y) {
        const size_t i = (size_t(y) * 64 + size_t(x)) * 4;
        return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame == 0 ? "drawn into the texture" : "drawn after a Present");
        gpu::RenderTargetView* views[] = {view.get()};
        gpu::OMSetRenderTargets(ctx, 1, views, nullptr);
        const float blue[4] = {0, 0, 1, 1};
        gpu::ClearRenderTargetView(ctx, view.get(), blue);
        // Green through a viewport over the top-left quarter.
        const gpu::Viewport quarter{0, 0, 32, 32, 0, 1};
        gpu::RSSetViewports(ctx, 1, &quarter);
        SetColour(0, 1, 0, 1);
        DrawQuad(gputest::Quad(-1, 1, 1, -1));
        // Red through a scissor rectangle near the bottom right, over the whole target.
        const gpu::Viewport whole{0, 0, 64, 64, 0, 1};
        gpu::RSSetViewports(ctx, 1, &whole);
        const gpu::Rect cut{40, 48, 56, 60};
        gpu::RSSetScissorRects(ctx, 1, &cut);
        SetColour(1, 0, 0, 1);
        DrawQuad(gputest::Quad(-1, 1, 1, -1));
        gpu::RSSetScissorRects(ctx, 0, nullptr);

        std::vector<uint8_t> rgba;
        ASSERT_TRUE(gpu::ReadBack(ctx, buffer.get(), &rgba));
        ASSERT_EQ(rgba.size(), 64u * 64 * 4);
        EXPECT_EQ(pixel(rgba, 5, 5), (std::vector<int>{0, 255, 0})) << "the top-left quarter";
        EXPECT_EQ(pixel(rgba, 31, 31), (std::vector<int>{0, 255, 0}));
        EXPECT_EQ(pixel(rgba, 5, 40), (std::vector<int>{0, 0, 255})) << "below the quarter";
        EXPECT_EQ(pixel(rgba, 45, 5), (std::vector<int>{0, 0, 255})) << "beside it";
        EXPECT_EQ(pixel(rgba, 40, 48), (std::vector<int>{255, 0, 0})) << "the scissor's top-left";
        EXPECT_EQ(pixel(rgba, 55, 59), (std::vector<int>{255, 0, 0})) << "its bottom-right";
        EXPECT_EQ(pixel(rgba, 45, 47), (std::vector<int>{0, 0, 255})) << "above the scissor";
        EXPECT_EQ(pixel(rgba, 45, 60), (std::vector<int>{0, 0, 255})) << "below it";
        ASSERT_EQ(gpu::Present(swapChain.get(), 0, 0), gpu::S_OK);
    }
}

}  // namespace
