// The development build's workbench in a real window under Xvfb, driven with
// real keys: pausing freezes the picture, a step moves it, and a shader
// source saved into the program's runtime tree is live in the running show
// (a red background within two seconds); a broken source leaves it running
// and drawing with the last good shader.
//
// The program runs in a folder of its own: a copy of the build's Shaders/
// (which the test rewrites) and a link to its Data/.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/real_window.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// Display numbers apart from the other end-to-end files'.
class Workbench : public RealWindow {
protected:
    int DisplayNumber() const override { return 900 + getpid() % 90; }

    void SetUp() override {
        RealWindow::SetUp();
        tree = fs::temp_directory_path() / ("workbench_" + std::to_string(getpid()));
        fs::remove_all(tree);
        fs::create_directories(tree);
        fs::copy(fs::current_path() / "Shaders", tree / "Shaders", fs::copy_options::recursive);
        fs::create_directory_symlink(fs::current_path() / "Data", tree / "Data");
        std::ifstream in(tree / "Shaders" / "Effects.hlsl");
        std::stringstream text;
        text << in.rdbuf();
        effects = text.str();
    }
    void TearDown() override {
        RealWindow::TearDown();
        fs::remove_all(tree);
    }

    std::string StartWorkbench() {
        program = Spawn({"sh", "-c", "cd '" + tree.string() + "' && exec " BREVANTIS_DEV_BINARY},
                        display);
        EXPECT_GT(program, 0);
        const std::string dialog = WaitForWindow("Morvane");
        EXPECT_FALSE(dialog.empty()) << "no setup dialog";
        Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
        return WaitForWindow("Morvane - Brevantis");
    }

    void Keys(const std::string& window, const std::string& keys) {
        Shell("xdotool windowactivate --sync " + window + " key " + keys, display);
    }

    Screen Shot() {
        const std::string path = (tree / "shot.ppm").string();
        Shell("import -window root -depth 8 ppm:" + path, display);
        Screen screen;
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> screen.width >> screen.height >> maximum;
        in.get();
        if (magic != "P6" || maximum != 255) return {};
        screen.rgb.resize(size_t(screen.width) * screen.height * 3);
        in.read(reinterpret_cast<char*>(screen.rgb.data()), std::streamsize(screen.rgb.size()));
        return screen;
    }

    // Equal but for the overlay's timing line (top right), whose frame rate
    // goes on being measured while the show stands still.
    static bool SamePicture(const Screen& a, const Screen& b) {
        if (a.width == 0 || a.width != b.width || a.height != b.height) return false;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (y < 40 && x >= 770) continue;
                if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) return false;
            }
        return true;
    }

    static double RedShare(const Screen& s) {
        size_t red = 0;
        for (size_t i = 0; i + 2 < s.rgb.size(); i += 3)
            red += s.rgb[i] > 100 && s.rgb[i] > 3 * (s.rgb[i + 1] + 1) && s.rgb[i] > 3 * (s.rgb[i + 2] + 1);
        return s.rgb.empty() ? 0 : double(red) / double(s.rgb.size() / 3);
    }

    void SaveEffects(const std::string& text) {
        std::ofstream out(tree / "Shaders" / "Effects.hlsl", std::ios::binary | std::ios::trunc);
        out << text;
    }

    bool Running() { return waitpid(program, nullptr, WNOHANG) == 0; }

    // Waits (up to a minute: loading is slow on a busy software rasterizer)
    // for the frame loop: the overlay's timeline bar is on the screen.
    ::testing::AssertionResult WaitForShow() {
        std::string last = "no screenshot";
        for (auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
            const Screen s = Shot();
            if (s.width == 1280 && s.height == 720) {
                const uint8_t* bar = s.at(1236, 659);
                if (bar[0] == 56 && bar[1] == 56 && bar[2] == 64) return ::testing::AssertionSuccess();
                last = std::to_string(bar[0]) + "," + std::to_string(bar[1]) + "," + std::to_string(bar[2]);
            } else if (s.width) {
                last = std::to_string(s.width) + "x" + std::to_string(s.height);
            }
            std::this_thread::sleep_for(200ms);
        }
        return ::testing::AssertionFailure() << "last seen: " << last;
    }

    fs::path tree;
    std::string effects;
};

TEST_F(Workbench, PauseStepAndLiveShaderReload) {
    const std::string window = StartWorkbench();
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    ASSERT_TRUE(WaitForShow()) << "the show did not start";
    // Full quality (F, held until a frame sees it), so that the render scale
    // cannot step while the show is paused.
    Shell("xdotool windowactivate --sync " + window + " keydown f", display);
    std::this_thread::sleep_for(300ms);
    Shell("xdotool keyup f", display);

    // Paused 1.2 s into the show (two beats on from 0), where the background
    // fills most of the picture. The waits leave room for slow frames.
    Keys(window, "space BackSpace Right Right");
    std::this_thread::sleep_for(2s);
    const Screen first = Shot();
    std::this_thread::sleep_for(500ms);
    const Screen second = Shot();
    ASSERT_EQ(first.width, 1280);
    EXPECT_TRUE(SamePicture(first, second)) << "paused: the same picture half a second later";

    Keys(window, "Right");
    std::this_thread::sleep_for(2s);
    const Screen stepped = Shot();
    EXPECT_FALSE(SamePicture(second, stepped)) << "a beat on, the picture moved";
    EXPECT_LT(RedShare(stepped), 0.05);

    // A red background, saved while the show runs.
    std::string red = effects;
    const std::string entry = "float4 Effect3PS(TimelineInput input) : SV_Target\n{\n";
    const size_t at = red.find(entry);
    ASSERT_NE(at, std::string::npos);
    red.insert(at + entry.size(), "    return float4(1, 0, 0, 1);\n");
    SaveEffects(red);
    double share = 0;
    for (auto end = std::chrono::steady_clock::now() + 2s;
         std::chrono::steady_clock::now() < end && share < 0.3;)
        share = RedShare(Shot());
    EXPECT_GE(share, 0.3) << "the background turned red within two seconds";

    // A broken source: the show runs on, drawing with the last good (red) shader.
    SaveEffects(red + "\nthis is not HLSL\n");
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(Running());
    const Screen broken = Shot();
    Keys(window, "Right");
    std::this_thread::sleep_for(2s);
    const Screen later = Shot();
    EXPECT_FALSE(SamePicture(broken, later)) << "still drawing";
    EXPECT_GE(RedShare(later), 0.3) << "with the last good shader";

    Keys(window, "Escape");
    EXPECT_EQ(WaitFor(program, 20s), 0);
    program = -1;
}

}  // namespace
