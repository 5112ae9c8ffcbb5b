// A capture in farm parts, run as the tool: --join of whole parts gives the
// capture of one process; a missing, cut or differently made part is
// refused by name and nothing is written; a part already there and whole is
// not drawn again, one made otherwise or cut is.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "run_tool.h"

namespace {

const std::string kSpan = " --from 9 --to 9.2 --size 160x90";  // 12 frames: two parts of 6

// Turns one byte in the middle of the second part's video into another.
const char* const kFlippedByte =
    "at=$(($(stat -c %s part-2-of-2.nut) / 2)) && b=$(od -An -tu1 -j$at -N1 part-2-of-2.nut) && "
    "printf \"\\$(printf %o $((255 - b)))\" | dd of=part-2-of-2.nut bs=1 seek=$at conv=notrunc 2>/dev/null";

// Cuts the second part's video to half its length.
const char* const kCutVideo =
    "head -c $(($(stat -c %s part-2-of-2.nut) / 2)) part-2-of-2.nut >cut && mv cut part-2-of-2.nut";

// Runs the tool; its exit status, and what it said in *said.
int CaptureSaying(const std::string& arguments, const std::string& log, std::string* said) {
    const int status = std::system(
        (std::string(BREVANTIS_CAPTURE) + " " + arguments + " >/dev/null 2>" + log).c_str());
    *said = FileBytes(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// When the file was last changed, in nanoseconds; -1 when it is not there.
long long ChangedAt(const std::string& path) {
    struct stat s;
    if (stat(path.c_str(), &s) != 0) return -1;
    return (long long)s.st_mtim.tv_sec * 1000000000 + s.st_mtim.tv_nsec;
}

class Parts : public ToolFolder {};

TEST_F(Parts, JoinEncodesWholePartsAsOneProcessAndRefusesBadOnes) {
    ASSERT_EQ(Capture(kSpan + " --part 1/2 --out " + dir + "/show.mp4"), 0);
    ASSERT_EQ(Capture(kSpan + " --part 2/2 --out " + dir + "/show.mp4"), 0);
    ASSERT_EQ(Capture(kSpan + " --out " + dir + "/one.mp4"), 0);
    const struct {
        const char* damage;  // done to a copy of the parts
        int status;
        const char* said;
    } cases[] = {
        {"true", 0, ""},
        {"rm part-2-of-2.nut", 1, "part 2 of 2 is missing"},
        {"rm part-1-of-2.manifest", 1, "part 1 of 2 is missing"},
        {"sed -i 's/^renderer=.*/renderer=llvmpipe (other)/' part-2-of-2.manifest", 1,
         "part 2 of 2 was made differently from part 1: renderer 'llvmpipe (other)'"},
        {"sed -i 's/^subframes=1/subframes=4/' part-2-of-2.manifest", 1,
         "part 2 of 2 was made differently from part 1: subframes '4', not '1'"},
        {"sed -i 's/^version=.*/version=0.9/' part-1-of-2.manifest", 1,
         "part 1 of 2 was made by version '0.9', not by this tool's"},
        {"sed -i 's/^version=.*/version=0.9/' part-1-of-2.manifest part-2-of-2.manifest", 1,
         "part 1 of 2 was made by version '0.9', not by this tool's"},
        {kFlippedByte, 1, "part 2 of 2 does not match its manifest: its video part-2-of-2.nut is not the one drawn"},
        {"for f in nut wav; do mv part-1-of-2.$f t && mv part-2-of-2.$f part-1-of-2.$f && mv t part-2-of-2.$f; done",
         1, "part 1 of 2 does not match its manifest: its video part-1-of-2.nut is not the one drawn"},
        {"cp part-1-of-2.nut part-2-of-2.nut && cp part-1-of-2.wav part-2-of-2.wav", 1,
         "part 2 of 2 does not match its manifest: its video"},
        {"for f in nut wav manifest; do cp part-1-of-2.$f part-2-of-2.$f; done", 1,
         "the manifest of part 2 of 2 does not describe its place"},
        {"sed -i '/^video_fnv1a64=/d' part-2-of-2.manifest", 1,
         "part 2 of 2 does not match its manifest: its manifest holds no checksum"},
        {"echo garbage >part-1-of-2.manifest", 1, "the manifest of part 1 of 2 ("},
        {kCutVideo, 1, "part 2 of 2 is not whole: it holds"},
        {"truncate -s 20000 part-1-of-2.wav", 1, "part 1 of 2 is not whole: its sound"},
        {"cp part-1-of-2.manifest part-1-of-3.manifest", 1, "holds parts of 2 different splits"},
        {"sed -i 's/^frames=6/frames=5/' part-1-of-2.manifest", 1,
         "the manifest of part 1 of 2 does not describe its place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        const std::string parts = dir + "/copy.parts", out = dir + "/joined.mp4";
        ASSERT_EQ(std::system(("rm -rf " + parts + " " + out + " && cp -r " + dir + "/show.parts " +
                               parts + " && cd " + parts + " && " + c.damage).c_str()),
                  0);
        std::string said;
        EXPECT_EQ(CaptureSaying("--join " + parts + " --out " + out, dir + "/log.txt", &said), c.status);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.status == 0)
            EXPECT_TRUE(FileBytes(out) == FileBytes(dir + "/one.mp4")) << "the join differs";
        else
            EXPECT_EQ(access(out.c_str(), F_OK), -1) << "nothing is written";
    }
}

TEST_F(Parts, PartAlreadyThereAndWholeIsNotDrawnAgain) {
    const std::string out = " --out " + dir + "/show.mp4";
    const std::string part = dir + "/show.parts/part-2-of-2.nut";
    const struct {
        const char* before;   // done to the part drawn first
        const char* options;  // of the second run
        bool drawnAgain;
    } cases[] = {
        {"true", "", false},
        {"true", " --subframes 2", true},
        {kCutVideo, "", true},
        {kFlippedByte, "", true},
        {"truncate -s 1000 part-2-of-2.wav", "", true},
    };
    // Drawn once; each case starts from a copy.
    ASSERT_EQ(Capture(kSpan + " --part 2/2" + out), 0);
    ASSERT_EQ(std::system(("mv " + dir + "/show.parts " + dir + "/drawn").c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.options);
        ASSERT_EQ(std::system(("cp -a " + dir + "/drawn " + dir + "/show.parts && cd " + dir +
                               "/show.parts && " + c.before).c_str()),
                  0);
        const long long before = ChangedAt(part);
        usleep(20000);
        std::string said;
        ASSERT_EQ(CaptureSaying(kSpan + c.options + " --part 2/2" + out, dir + "/log.txt", &said), 0)
            << said;
        EXPECT_EQ(ChangedAt(part) != before, c.drawnAgain);
        EXPECT_EQ(said.find("not drawn again") == std::string::npos, c.drawnAgain) << said;
        std::system(("rm -rf " + dir + "/show.parts").c_str());
    }
}

}  // namespace
