// The file watch on real folders: saves in place and saves through a
// temporary file are reported once each, with the folder's name as given;
// other folders, reads and missing folders are not.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/os.h"

namespace {

void Write(const std::string& path, const char* text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text, file);
    std::fclose(file);
}

std::vector<std::string> Changes(os::FileWatch* watch, size_t capacity = 512) {
    std::vector<std::string> changes;
    std::vector<char> path(capacity);
    while (os::NextChangedFile(watch, path.data(), capacity)) changes.emplace_back(path.data());
    return changes;
}

class FileWatch : public ::testing::Test {
protected:
    void SetUp() override {
        root = ::testing::TempDir() + "watch_" + std::to_string(getpid());
        shaders = root + "/Shaders";
        data = root + "/Data";
        quiet = root + "/Other";
        for (const std::string& dir : {root, shaders, data, quiet}) mkdir(dir.c_str(), 0755);
        Write(shaders + "/Effects.hlsl", "old");
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string root, shaders, data, quiet;
};

TEST_F(FileWatch, ReportsSavesInPlaceAndThroughATemporaryFile) {
    const std::string missing = root + "/Missing";
    const char* folders[] = {shaders.c_str(), missing.c_str(), data.c_str()};
    os::FileWatch* watch = os::WatchFolders(folders, 3);
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(Changes(watch).empty()) << "nothing happened yet";

    Write(shaders + "/Effects.hlsl", "new");                        // in place
    Write(data + "/logo.png.tmp", "x");                             // a temporary file...
    rename((data + "/logo.png.tmp").c_str(), (data + "/logo.png").c_str());  // ...moved in
    Write(quiet + "/ignored.txt", "not watched");
    if (FILE* file = std::fopen((shaders + "/Effects.hlsl").c_str(), "rb")) std::fclose(file);

    const std::vector<std::string> expected = {shaders + "/Effects.hlsl", data + "/logo.png.tmp",
                                               data + "/logo.png"};
    EXPECT_EQ(Changes(watch), expected);
    EXPECT_TRUE(Changes(watch).empty()) << "each change is handed out once";

    // A name too long for the caller's buffer is skipped, not cut.
    Write(shaders + "/Effects.hlsl", "again");
    Write(shaders + "/B.hlsl", "b");
    const std::vector<std::string> fits = {shaders + "/B.hlsl"};
    EXPECT_EQ(Changes(watch, shaders.size() + 8), fits);
    os::CloseFileWatch(watch);
}

// A watched folder replaced as a whole, as git checkout and some editors
// do it: the new folder is watched (named with '/', then its files), and
// the old one, moved aside, no longer is. A folder inside a replaced one
// is new too.
TEST_F(FileWatch, FollowsAFolderThatIsReplaced) {
    const std::string pictures = data + "/pictures";
    mkdir(pictures.c_str(), 0755);
    const char* folders[] = {shaders.c_str(), data.c_str(), pictures.c_str()};
    os::FileWatch* watch = os::WatchFolders(folders, 3);
    ASSERT_NE(watch, nullptr);
    const struct {
        const char* how;
        std::string commands;
        std::vector<std::string> reported;
    } cases[] = {
        {"moved aside and copied back",
         "mv " + shaders + " " + shaders + ".old && cp -r " + shaders + ".old " + shaders,
         {shaders + "/", shaders + "/Effects.hlsl"}},
        {"deleted and made again",
         "rm -r " + pictures + " && mkdir " + pictures + " && echo x > " + pictures + "/a.png",
         {pictures + "/", pictures + "/a.png"}},
        {"its parent replaced",
         "mv " + data + " " + data + ".old && cp -r " + data + ".old " + data,
         {data + "/", pictures + "/", pictures + "/a.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(std::system(c.commands.c_str()), 0);
        EXPECT_EQ(Changes(watch), c.reported);
    }
    Write(shaders + ".old/Effects.hlsl", "saved in the old folder");
    Write(shaders + "/Effects.hlsl", "saved in the new folder");
    Write(data + ".old/pictures/a.png", "old");
    Write(pictures + "/a.png", "new");
    const std::vector<std::string> followed = {shaders + "/Effects.hlsl", pictures + "/a.png"};
    EXPECT_EQ(Changes(watch), followed);
    os::CloseFileWatch(watch);
}

TEST_F(FileWatch, NothingToWatchGivesNoWatch) {
    const std::string missing = root + "/Missing";
    const std::string file = shaders + "/Effects.hlsl";
    const char* folders[] = {missing.c_str(), file.c_str(), nullptr};
    EXPECT_EQ(os::WatchFolders(folders, 3), nullptr);
    EXPECT_EQ(os::WatchFolders(nullptr, 1), nullptr);
    char path[64];
    EXPECT_FALSE(os::NextChangedFile(nullptr, path, sizeof path));
    os::CloseFileWatch(nullptr);
}

}  // namespace
