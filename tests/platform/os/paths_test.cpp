// Path helpers: extension removal and opening files named with backslashes.
#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// Checks two path helpers, one by a table of strings and one against real files. The first edits
// the caller's buffer in place and reports whether it cut anything; the second opens a path
// written with backslashes. The file test works in its own temporary directory, named by process
// id so that parallel runs do not collide.
TEST(OsPaths, RemoveExtensionTakesTheLastDotOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"Shaders/Shaders2D.fx", "Shaders/Shaders2D"},
        {"Shaders\\Bloom.hlsl", "Shaders\\Bloom"},
        {"noext", "noext"},
        {"dir.d/noext", "dir.d/noext"},
        {"dir.d\\noext", "dir.d\\noext"},
        {"a.b.c", "a.b"},
        {".hidden", ""},
        {"dir/.hidden", "dir/"},
        {"trailing.", "trailing"},
        {"dir.d/", "dir.d/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char buffer[64];
        std::strcpy(buffer, c.path);
        // "a.b.c" becomes "a.b" and must give true. "dir.d/noext" has its only dot before the
        // separator, so it stays whole and must give false.
        EXPECT_EQ(os::PathRemoveExtension(buffer), std::strcmp(c.path, c.expected) != 0);
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_FALSE(os::PathRemoveExtension(nullptr));
}

TEST(OsPaths, OpenFileTurnsBackslashesIntoSlashes) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("os_paths_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    {
        FILE* file = std::fopen((dir / "sub" / "data.txt").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("hello", file);
        std::fclose(file);
    }
    std::string windowsPath = dir.string() + "\\sub\\data.txt";
    FILE* file = os::OpenFile(windowsPath.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    // One byte is held back so the zeroed buffer still ends the string: at most 7 are read and 5
    // arrive.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 5u);
    EXPECT_STREQ(text, "hello");
    std::fclose(file);

    EXPECT_EQ(os::OpenFile((dir.string() + "\\sub\\missing.txt").c_str(), "rb"), nullptr);
    // An overlong name fails with null, just as a missing file does.
    EXPECT_EQ(os::OpenFile(std::string(8192, 'a').c_str(), "rb"), nullptr);
    EXPECT_EQ(os::OpenFile(nullptr, "rb"), nullptr);
    fs::remove_all(dir);
}

}  // namespace
