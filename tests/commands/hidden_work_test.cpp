// SkipHiddenWork on hand-made lists: what it drops, what it keeps, and how
// what the device can draw changes that.
#include <gtest/gtest.h>

#include "commands/frame_commands.h"
#include "commands/summary.h"

namespace {

// The colour is black throughout; alpha decides whether the fade counts as opaque, so 1 hides what
// came before it in the scene and 0.999 does not.
Fade FadeOf(float alpha) { return Fade{{0, 0, 0, alpha}}; }
// Only y varies, so it serves as a mark that tells one picture from another after the list has
// been shortened.
Picture PictureAt(float y) { return Picture{0, 0, y, 10, 10, {1, 1, 1, 1}}; }

// By position, as the cases below use them: the background can be drawn, the fade can be drawn,
// the composite fills the back buffer.
constexpr Capabilities kAll{true, true, true};

TEST(SkipHiddenWork, DropsOnlyWorkThatChangesNoPixel) {
    const Text text{4, "A", 0, 0, 1, TextAlign::left};
    const struct {
        const char* what;
        CommandList list;
        Capabilities can;
        // One line as Summary writes it: a clear that was skipped shows as "depth-clear" or
        // "open", one that was kept as "clear" or "open+clear".
        const char* expected;
    } cases[] = {
        {"a background skips the scene clear, a filling composite the back buffer's",
         {ClearBackBuffer{}, OpenScene{}, Background{0}, Effect{1}, Composite{}}, kAll,
         "depth-clear open background effect1 composite"},
        {"a letterboxed composite keeps the back buffer's clear",
         {ClearBackBuffer{}, OpenScene{}, Background{0}, Composite{}}, {true, true, false},
         "clear open background composite"},
        {"a background that cannot be drawn keeps the scene clear",
         {ClearBackBuffer{}, OpenScene{}, Background{0}, Composite{}}, {false, true, true},
         "depth-clear open+clear background composite"},
        {"a first draw other than the background keeps the scene clear",
         {OpenScene{}, PictureAt(0), Background{0}, Composite{}}, kAll,
         "open+clear picture background composite"},
        {"the depth switches of the test mode are no draw",
         {OpenScene{}, DepthTest{false}, Background{0}, DepthTest{true}, Composite{}}, kAll,
         "open depth-off background depth-on composite"},
        {"an opaque fade hides every scene draw before it, effects included",
         {OpenScene{}, Background{0}, Effect{1}, FadeOf(0.5f), PictureAt(0), text, FadeOf(1), PictureAt(5), Composite{}},
         kAll, "open+clear fade picture composite"},
        {"a fade short of opaque hides nothing",
         {OpenScene{}, Background{0}, Effect{1}, FadeOf(0.999f), Composite{}}, kAll,
         "open background effect1 fade composite"},
        {"an opaque fade that cannot be drawn hides nothing",
         {OpenScene{}, Background{0}, Effect{1}, FadeOf(1), Composite{}}, {true, false, true},
         "open background effect1 fade composite"},
        {"a fade hides nothing of an earlier scene",
         {OpenScene{}, Background{0}, Composite{}, OpenScene{}, FadeOf(1), Composite{}}, kAll,
         "open background composite open+clear fade composite"},
        {"an empty list stays empty", {}, kAll, ""},
    };
    for (const auto& c : cases) {
        // SkipHiddenWork edits the list in place and the cases are const, so each run works on a
        // copy.
        CommandList list = c.list;
        SkipHiddenWork(list, c.can);
        EXPECT_EQ(Summary(list), c.expected) << c.what;
    }
}

TEST(SkipHiddenWork, KeepsTheOrderAndValuesOfWhatStays) {
    // The opaque fade drops the picture at y 1, which leaves open, fade, picture 2, fade 0.25,
    // picture 3, composite at indices 0 to 5; the later, weaker fade drops nothing.
    CommandList list{OpenScene{}, PictureAt(1), FadeOf(1), PictureAt(2), FadeOf(0.25f), PictureAt(3), Composite{}};
    SkipHiddenWork(list, kAll);
    // This must stop the test on a mismatch: the lines below index the list, and std::get throws
    // when the command there is of another type.
    ASSERT_EQ(Summary(list), "open+clear fade picture fade picture composite");
    EXPECT_EQ(std::get<Picture>(list[2]).y, 2);
    // 0.25 is exact in a float, so plain equality holds.
    EXPECT_EQ(std::get<Fade>(list[3]).colour[3], 0.25f);
    EXPECT_EQ(std::get<Picture>(list[4]).y, 3);
}

}  // namespace
