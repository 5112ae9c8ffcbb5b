// The Debian package, made from this build tree by cpack the way
// scripts/package makes the release: its file list (every program, the
// runtime tree with each release picture and links to the packaged fonts,
// the launchers, desktop entry, metadata, icon, manual pages, changelog and
// licence, nothing else), its declared dependencies (the runtime libraries
// and fonts, no development package, no compiler), the verdicts of lintian
// and appstreamcli, and the programs run through the packaged launchers
// after the package is unpacked into a scratch root, from a directory that
// has nothing to do with it.
//
// The package is made once for all cases, by make.sh before them (cpack's
// strip and compression are the slow part).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/release_table.h"

namespace {

// The standard output of a shell command and its exit status.
struct Outcome {
    std::string out;
    int status = -1;
};

Outcome Shell(const std::string& command) {
    Outcome run;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) run.out.append(buffer, n);
        run.status = pclose(p);
    }
    return run;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Trimmed(std::string s) {
    const size_t first = s.find_first_not_of(" \n");
    const size_t last = s.find_last_not_of(" \n");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// One entry of `dpkg-deb -c`: its type letter ('-', 'd', 'l') and, for a
// link, where it points.
struct Entry {
    char type = 0;
    std::string target;
};

// "drwxr-xr-x root/root 0 2026-12-14 09:00 ./usr/" and
// "lrwxrwxrwx root/root 0 2026-12-14 09:00 ./a -> b" by path, without "./".
std::map<std::string, Entry> Contents(const std::string& listing) {
    std::map<std::string, Entry> entries;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, day, time, path;
        if (!(fields >> mode >> owner >> size >> day >> time >> path)) continue;
        Entry entry{mode[0], ""};
        std::string arrow;
        if (fields >> arrow && arrow == "->") fields >> entry.target;
        if (path.rfind("./", 0) == 0) path = path.substr(2);
        if (!path.empty() && path.back() == '/') path.pop_back();
        if (!path.empty()) entries[path] = entry;
    }
    return entries;
}

// The package names of a Depends field, alternatives included.
std::set<std::string> DependedOn(const std::string& field) {
    std::set<std::string> names;
    std::string name;
    bool inBounds = false;
    for (const char c : field + ",") {
        if (c == '(') inBounds = true;
        else if (c == ')') inBounds = false;
        else if (!inBounds && (c == ',' || c == '|' || c == ' ')) {
            if (!name.empty()) names.insert(name);
            name.clear();
        } else if (!inBounds) name += c;
    }
    return names;
}

// The package made by make.sh (the ctest fixture brevantis_package):
// BREVANTIS_PACKAGE_DIR/made/brevantis_*_amd64.deb, unpacked into .../root.
class Package : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("command -v dpkg-deb").status != 0)
            GTEST_SKIP() << "dpkg-deb is not installed (Debian package dpkg): no package to check";
        deb = Trimmed(Shell("ls " BREVANTIS_PACKAGE_DIR "/made/brevantis_*_amd64.deb").out);
        ASSERT_FALSE(deb.empty()) << "no package under " BREVANTIS_PACKAGE_DIR
                                     "/made: run through ctest, whose test_package.make makes it";
        std::string pattern = ::testing::TempDir() + "package-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        if (!scratch.empty()) std::system(("rm -rf " + scratch).c_str());
    }

    const std::string root = BREVANTIS_PACKAGE_DIR "/root";  // the unpacked package
    std::string deb;      // the package file
    std::string scratch;  // this case's own folder
};

TEST_F(Package, FileNameAndControlFieldsNameThisRelease) {
    EXPECT_EQ(deb.substr(deb.rfind('/') + 1), "brevantis_" BREVANTIS_VERSION "_amd64.deb");
    const Outcome info = Shell("dpkg-deb -I " + deb);
    ASSERT_EQ(info.status, 0);
    for (const char* line : {"Package: brevantis", "Version: " BREVANTIS_VERSION,
                             "Architecture: amd64", "Section: video",
                             "Maintainer: Morvane <morvane@example.org>"})
        EXPECT_NE(info.out.find(std::string(" ") + line + "\n"), std::string::npos)
            << line << " is not in\n" << info.out;
}

TEST_F(Package, HoldsTheProgramsTheirRuntimeTreeAndNothingElse) {
    const Outcome listing = Shell("dpkg-deb -c " + deb);
    ASSERT_EQ(listing.status, 0);
    const std::map<std::string, Entry> entries = Contents(listing.out);

    struct Expected {
        const char* path;
        char type;
        const char* target;  // links only
    };
    const Expected expected[] = {
        {"usr/bin/brevantis", '-', ""},
        {"usr/bin/brevantis-dev", '-', ""},
        {"usr/bin/brevantis-capture", '-', ""},
        {"usr/lib/brevantis/brevantis", '-', ""},
        {"usr/lib/brevantis/brevantis-dev", '-', ""},
        {"usr/lib/brevantis/brevantis-capture", '-', ""},
        {"usr/lib/brevantis/Shaders", 'l', "../../share/brevantis/Shaders"},
        {"usr/lib/brevantis/Data", 'l', "../../share/brevantis/Data"},
        {"usr/share/brevantis/Shaders/Shaders2D.fx", '-', ""},
        {"usr/share/brevantis/Shaders/Shaders2D.shader", '-', ""},
        {"usr/share/brevantis/Shaders/Effects.hlsl", '-', ""},
        {"usr/share/brevantis/Shaders/Effects.shader", '-', ""},
        {"usr/share/brevantis/Shaders/PostProcess.hlsl", '-', ""},
        {"usr/share/brevantis/Shaders/PostProcess.shader", '-', ""},
        {"usr/share/brevantis/Shaders/Bloom.hlsl", '-', ""},
        {"usr/share/brevantis/Shaders/Bloom.shader", '-', ""},
        {"usr/share/brevantis/Shaders/Quad.hlsli", '-', ""},
        {"usr/share/brevantis/Shaders/Timeline.hlsli", '-', ""},
        {"usr/share/brevantis/Shaders/sections.hlsli", '-', ""},
        {"usr/share/brevantis/Data/ferrowind.mp3", '-', ""},
        {"usr/share/brevantis/Data/MRV_triangle_small.png", '-', ""},
        {"usr/share/brevantis/Data/filmstrip1.png", '-', ""},
        {"usr/share/brevantis/Data/PardelGrain5.png", '-', ""},
        {"usr/share/brevantis/Data/segoeui.ttf", 'l',
         "../../fonts/truetype/open-sans/OpenSans-Regular.ttf"},
        {"usr/share/brevantis/Data/seguibli.ttf", 'l',
         "../../fonts/truetype/open-sans/OpenSans-ExtraBoldItalic.ttf"},
        {"usr/share/brevantis/Data/seguili.ttf", 'l',
         "../../fonts/truetype/open-sans/OpenSans-LightItalic.ttf"},
        {"usr/share/brevantis/Data/saira-regular.ttf", 'l', "../../fonts/truetype/play/Play-Regular.ttf"},
        {"usr/share/applications/brevantis.desktop", '-', ""},
        {"usr/share/metainfo/org.example.morvane.brevantis.metainfo.xml", '-', ""},
        {"usr/share/icons/hicolor/256x256/apps/brevantis.png", '-', ""},
        {"usr/share/man/man1/brevantis.1.gz", '-', ""},
        {"usr/share/man/man1/brevantis-dev.1.gz", '-', ""},
        {"usr/share/man/man1/brevantis-capture.1.gz", '-', ""},
        {"usr/share/doc/brevantis/copyright", '-', ""},
        {"usr/share/doc/brevantis/changelog.gz", '-', ""},
    };
    std::set<std::string> accounted;
    for (const Expected& e : expected) {
        const auto found = entries.find(e.path);
        if (found == entries.end()) {
            ADD_FAILURE() << e.path << " is not in the package";
            continue;
        }
        EXPECT_EQ(found->second.type, e.type) << e.path;
        EXPECT_EQ(found->second.target, e.target) << e.path;
        accounted.insert(e.path);
    }
    for (const std::wstring& picture : releasePictures) {
        const std::string path =
            "usr/share/brevantis/Data/pictures/" + std::string(picture.begin(), picture.end());
        const auto found = entries.find(path);
        EXPECT_TRUE(found != entries.end() && found->second.type == '-') << path << " is missing";
        accounted.insert(path);
    }
    // Apart from those, only folders under /usr: no staging stamps, no test leftovers.
    for (const auto& [path, entry] : entries) {
        EXPECT_TRUE(path == "usr" || path.rfind("usr/", 0) == 0) << path << " lies outside /usr";
        if (entry.type != 'd') {
            EXPECT_TRUE(accounted.count(path)) << path << " is unexpected";
        }
    }
}

TEST_F(Package, DependsOnTheRuntimeLibrariesAndNoDevelopmentPackage) {
    const Outcome depends = Shell("dpkg-deb -f " + deb + " Depends");
    ASSERT_EQ(depends.status, 0);
    const std::set<std::string> names = DependedOn(Trimmed(depends.out));
    const std::set<std::string> buildTools = {"gcc", "g++", "cpp", "clang", "cmake", "make",
                                              "pkg-config", "build-essential"};
    // What the programs link (found by dpkg-shlibdeps), what SDL and
    // libglvnd open at run time for the software rasterizer, and the fonts
    // the package links to.
    for (const char* needed : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libgtk-3-0",
                               "libmpg123-0", "libspirv-cross-c-shared0",
                               "zlib1g", "libopengl0", "libgl1", "libegl1", "libgl1-mesa-dri",
                               "fonts-open-sans", "fonts-play"})
        EXPECT_TRUE(names.count(needed)) << needed << " is not in Depends: " << depends.out;
    for (const std::string& name : names) {
        EXPECT_EQ(name.find("-dev"), std::string::npos) << name << " is a development package";
        EXPECT_FALSE(buildTools.count(name)) << name << " is a build tool";
    }
}

// --help and --version print and end before any window (there is no
// display here: a program that went on would fail with 5); anything else
// ends with 2, also before any window.
TEST_F(Package, LaunchersAnswerHelpAndVersionWithoutAWindow) {
    const struct {
        const char* program;
        const char* arguments;
        int status;
        const char* firstLine;  // of standard output and error
    } cases[] = {
        {"brevantis", "--version", 0, "brevantis (Brevantis) " BREVANTIS_VERSION},
        {"brevantis-dev", "--version", 0, "brevantis-dev (Brevantis) " BREVANTIS_VERSION},
        {"brevantis-capture", "--version", 0, "brevantis-capture (Brevantis) " BREVANTIS_VERSION},
        {"brevantis", "--help", 0, "Usage: brevantis [--help | --version]"},
        {"brevantis-dev", "-h", 0, "Usage: brevantis-dev [--help | --version]"},
        {"brevantis", "--version --full-screen", 2,
         "brevantis: unknown argument --full-screen (see --help)"},
        {"brevantis-dev", "window", 2, "brevantis-dev: unknown argument window (see --help)"},
    };
    for (const auto& c : cases) {
        const std::string command = std::string(c.program) + " " + c.arguments;
        const Outcome run = Shell("cd / && env -u DISPLAY -u WAYLAND_DISPLAY " + root +
                                  "/usr/bin/" + command + " 2>&1");
        ASSERT_TRUE(WIFEXITED(run.status)) << command;
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << command << "\n" << run.out;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine) << command;
    }
}

// The manual pages are made from the programs' --help: each page names its
// program and lists every option that --help lists.
TEST_F(Package, ManualPagesListEveryOptionOfHelp) {
    if (Shell("command -v man").status != 0)
        GTEST_SKIP() << "man is not installed (Debian package man-db): the pages are not read";
    for (const char* program : {"brevantis", "brevantis-dev", "brevantis-capture"}) {
        const Outcome page = Shell(std::string("MANWIDTH=200 man -l ") + root +
                                   "/usr/share/man/man1/" + program + ".1.gz 2>&1 | col -b");
        ASSERT_EQ(page.status, 0) << program;
        EXPECT_NE(page.out.find(std::string("NAME\n       ") + program + " - "), std::string::npos)
            << program << "'s page has no NAME line:\n" << page.out;
        const Outcome help = Shell("cd / && " + root + "/usr/bin/" + program + " --help");
        ASSERT_EQ(help.status, 0) << program;
        std::istringstream lines(help.out);
        std::string line;
        int options = 0;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string first;
            if (!(words >> first) || first.rfind("--", 0) != 0 || line[0] != ' ') continue;
            ++options;
            EXPECT_NE(page.out.find(first), std::string::npos)
                << program << "'s page lacks " << first << ":\n" << page.out;
        }
        EXPECT_GE(options, 2) << program << " --help lists no options:\n" << help.out;
    }
}

// The changelog and the AppStream release list both begin with this version.
TEST_F(Package, ReleaseNotesBeginWithThisVersion) {
    const Outcome changelog =
        Shell("gzip -dc " + root + "/usr/share/doc/brevantis/changelog.gz | head -n 1");
    EXPECT_EQ(changelog.out.rfind("brevantis (" BREVANTIS_VERSION ") ", 0), 0u) << changelog.out;
    const std::string metainfo =
        FileBytes(root + "/usr/share/metainfo/org.example.morvane.brevantis.metainfo.xml");
    const size_t release = metainfo.find("<release ");
    ASSERT_NE(release, std::string::npos) << "no release in the AppStream metadata";
    const std::string tag = metainfo.substr(release, metainfo.find('>', release) - release);
    EXPECT_NE(tag.find("version=\"" BREVANTIS_VERSION "\""), std::string::npos) << tag;
}

// Debian's own checker: no error and no warning (the package carries no
// override).
TEST_F(Package, LintianFindsNoErrorOrWarning) {
    if (Shell("command -v lintian").status != 0)
        GTEST_SKIP() << "lintian is not installed (Debian package lintian): the package is not checked";
    const Outcome run = Shell("lintian --fail-on error,warning --tag-display-limit 0 " + deb +
                              " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
}

// The AppStream metadata that software centres read, and the desktop entry
// and icon it points to, as appstreamcli checks an installed tree.
TEST_F(Package, AppStreamMetadataValidates) {
    if (Shell("command -v appstreamcli").status != 0)
        GTEST_SKIP() << "appstreamcli is not installed (Debian package appstream): "
                        "the metadata is not checked";
    const Outcome file = Shell("appstreamcli validate --no-net " + root +
                               "/usr/share/metainfo/org.example.morvane.brevantis.metainfo.xml 2>&1");
    EXPECT_EQ(file.status, 0) << file.out;
    const Outcome tree = Shell("appstreamcli validate-tree --no-net " + root + " 2>&1");
    EXPECT_EQ(tree.status, 0) << tree.out;
}

// The capture tool through its launcher, started in an unrelated folder with
// a relative --png path: the picture lands in that folder and is the moment
// the build tree's own capture tool renders.
TEST_F(Package, CaptureLauncherRendersIntoTheCallersFolder) {
    const std::string elsewhere = scratch + "/elsewhere";
    ASSERT_EQ(Shell("mkdir -p " + elsewhere + " " + scratch + "/reference").status, 0);
    const Outcome packaged = Shell("cd " + elsewhere + " && " + root +
                               "/usr/bin/brevantis-capture --at 20 --png shots 2>&1");
    ASSERT_EQ(packaged.status, 0) << packaged.out;
    const Outcome built = Shell("cd " + scratch + " && " BREVANTIS_CAPTURE " --at 20 --png " +
                            scratch + "/reference 2>&1");
    ASSERT_EQ(built.status, 0) << built.out;

    const std::string picture = FileBytes(elsewhere + "/shots/at-020000.png");
    ASSERT_FALSE(picture.empty()) << "no at-020000.png under " << elsewhere << "/shots";
    EXPECT_TRUE(picture == FileBytes(scratch + "/reference/at-020000.png"))
        << "the packaged program draws 20 s differently from the build tree's";
}

}  // namespace
