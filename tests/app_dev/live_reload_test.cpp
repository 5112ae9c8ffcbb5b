// Live reload in the real development build, offscreen, in a runtime tree of
// the test's own (a copy of Shaders/, links to the build's Data/ files): the
// pictures the show uses load again when their file changes, a bad file keeps
// the last good one and is reported until it loads; a shader source saved in
// the watched folder is compiled and swapped in between frames, a broken one
// keeps the last good shader and shows its first error line.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/frame_at_time.h"
#include "app/workbench.h"
#include "gfx/shader_set.h"
#include "platform/picture/picture_fixtures.h"
#include "post/post_processor.h"
#include "commands/executor.h"
#include "script/demo_script.h"

namespace {

namespace fs = std::filesystem;

// Gives the development build a runtime tree it may change, then saves good and broken files there
// and checks what the running session uses. A test either calls ReloadFile with a path or saves a
// file and lets the next PassAt notice it. Results are read from the globals that hold the live
// pictures and shader sets, and from the workbench's list of problems. A failed load leaves the
// old object in place and adds a problem, which a later good load of the same file removes.
class LiveReload : public FrameAtTime {
protected:
    void SetUp() override {
        home = fs::current_path();
        tree = fs::temp_directory_path() / ("live_reload_" + std::to_string(getpid()));
        fs::remove_all(tree);
        fs::create_directories(tree / "Data" / "pictures");
        fs::copy(home / "Shaders", tree / "Shaders", fs::copy_options::recursive);
        for (const fs::directory_entry& entry : fs::directory_iterator(home / "Data"))
            if (entry.is_regular_file())
                fs::create_symlink(entry.path(), tree / "Data" / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(home / "Data" / "pictures"))
            fs::create_symlink(entry.path(), tree / "Data" / "pictures" / entry.path().filename());
        // The program opens its files by relative path, so the tree must be complete and current
        // before the base SetUp starts the session.
        fs::current_path(tree);
        FrameAtTime::SetUp();
    }
    void TearDown() override {
        // The session ends while its files still exist; then the directory is left before it is
        // deleted. Deleting the tree removes the links, not the files they point to.
        FrameAtTime::TearDown();
        fs::current_path(home);
        fs::remove_all(tree);
    }

    // Replaces the file (never writing through a link into the build's tree).
    static void Save(const std::string& path, const std::string& bytes) {
        fs::remove(path);
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // before a caller asks for a reload.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The content is plain grey; the size is what lets a test tell one saved picture from another.
    static void SavePicture(const std::string& path, int width, int height) {
        const fixtures::Bytes png = fixtures::Png(width, height, 4, fixtures::Grey(width, height, 4, 200));
        Save(path, std::string(png.begin(), png.end()));
    }
    static gpu::Texture2DDesc Size(const gpu::Ptr<gpu::ShaderResourceView>& view) {
        // An empty view yields a zeroed description, so a lost picture shows up as a failed size
        // check rather than a null access.
        return view ? gpu::GetDesc(gpu::GetTexture(view.get())) : gpu::Texture2DDesc{};
    }
    // Joins the current problems into one text for failure messages.
    static std::string Problems() {
        std::string all;
        for (int i = 0; i < workbench.problemCount; ++i)
            all += std::string(workbench.problems[i].file) + " | " + workbench.problems[i].line + "\n";
        return all;
    }

    fs::path home, tree;
};

TEST_F(LiveReload, PicturesLoadAgainAndABadFileKeepsTheLastGoodOne) {
    const std::string strip = "Data/pictures/" + std::string(releasePictures[7].begin(), releasePictures[7].end());
    const struct {
        const char* what;
        std::string path;
        // Points at the live slot instead of copying its view, so every check sees what the last
        // reload left there.
        gpu::Ptr<gpu::ShaderResourceView>* slot;
    } pictures[] = {
        {"logo", "Data/MRV_triangle_small.png", &pictureSlots[logoPicture]},
        {"film-strip frame", "Data/filmstrip1.png", &pictureSlots[filmStripPicture]},
        {"a screenshot of the strip", strip, &pictureSlots[ReleasePicture(7)]},
        {"film grain", "Data/PardelGrain5.png", &postProcessor.grainView},
    };
    // Each picture goes through good, bad and good again, with 3 x 5 and then 7 x 2 pixels, so the
    // second good load cannot be mistaken for the first.
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.what);
        ASSERT_TRUE(*picture.slot) << "loaded at start-up";
        SavePicture(picture.path, 3, 5);
        EXPECT_TRUE(ReloadFile(picture.path.c_str()));
        EXPECT_EQ(Size(*picture.slot).width, 3u);
        EXPECT_EQ(Size(*picture.slot).height, 5u);
        const gpu::ShaderResourceView* good = picture.slot->get();

        Save(picture.path, "not a picture");
        // True means the path is one the show uses, even though loading it fails; the failure
        // itself appears in the problem list.
        EXPECT_TRUE(ReloadFile(picture.path.c_str()));
        EXPECT_EQ(picture.slot->get(), good) << "the last good picture stays";
        ASSERT_EQ(workbench.problemCount, 1) << Problems();
        EXPECT_EQ(workbench.problems[0].file, picture.path);

        SavePicture(picture.path, 7, 2);
        EXPECT_TRUE(ReloadFile(picture.path.c_str()));
        EXPECT_EQ(Size(*picture.slot).width, 7u);
        // The good load has to clear the entry left by the bad one, which also lets the next
        // picture expect exactly one problem.
        EXPECT_EQ(workbench.problemCount, 0) << Problems();
    }
    // A text file, a picture outside the table and an unknown shader source are all refused.
    EXPECT_FALSE(ReloadFile("Data/notes.txt"));
    EXPECT_FALSE(ReloadFile("Data/pictures/not-in-the-table.jpg"));
    EXPECT_FALSE(ReloadFile("Shaders/Unused.hlsl"));
}

TEST_F(LiveReload, SavedShaderSourceIsLiveAtTheNextFrame) {
    std::stringstream text;
    text << std::ifstream("Shaders/Effects.hlsl").rdbuf();
    const std::string effects = text.str();
    // Must match the source character for character, including the line break before the brace,
    // since the new statement is inserted right behind it.
    const std::string entry = "float4 Effect3PS(TimelineInput input) : SV_Target\n{\n";
    std::string red = effects;
    // An early return at the top of the body makes the effect plain red whatever the rest
    // computes.
    red.insert(red.find(entry) + entry.size(), "    return float4(1, 0, 0, 1);\n");
    // The share of pixels that are clearly red: the first byte is above 100 and more than three
    // times each of the next two plus one. With 200 in red, 60 in the others passes (183), but 70
    // does not (213).
    const auto redShare = [&] {
        const std::vector<uint8_t> pixels = Presented();
        size_t count = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            count += pixels[i] > 100 && pixels[i] > 3 * (pixels[i + 1] + 1) && pixels[i] > 3 * (pixels[i + 2] + 1);
        return double(count) / double(pixels.size() / 4);
    };
    // All passes use the same show time, so a change in the picture comes from the shader and not
    // from the animation.
    PassAt(1200);
    EXPECT_LT(redShare(), 0.05);
    const gpu::PixelShader* original = backgroundSet->pixelShader.get();

    Save("Shaders/Effects.hlsl", effects + "\nthis is not HLSL\n");
    // Nothing calls ReloadFile here: the pass itself has to notice the saved file, compile it and
    // swap the result in before drawing.
    PassAt(1200);
    EXPECT_EQ(backgroundSet->pixelShader.get(), original) << "broken: the last good shader stays";
    ASSERT_EQ(workbench.problemCount, 1);
    const std::string line = workbench.problems[0].line;
    // A search limited to position 0 that returns 0 means the line starts with this text.
    EXPECT_EQ(line.rfind("Shaders/Effects.hlsl:", 0), 0u) << line;
    EXPECT_NE(line.find("error"), std::string::npos) << line;

    Save("Shaders/Effects.hlsl", red);
    PassAt(1200);
    EXPECT_NE(backgroundSet->pixelShader.get(), original);
    EXPECT_EQ(workbench.problemCount, 0) << Problems();
    EXPECT_GT(redShare(), 0.3) << "drawn with the new shader in the same frame";
    // Two saves, one broken and one good, bring the count to 2.
    EXPECT_EQ(workbench.reloads, 2u);
}

// An include is expanded as the packer expands it: saving it builds again
// the sets of every source that includes it, and its errors name it.
TEST_F(LiveReload, SavedIncludeRebuildsTheSourcesThatIncludeIt) {
    std::stringstream text;
    text << std::ifstream("Shaders/Timeline.hlsli").rdbuf();
    const std::string timeline = text.str();
    PassAt(1200);
    const gpu::PixelShader* background = backgroundSet->pixelShader.get();
    const gpu::PixelShader* vhs = postProcessor.effectSets[uint32_t(PostEffect::VHS)]->pixelShader.get();
    // Serves as the control: this set's source does not use the include, so its shader must
    // survive both saves.
    const gpu::PixelShader* bloom = postProcessor.brightPassSet->pixelShader.get();

    Save("Shaders/Timeline.hlsli", timeline + "\nthis is not HLSL\n");
    EXPECT_TRUE(ReloadFile("Shaders/Timeline.hlsli"));
    EXPECT_EQ(backgroundSet->pixelShader.get(), background) << "broken: the last good shader stays";
    // There is one problem for each source that failed to build, yet both lines name the include,
    // where the error really is.
    ASSERT_EQ(workbench.problemCount, 2) << "Effects.hlsl and PostProcess.hlsl include it\n" << Problems();
    for (int i = 0; i < 2; ++i) {
        const std::string line = workbench.problems[i].line;
        EXPECT_EQ(line.rfind("Shaders/Timeline.hlsli:", 0), 0u) << line;
        EXPECT_NE(line.find("error"), std::string::npos) << line;
    }

    // This is the text the session started with, and new shader objects are expected all the same:
    // saving rebuilds the sets even when the result would be equal.
    Save("Shaders/Timeline.hlsli", timeline);
    EXPECT_TRUE(ReloadFile("Shaders/Timeline.hlsli"));
    EXPECT_EQ(workbench.problemCount, 0) << Problems();
    EXPECT_NE(backgroundSet->pixelShader.get(), background);
    EXPECT_NE(postProcessor.effectSets[uint32_t(PostEffect::VHS)]->pixelShader.get(), vhs);
    EXPECT_EQ(postProcessor.brightPassSet->pixelShader.get(), bloom) << "Bloom.hlsl does not include it";
    EXPECT_FALSE(ReloadFile("Shaders/Unused.hlsli"));
}

}  // namespace
