// Start-up as the user sees it: the loading screen's six stages, each
// presented between the loading steps in their fixed order, read back as
// they are presented; and a grain picture that is missing or cannot be
// decoded, which leaves the MPEG effect without grain and the run going on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_at_time.h"
#include "app/offscreen_session.h"
#include "audio/soundtrack.h"
#include "draw2d/draw2d.h"
#include "gfx/shader_set.h"
#include "post/post_processor.h"
#include "script/demo_script.h"

namespace {

// What was loaded by one presented loading frame, and its bar.
struct Stage {
    int barPixels;  // white pixels of the bar's middle row inside the frame
    bool fonts, background, logo, pictures, music;
};

std::vector<Stage> stages;

void NoteStage() {
    Stage s{};
    s.fonts = draw2d.fontSlots[3].atlas && draw2d.fontSlots[8].atlas &&
              draw2d.fontSlots[10].atlas && draw2d.fontSlots[4].atlas;
    s.background = backgroundSet && backgroundSet->pixelShader;
    s.logo = bool(logoTexture) && bool(filmStripTexture);
    s.pictures = bool(pictureTextures[0]) && bool(pictureTextures[kReleaseCount - 1]);
    s.music = sound::ChannelIsPlaying(soundtrackStream);
    stages.push_back(s);
}

TEST(StartUp, TheLoadingScreenShowsSixStagesInStartUpOrder) {
    stages.clear();
    onSessionPresent = NoteStage;
    std::string error;
    ASSERT_TRUE(StartSession({0, 0, 1000, true, false}, &error)) << error;
    EXPECT_TRUE(sound::ChannelIsPlaying(soundtrackStream)) << "the music starts after the last stage";
    const std::vector<std::vector<uint8_t>> frames = session.loadingFrames;
    EndSession();
    ASSERT_EQ(frames.size(), stages.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].size(), size_t(1280) * 720 * 4);
        for (int x = 52; x < 1228; ++x) stages[i].barPixels += frames[i][(260 * 1280 + size_t(x)) * 4] == 255;
    }

    // progress x 11.76 wide: 117.6 at 10, the whole 1176-pixel inside at 100.
    const struct {
        int progress, barPixels;
        bool fonts, background, logo, pictures;
    } expected[] = {{0, 0, false, false, false, false},    {10, 118, false, false, false, false},
                    {20, 235, true, false, false, false},  {80, 941, true, false, false, false},
                    {90, 1058, true, true, false, false},  {100, 1176, true, true, true, true}};
    ASSERT_EQ(stages.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const auto& e = expected[i];
        const Stage& s = stages[i];
        EXPECT_NEAR(s.barPixels, e.barPixels, 1) << "stage " << i << ", " << e.progress << " %";
        EXPECT_EQ(s.fonts, e.fonts) << e.progress << " %: the four fonts";
        EXPECT_EQ(s.background, e.background) << e.progress << " %: the background shader set";
        EXPECT_EQ(s.logo, e.logo) << e.progress << " %: logo and film strip";
        EXPECT_EQ(s.pictures, e.pictures) << e.progress << " %: the release pictures";
        EXPECT_FALSE(s.music) << e.progress << " %: no music while loading";
    }
}

// Runs the program from a directory that mirrors the build's runtime tree
// (links to its Data files and Shaders), with the grain picture replaced.
class GrainPicture : public FrameAtTime {
protected:
    void SetUp() override {}  // each case starts the program itself

    void StartIn(const std::string& grain) {
        namespace fs = std::filesystem;
        original = fs::current_path();
        root = fs::temp_directory_path() / ("brevantis_grain_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        fs::create_directory_symlink(original / "Shaders", root / "Shaders");
        for (const auto& entry : fs::directory_iterator(original / "Data"))
            if (entry.path().filename() != "PardelGrain5.png")
                fs::create_symlink(entry.path(), root / "Data" / entry.path().filename());
        if (!grain.empty())
            if (FILE* f = std::fopen((root / "Data/PardelGrain5.png").c_str(), "wb")) {
                std::fwrite(grain.data(), 1, grain.size(), f);
                std::fclose(f);
            }
        fs::current_path(root);
        FrameAtTime::SetUp();
    }

    void TearDown() override {
        if (session.started) FrameAtTime::TearDown();
        if (!original.empty()) std::filesystem::current_path(original);
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    std::filesystem::path original, root;
};

TEST_F(GrainPicture, MissingOrUndecodableLeavesTheEffectWithoutGrainAndTheRunGoingOn) {
    const struct {
        std::string bytes;  // empty: no file
        const char* what;
    } cases[] = {
        {"", "missing"},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\1\0", 20), "a PNG cut short"},
        {"not a picture at all", "not a picture"},
    };
    for (const auto& c : cases) {
        StartIn(c.bytes);
        ASSERT_TRUE(session.started) << c.what;
        EXPECT_FALSE(postProcessor.grainView) << c.what;
        EXPECT_TRUE(postProcessor.chainResourceViews[13]) << c.what << ": the rest was made";
        BindSceneTarget();
        postProcessor.apply(uint32_t(PostEffect::MPEGArtifact), DemoFrame{});
        EXPECT_EQ(postProcessor.chainPosition, 1) << c.what;
        EXPECT_TRUE(PassAt(30000)) << c.what << ": the show runs";
        EXPECT_EQ(Presented().size(), size_t(1280) * 720 * 4) << c.what;
        TearDown();
        root.clear();
        original.clear();
    }
}

}  // namespace
