// Every file the program reads, damaged one way at a time, in a copy of the
// runtime tree: missing, empty, cut to half, replaced by random bytes of the
// same length, replaced by a directory; decompression bombs; a font that is
// a JPEG; a PNG with a wrong checksum. Each case runs the program's own
// start-up (the offscreen session, 320 x 180) and draws one moment of
// the show. Each must complete with the moment drawn, no GPU object left
// alive after the shutdown, and - where the file cannot be used - a debug
// line naming the file.
//
// The copy is a tree of symbolic links to the staged files in the build
// directory; a case replaces one link and puts it back afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/picture/picture_fixtures.h"
#include "app/offscreen_session.h"
#include "commands/executor.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

enum class Damage { missing, empty, half, randomBytes, directory, replaced };

const char* DamageName(Damage damage) {
    switch (damage) {
        case Damage::missing: return "missing";
        case Damage::empty: return "empty";
        case Damage::half: return "cut to half";
        case Damage::randomBytes: return "random bytes";
        case Damage::directory: return "a directory";
        case Damage::replaced: return "replaced";
    }
    return "?";
}

struct BadFile {
    std::string file;       // under the runtime tree, as staged
    Damage damage;
    bool named;             // the debug output names the file (the program cannot use it)
    Bytes replacement = {};  // for Damage::replaced
};

constexpr int64_t kMoment = 20000;  // the film strip with three releases and captions

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class BadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        staged_ = fs::current_path();  // ctest runs the tests in the build directory
        ASSERT_TRUE(fs::is_directory(staged_ / "Data") && fs::is_directory(staged_ / "Shaders"));
        tree_ = fs::temp_directory_path() / ("brevantis-bad-files-" + std::to_string(getpid()));
        fs::remove_all(tree_);
        for (const char* top : {"Data", "Shaders"}) {
            for (const auto& entry : fs::recursive_directory_iterator(staged_ / top)) {
                const fs::path copy = tree_ / fs::relative(entry.path(), staged_);
                if (entry.is_directory()) fs::create_directories(copy);
                else if (entry.is_regular_file()) {
                    fs::create_directories(copy.parent_path());
                    fs::create_symlink(entry.path(), copy);
                }
            }
        }
    }

    void TearDown() override {
        fs::current_path(staged_);
        std::error_code ignored;
        fs::remove_all(tree_, ignored);
    }

    // Damages one file, runs the program on the tree, puts the file back.
    void Run(const BadFile& c) {
        SCOPED_TRACE(c.file + " " + DamageName(c.damage));
        const fs::path original = staged_ / c.file, copy = tree_ / c.file;
        ASSERT_TRUE(fs::is_regular_file(original)) << original;
        const Bytes bytes = ReadBytes(original);
        fs::remove(copy);
        switch (c.damage) {
            case Damage::missing: break;
            case Damage::empty: WriteBytes(copy, {}); break;
            case Damage::half: WriteBytes(copy, Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2)); break;
            case Damage::randomBytes: {
                std::mt19937 random(uint32_t(bytes.size()));
                Bytes noise(bytes.size());
                for (uint8_t& b : noise) b = uint8_t(random());
                WriteBytes(copy, noise);
                break;
            }
            case Damage::directory: fs::create_directory(copy); break;
            case Damage::replaced: WriteBytes(copy, c.replacement); break;
        }

        fs::current_path(tree_);
        testing::internal::CaptureStderr();
        std::string error;
        const bool started = StartSession({320, 180, 1000, false, false}, &error);
        bool drawn = false;
        std::vector<uint8_t> rgba;
        if (started) {
            // The strip's pictures are queued at start-up; the player loads
            // them during the intro, as this does.
            while (LoadNextQueuedPicture()) {
            }
            drawn = DrawShowFrame(kMoment) && ReadPicture(&rgba);
        }
        EndSession();
        const std::string debugOutput = testing::internal::GetCapturedStderr();
        fs::current_path(staged_);

        EXPECT_TRUE(started) << error;
        EXPECT_TRUE(drawn);
        EXPECT_EQ(gpu::GetLiveCounts().total(), 0);
        const std::string name = fs::path(c.file).filename().string();
        const std::string stem = fs::path(c.file).stem().string();
        // Shader messages name the packed file or the source it stands for.
        const bool named = debugOutput.find(name) != std::string::npos ||
                           (name.ends_with(".shader") && debugOutput.find(stem) != std::string::npos);
        if (c.named) {
            EXPECT_TRUE(named) << debugOutput.substr(0, 3000);
        }

        fs::remove_all(copy);
        fs::create_symlink(original, copy);
    }

    // The five kinds of damage of one file. `named` says, per kind, whether
    // the program must report the file (a damaged file it can still use is
    // not reported).
    void RunAllDamage(const std::string& file, bool halfNamed = true, bool randomNamed = true) {
        Run({file, Damage::missing, true});
        Run({file, Damage::empty, true});
        Run({file, Damage::half, halfNamed});
        Run({file, Damage::randomBytes, randomNamed});
        Run({file, Damage::directory, true});
    }

    fs::path staged_, tree_;
};

TEST_F(BadFiles, Pictures) {
    RunAllDamage("Data/MRV_triangle_small.png");
    RunAllDamage("Data/filmstrip1.png");
    RunAllDamage("Data/PardelGrain5.png");
    // A JPEG cut in half still decodes (the missing rows are grey).
    RunAllDamage("Data/pictures/1992_warped_tunnels.jpg", false);
}

TEST_F(BadFiles, Fonts) {
    // A font cut in half may still hold every table and outline the bake
    // reads (the check makes sure of that), and is then used.
    for (const char* font : {"Data/segoeui.ttf", "Data/seguibli.ttf", "Data/seguili.ttf",
                             "Data/saira-regular.ttf"})
        RunAllDamage(font, false);
}

TEST_F(BadFiles, Shaders) {
    for (const char* shader : {"Shaders/Shaders2D.shader", "Shaders/Effects.shader",
                               "Shaders/PostProcess.shader", "Shaders/Bloom.shader"})
        RunAllDamage(shader);
}

// An MP3 cut in half plays the half it holds.
TEST_F(BadFiles, Soundtrack) { RunAllDamage("Data/ferrowind.mp3", false); }

TEST_F(BadFiles, BombsAndWrongKinds) {
    const Bytes screenshot = ReadBytes(staged_ / "Data/pictures/1991_pixel_soup.jpg");
    Bytes wrongCrc = ReadBytes(staged_ / "Data/filmstrip1.png");
    ASSERT_GT(wrongCrc.size(), 33u);
    wrongCrc[29] ^= 0xFF;  // the IHDR chunk's checksum
    // Pictures claiming 20000 x 20000 pixels: refused from their headers.
    Run({"Data/MRV_triangle_small.png", Damage::replaced, true, fixtures::BombPng(20000, 20000)});
    Run({"Data/PardelGrain5.png", Damage::replaced, true, fixtures::BombPng(20000, 20000)});
    Run({"Data/pictures/1991_kaleidomat.jpg", Damage::replaced, true,
         fixtures::WithJpegFrameSize(screenshot, 20000, 20000)});
    // A JPEG where a font should be.
    Run({"Data/segoeui.ttf", Damage::replaced, true, screenshot});
    // Checksums are not checked by the decoder: the picture is used.
    Run({"Data/filmstrip1.png", Damage::replaced, false, wrongCrc});
}

}  // namespace
