// Each program's --help tells what that build has: the development build
// lists its keys and its overlay (when built with them), the delivered one
// neither; and without a display each program says so under its own name.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs command with no display, standard error folded into the output.
Outcome RunWithoutDisplay(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen(("env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " + command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(Help, EachProgramListsItsOwnTools) {
    const struct {
        const char* binary;
        bool keys, overlay, testMode;
    } cases[] = {
        {BREVANTIS_BINARY, false, false, false},
        {BREVANTIS_DEV_BINARY, BREVANTIS_DEV_HAS_KEYS != 0, BREVANTIS_DEV_HAS_HUD != 0,
         BREVANTIS_DEV_HAS_TEST != 0},
    };
    for (const auto& c : cases) {
        const Outcome help = RunWithoutDisplay(std::string(c.binary) + " --help");
        ASSERT_EQ(help.status, 0) << c.binary << "\n" << help.out;
        EXPECT_EQ(Has(help.out, "Keys: Space pauses"), c.keys) << c.binary << "\n" << help.out;
        EXPECT_EQ(Has(help.out, "F1 shows the keys"), c.keys) << c.binary;
        EXPECT_EQ(Has(help.out, "An overlay shows"), c.overlay) << c.binary << "\n" << help.out;
        EXPECT_EQ(Has(help.out, "Test mode:"), c.testMode) << c.binary;
        EXPECT_EQ(Has(help.out, "This is the development build"), c.keys || c.overlay || c.testMode)
            << c.binary;
        EXPECT_TRUE(Has(help.out, "OpenGL 3.3 core or OpenGL ES 3.0")) << c.binary << "\n" << help.out;
    }
}

TEST(Help, WithoutADisplayEachProgramNamesItself) {
    for (const char* binary : {BREVANTIS_BINARY, BREVANTIS_DEV_BINARY}) {
        const std::string name = std::string(binary).substr(std::string(binary).rfind('/') + 1);
        const Outcome run = RunWithoutDisplay(std::string("sh -c 'cd /tmp && exec \"$0\"' ") + binary);
        EXPECT_NE(run.status, 0) << binary;
        // A line of its own, after what the window system said.
        EXPECT_TRUE(Has("\n" + run.out, ("\n" + name + ": no display to open a window on\n").c_str()))
            << binary << "\n" << run.out;
    }
}

}  // namespace
