// The one whole-file reader: what it accepts (regular files, whole, under
// the cap) and what it refuses without reading or allocating (directories,
// pipes, devices, files over the cap).
#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class WholeFileReading : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("brevantis-read-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "folder.png");
        Write("empty.bin", "");
        Write("small.bin", "0123456789");
        ASSERT_EQ(mkfifo((dir_ / "pipe.bin").c_str(), 0600), 0);  // no writer: open must not wait
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(WholeFileReading, RegularFilesOnlyWholeAndUnderTheCap) {
    struct Case {
        std::string path;
        size_t maxBytes;
        os::ReadStatus expected;
        size_t expectedLength;
    };
    const Case cases[] = {
        {Path("small.bin"), 1024, os::ReadStatus::ok, 10},
        {Path("small.bin"), 10, os::ReadStatus::ok, 10},  // exactly at the cap
        {Path("small.bin"), 9, os::ReadStatus::tooLarge, 0},
        {Path("empty.bin"), 1024, os::ReadStatus::ok, 0},
        {Path("missing.bin"), 1024, os::ReadStatus::cannotOpen, 0},
        {Path("folder.png"), 1024, os::ReadStatus::notRegularFile, 0},
        {Path("pipe.bin"), 1024, os::ReadStatus::notRegularFile, 0},
        {"/dev/zero", 1024, os::ReadStatus::notRegularFile, 0},  // endless
        {"/dev/null", 1024, os::ReadStatus::notRegularFile, 0},
        {std::string(8192, 'a'), 1024, os::ReadStatus::cannotOpen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80) + " cap " + std::to_string(c.maxBytes));
        std::vector<uint8_t> bytes(3, 7);  // emptied first
        EXPECT_EQ(os::ReadWholeFile(c.path.c_str(), c.maxBytes, &bytes), c.expected);
        EXPECT_EQ(bytes.size(), c.expectedLength);

        // The same into a caller's buffer of the cap's size.
        std::vector<uint8_t> buffer(c.maxBytes);
        size_t length = 99;
        EXPECT_EQ(os::ReadWholeFile(c.path.c_str(), buffer.data(), buffer.size(), &length),
                  c.expected);
        EXPECT_EQ(length, c.expectedLength);
    }
}

// /proc files report size 0 and still have content: the size is only a hint.
TEST_F(WholeFileReading, ReportedSizeIsOnlyAHint) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(os::ReadWholeFile("/proc/self/status", 1 << 20, &bytes), os::ReadStatus::ok);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Name:"), std::string::npos);
    EXPECT_EQ(os::ReadWholeFile("/proc/self/status", 16, &bytes), os::ReadStatus::tooLarge);
    EXPECT_TRUE(bytes.empty());
    uint8_t buffer[16];
    size_t length = 0;
    EXPECT_EQ(os::ReadWholeFile("/proc/self/status", buffer, sizeof buffer, &length),
              os::ReadStatus::tooLarge);
}

TEST_F(WholeFileReading, BackslashesSeparateDirectoriesAndContentArrives) {
    std::vector<uint8_t> bytes;
    const std::string windowsPath = dir_.string() + "\\small.bin";
    ASSERT_EQ(os::ReadWholeFile(windowsPath.c_str(), 1024, &bytes), os::ReadStatus::ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    EXPECT_EQ(os::ReadWholeFile(nullptr, 1024, &bytes), os::ReadStatus::cannotOpen);
}

TEST_F(WholeFileReading, FilesLargerThanTheirReportedSizeAreReadToTheirEnd) {
    // Bigger than the first guess of the growing buffer.
    const std::string text(100000, 'x');
    Write("big.bin", text);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(os::ReadWholeFile(Path("big.bin").c_str(), 100000, &bytes), os::ReadStatus::ok);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(os::ReadWholeFile(Path("big.bin").c_str(), 99999, &bytes), os::ReadStatus::tooLarge);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
