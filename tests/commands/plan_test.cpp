// PlanFrame on hand-made lists: which effect ends the frame in the back
// buffer, the boxes left unwritten, the background's hole and the pictures
// loaded first.
#include <gtest/gtest.h>

#include "commands/frame_commands.h"
#include "post/post_processor.h"

namespace {

constexpr Capabilities kAll{true, true, true};
constexpr uint32_t kAberration = uint32_t(PostEffect::ChromaticAberration);
constexpr uint32_t kVhs = uint32_t(PostEffect::VHS);
constexpr uint32_t kBlur = uint32_t(PostEffect::Blur);

Picture Shot(float x, float y, bool blended = false) {
    Picture p{7, x, y, 480, 240, {1, 1, 1, 1}};
    p.alphaBlend = blended;
    return p;
}

TEST(PlanFrame, OnlyTheLastEffectOfAScaledSceneWritesTheBackBuffer) {
    const struct {
        const char* what;
        CommandList list;
        int fused;   // index of the effect that writes the back buffer; -1 for none
        int scaled;  // index of the scene drawn scaled; -1 for none
    } cases[] = {
        {"both effects read a scaled scene: the last one",
         {OpenScene{}, Effect{kAberration}, Effect{kVhs}, Composite{}}, 2, 0},
        {"an effect that reads the whole target keeps the chain",
         {OpenScene{}, Effect{kAberration}, Effect{kBlur}, Composite{}}, -1, -1},
        {"an effect number outside the table keeps it too",
         {OpenScene{}, Effect{kAberration}, Effect{postEffects::count + 1}, Composite{}}, -1, -1},
        {"no composite closes the scene", {OpenScene{}, Effect{kVhs}}, -1, -1},
        {"only the last scene counts",
         {OpenScene{}, Effect{kBlur}, Composite{}, OpenScene{}, Effect{kVhs}, Composite{}}, 4, 3},
    };
    for (const auto& c : cases) {
        CommandList list = c.list;
        PlanFrame(list, kAll);
        int fused = -1, scaledScene = -1;
        for (size_t i = 0; i < list.size(); ++i) {
            if (const auto* effect = std::get_if<Effect>(&list[i]); effect && effect->toBackBuffer) fused = int(i);
            if (const auto* open = std::get_if<OpenScene>(&list[i]); open && open->scaled) scaledScene = int(i);
        }
        EXPECT_EQ(fused, c.fused) << c.what;
        EXPECT_EQ(scaledScene, c.scaled) << c.what;
    }
}

TEST(PlanFrame, AnEffectLeavesTheColumnOfOpaquePicturesAfterItUnwritten) {
    // The strip: a column of screenshots at x 84, one of them blended and
    // one elsewhere (neither joins the column), a gap, then the last effect.
    CommandList list{OpenScene{},     Background{0},   Effect{kAberration}, Shot(84, -100), Shot(84, 140),
                     Shot(84, 380, true), Shot(600, 380), Shot(84, 500),     Effect{kBlur},   Composite{}};
    PlanFrame(list, kAll);
    const Effect& aberration = std::get<Effect>(list[2]);
    EXPECT_EQ(aberration.hidden.columns.left, 84);
    EXPECT_EQ(aberration.hidden.columns.right, 564);
    EXPECT_EQ(aberration.hidden.top, 0) << "the run is cut at the layout's top";
    EXPECT_EQ(aberration.hidden.bottom, 380) << "the longer of the two runs";

    // The background under it leaves the middle out, the aberration's reach
    // in from each side but the layout's edge, and the effect knows it.
    const LayoutBox hole = std::get<Background>(list[1]).hole;
    EXPECT_EQ(hole.columns.left, 84 + aberrationReach);
    EXPECT_EQ(hole.columns.right, 564 - aberrationReach);
    EXPECT_EQ(hole.top, 0);
    EXPECT_EQ(hole.bottom, 380 - aberrationReach);
    EXPECT_EQ(aberration.undrawn.columns.left, hole.columns.left);
    EXPECT_EQ(aberration.undrawn.bottom, hole.bottom);

    const Effect& last = std::get<Effect>(list[8]);
    EXPECT_FALSE(last.toBackBuffer);
    EXPECT_EQ(last.hidden.bottom, last.hidden.top) << "nothing is drawn after it";
}

TEST(PlanFrame, TheBackgroundKeepsNoHoleUnderABurstOrAnotherDraw) {
    const struct {
        const char* what;
        CommandList list;
    } cases[] = {
        {"a bursting aberration reads farther",
         {OpenScene{}, Background{0}, Effect{kAberration, true}, Shot(84, 0), Effect{kBlur}, Composite{}}},
        {"a picture before the effect",
         {OpenScene{}, Background{0}, Shot(0, 0), Effect{kAberration}, Shot(84, 0), Effect{kBlur}, Composite{}}},
        {"the aberration ends the frame",
         {OpenScene{}, Background{0}, Effect{kAberration}, Shot(84, 0), Composite{}}},
    };
    for (const auto& c : cases) {
        CommandList list = c.list;
        PlanFrame(list, kAll);
        const LayoutBox hole = std::get<Background>(list[1]).hole;
        EXPECT_FALSE(hole.columns.left < hole.columns.right && hole.top < hole.bottom) << c.what;
    }
}

TEST(PlanFrame, OnlyQueuedPicturesOnScreenAreLoadedFirst) {
    Capabilities can = kAll;
    can.queued[7] = true;
    Picture other = Shot(84, 0);
    other.slot = 8;
    Picture beyond = Shot(84, 0);
    beyond.slot = pictureSlotCount + 1;
    CommandList list{OpenScene{}, Shot(84, 720), Shot(84, -240), Shot(84, 480), other, beyond, Composite{}};
    PlanFrame(list, can);
    EXPECT_FALSE(std::get<Picture>(list[1]).loadFirst) << "below the layout";
    EXPECT_FALSE(std::get<Picture>(list[2]).loadFirst) << "above it";
    EXPECT_TRUE(std::get<Picture>(list[3]).loadFirst);
    EXPECT_FALSE(std::get<Picture>(list[4]).loadFirst) << "not queued";
    EXPECT_FALSE(std::get<Picture>(list[5]).loadFirst) << "no such slot";
}

}  // namespace
