// A capture that cannot draw the show fails: with a shader set, a font or a
// picture of the show missing or damaged in a copy of the program's files,
// every mode ends with status 1, names the file in one line, and writes
// nothing. A missing bloom set, which the timeline never draws, is no fault.
// Files are named as they were opened, and a folder as what it is.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>

#include "run_tool.h"

namespace {

class ShowFiles : public ToolFolder {};

TEST_F(ShowFiles, CaptureWithoutAPartOfTheShowFailsAndWritesNothing) {
    const std::string program = std::string(BREVANTIS_CAPTURE);
    const std::string staged = program.substr(0, program.rfind('/'));
    const std::string span = " --size 160x90 --from 9 --to 9.1";
    enum Damage { removed, cut, garbage, folder };
    const struct {
        const char* file;  // in the copy of the program's files
        Damage damage;
        const char* mode;
        const char* said;  // a line it says
        int status = 1;
    } cases[] = {
        {"Shaders/PostProcess.shader", removed, "", "Shaders/PostProcess.shader: its shader sets PS, "},
        {"Shaders/Shaders2D.shader", cut, " --at 20",
         "Shaders/Shaders2D.shader: its shader sets TTFPS, ColorPS, Texture2DPS cannot be made"},
        {"Shaders/Effects.shader", removed, " --part 1/2", "Shaders/Effects.shader: its shader sets Effect3PS"},
        {"Data/segoeui.ttf", removed, " --jobs 2", "Data/segoeui.ttf: the font cannot be made"},
        {"Data/seguili.ttf", garbage, " --at 30", "Data/seguili.ttf: the font cannot be made"},
        {"Data/filmstrip1.png", removed, " --at 40", "Data/filmstrip1.png: the picture cannot be made"},
        {"Data/pictures/1991_pixel_soup.jpg", cut, "", "Data/pictures/1991_pixel_soup.jpg: the picture cannot"},
        {"Data/PardelGrain5.png", garbage, " --at 5", "Data/PardelGrain5.png: the picture cannot be made"},
        {"Data/seguibli.ttf", folder, " --at 10", "font: Data/seguibli.ttf is not a regular file"},
        // Never drawn by the timeline; named as the file system opened it.
        {"Shaders/Bloom.shader", removed, "", "shader file Shaders/Bloom.shader cannot be opened", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The program's files as symbolic links to the staged ones, but the
        // damaged one: removed, or a file of its own in its place.
        const std::string files = dir + "/files", out = dir + "/out", log = dir + "/log.txt";
        const std::string file = files + "/" + c.file;
        const std::string damage = c.damage == cut       ? "head -c 100 " + staged + "/" + c.file + " >" + file
                                   : c.damage == garbage ? "echo not what it should be >" + file
                                   : c.damage == folder  ? "mkdir " + file
                                                         : "true";
        ASSERT_EQ(std::system(("rm -rf " + files + " " + out + " && mkdir -p " + files + " " + out +
                               " && cp -rs " + staged + "/Shaders " + staged + "/Data " + files +
                               " && rm " + file + " && " + damage).c_str()),
                  0);
        const std::string mode = c.mode;
        const std::string target = mode.find("--at") != std::string::npos
                                       ? mode + " --png " + out
                                       : span + mode + " --out " + out + "/v.mp4";
        const int status = std::system(("cd " + files + " && " + program + target + " >/dev/null 2>" + log).c_str());
        const std::string said = FileBytes(log);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        if (c.status == 0) continue;
        EXPECT_EQ(Output("ls -A " + out), "") << "nothing is written";
        EXPECT_EQ(Output("ls -A " + dir), "files\nlog.txt\nout\n") << "nothing is written";
    }
}

}  // namespace
