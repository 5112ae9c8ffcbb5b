// Start-up as the user sees it: the loading screen's six stages, each
// presented between the loading steps in their fixed order, read back as
// they are presented; a grain picture that is missing or cannot be
// decoded, which leaves the MPEG effect without grain and the run going on;
// show pictures that cannot be decoded, which leave only their own slots
// empty. The strip's pictures are queued at start-up, not loaded: the first
// frame does not wait for them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_at_time.h"
#include "app/offscreen_session.h"
#include "audio/soundtrack.h"
#include "draw2d/draw2d.h"
#include "gfx/shader_set.h"
#include "post/post_processor.h"
#include "commands/executor.h"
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
    s.logo = bool(pictureSlots[logoPicture]) && bool(pictureSlots[filmStripPicture]);
    s.pictures = bool(pictureSlots[ReleasePicture(0)]) && bool(pictureSlots[ReleasePicture(kReleaseCount - 1)]);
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
                    {90, 1058, true, true, false, false},  {100, 1176, true, true, true, false}};
    ASSERT_EQ(stages.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const auto& e = expected[i];
        const Stage& s = stages[i];
        EXPECT_NEAR(s.barPixels, e.barPixels, 1) << "stage " << i << ", " << e.progress << " %";
        EXPECT_EQ(s.fonts, e.fonts) << e.progress << " %: the four fonts";
        EXPECT_EQ(s.background, e.background) << e.progress << " %: the background shader set";
        EXPECT_EQ(s.logo, e.logo) << e.progress << " %: logo and film strip";
        EXPECT_EQ(s.pictures, e.pictures) << e.progress << " %: the release pictures (queued)";
        EXPECT_FALSE(s.music) << e.progress << " %: no music while loading";
    }
}

// Runs the program from a directory that mirrors the build's runtime tree
// (links to its Shaders and to each of its Data files), with some Data
// files replaced.
class ReplacedData : public FrameAtTime {
protected:
    void SetUp() override {}  // each case starts the program itself

    // Data-relative names and their new bytes; empty bytes: no file.
    using Replacements = std::vector<std::pair<std::string, std::string>>;

    void StartIn(const Replacements& replaced) {
        namespace fs = std::filesystem;
        original = fs::current_path();
        root = fs::temp_directory_path() / ("brevantis_data_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        fs::create_directory_symlink(original / "Shaders", root / "Shaders");
        for (const auto& entry : fs::recursive_directory_iterator(original / "Data")) {
            const fs::path mirrored = root / "Data" / fs::relative(entry.path(), original / "Data");
            if (entry.is_directory()) fs::create_directories(mirrored);
            else fs::create_symlink(entry.path(), mirrored);
        }
        for (const auto& [name, bytes] : replaced) {
            fs::remove(root / "Data" / name);
            if (bytes.empty()) continue;
            if (FILE* f = std::fopen((root / "Data" / name).c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        fs::current_path(root);
        FrameAtTime::SetUp();
    }

    void TearDown() override {
        if (session.started) FrameAtTime::TearDown();
        if (!original.empty()) std::filesystem::current_path(original);
        if (!root.empty()) std::filesystem::remove_all(root);
        root.clear();
        original.clear();
    }

    std::filesystem::path original, root;
};

using GrainPicture = ReplacedData;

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
        StartIn({{"PardelGrain5.png", c.bytes}});
        ASSERT_TRUE(session.started) << c.what;
        EXPECT_FALSE(postProcessor.grainView) << c.what;
        EXPECT_TRUE(postProcessor.chainResourceViews[13]) << c.what << ": the rest was made";
        BindSceneTarget();
        postProcessor.apply(uint32_t(PostEffect::MPEGArtifact), DemoFrame{});
        EXPECT_EQ(postProcessor.chainPosition, 1) << c.what;
        EXPECT_TRUE(PassAt(30000)) << c.what << ": the show runs";
        EXPECT_EQ(Presented().size(), size_t(1280) * 720 * 4) << c.what;
        TearDown();
    }
}

// A show picture that is missing or cannot be decoded leaves its own slot
// empty and says so on the debug output; the others load and the show runs.
TEST_F(ReplacedData, ShowPicturesThatCannotBeDecodedLeaveOnlyTheirSlotsEmpty) {
    const std::string first(releasePictures[0].begin(), releasePictures[0].end());
    const std::string second(releasePictures[1].begin(), releasePictures[1].end());
    const std::string last(releasePictures[kReleaseCount - 1].begin(),
                           releasePictures[kReleaseCount - 1].end());
    // A PNG whose header claims 20000 x 20000 pixels (0x4E20 each way).
    const std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0\0\0\0\0", 33);
    testing::internal::CaptureStderr();
    StartIn({{"MRV_triangle_small.png", "not a picture at all"},
             {"pictures/" + first, ""},
             {"pictures/" + second, huge},
             {"pictures/" + last, std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)}});
    ASSERT_TRUE(session.started);
    int queued = 0;
    while (LoadNextQueuedPicture()) ++queued;
    EXPECT_GT(queued, kReleaseCount / 2) << "the strip's pictures wait in the queue after start-up";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(pictureSlots[logoPicture]);
    EXPECT_TRUE(pictureSlots[filmStripPicture]);
    EXPECT_FALSE(pictureSlots[ReleasePicture(0)]);
    EXPECT_FALSE(pictureSlots[ReleasePicture(1)]);
    EXPECT_FALSE(pictureSlots[ReleasePicture(kReleaseCount - 1)]);
    for (int i = 2; i < kReleaseCount - 1; ++i) EXPECT_TRUE(pictureSlots[ReleasePicture(i)]) << i;
    const std::pair<std::string, const char*> reasons[] = {
        {"MRV_triangle_small.png", " is not a picture (no PNG or JPEG); not loaded"},
        {first, " cannot be opened"},
        {second, " is too large: 20000 x 20000 pixels"},
        {last, " is a damaged PNG or JPEG; not loaded"}};
    for (const auto& [name, reason] : reasons) {
        EXPECT_NE(said.find(name + reason), std::string::npos) << name << " in: " << said;
        const size_t at = said.find(name);
        EXPECT_EQ(said.find(name, at + 1), std::string::npos) << name << " named in one line: " << said;
    }
    EXPECT_TRUE(PassAt(30000));
    EXPECT_EQ(Presented().size(), size_t(1280) * 720 * 4);
}

}  // namespace
