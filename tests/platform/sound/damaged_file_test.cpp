// Damaged MP3 files and paths that are no files, made by the test from a
// sine MP3 the way fuzz_mp3 damages its seed: each gives stream 0 or a stream
// that plays to its end and stops, and none makes a call wait for ever.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "fuzz/mutations.h"
#include "platform/sound/mp3_fixture.h"
#include "platform/sound/sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string DamagedPath(const std::string& name) {
    return ::testing::TempDir() + "damaged_" + std::to_string(getpid()) + "_" + name;
}

// Offset of text in bytes, or npos.
size_t Find(const Bytes& bytes, const char* text) {
    const size_t n = std::strlen(text);
    for (size_t i = 0; i + n <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], text, n) == 0) return i;
    return std::string::npos;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Damage {
    const char* name;
    bool plays;  // gives a stream (that then plays to its end)
    std::function<Bytes(const Bytes&)> make;
};

const Damage kDamages[] = {
    {"tag claiming 256 MB before the audio", false,
     [](const Bytes& mp3) { return Concat(fuzz::Id3Header(0x0fffffff, 4, 0), mp3); }},
    {"tag claiming one byte more than the file", false,
     [](const Bytes& mp3) { return Concat(fuzz::Id3Header(uint32_t(mp3.size() + 1), 3, 0), mp3); }},
    {"tag holding a frame of absurd size, then the audio", true,
     [](const Bytes& mp3) {
         const Bytes frame = {'T', 'I', 'T', '2', 0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 'x'};
         return Concat(Concat(fuzz::Id3Header(uint32_t(frame.size()), 4, 0), frame), mp3);
     }},
    {"encoder tag claiming the longest delay and padding", true,
     [](Bytes mp3) {
         const size_t lame = Find(mp3, "LAME");
         if (lame != std::string::npos) std::memset(&mp3[lame + 21], 0xff, 3);
         return mp3;
     }},
    {"encoder tag claiming one frame", true,
     [](Bytes mp3) {
         const size_t info = Find(mp3, "Info");
         if (info != std::string::npos) std::memcpy(&mp3[info + 8], "\0\0\0\1", 4);
         return mp3;
     }},
    {"random rates and modes in the frame headers", true,
     [](const Bytes& mp3) {
         std::mt19937 random(7);
         return fuzz::Mutate(mp3, fuzz::headers, random);
     }},
    {"junk sown with frame sync words", false,
     [](const Bytes& mp3) {
         std::mt19937 random(11);
         return fuzz::Mutate(mp3, fuzz::pureJunk, random);
     }},
};

class DamagedFile : public OnPullSink {
protected:
    static void SetUpTestSuite() {
        const std::string path = DamagedPath("sine.mp3");
        ASSERT_TRUE(WriteSineMp3(path, 440, 0.5f, 2.0));
        sine = ReadBytes(path);
    }


    static inline Bytes sine;
};

TEST_F(DamagedFile, GivesNoStreamOrOneThatPlaysToItsEnd) {
    ASSERT_NE(Find(sine, "LAME"), std::string::npos) << "the fixture carries an encoder tag";
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const Bytes bytes = damage.make(sine);
        const std::string path = DamagedPath("file.mp3");
        WriteBytes(path, bytes.data(), bytes.size());
        // Opening reads one frame; a file that keeps it busy for long is a fault.
        auto opening = std::async(std::launch::async,
                                  [&] { return sound::StreamCreateFile(path.c_str()); });
        ASSERT_EQ(opening.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const sound::Stream stream = opening.get();
        EXPECT_EQ(stream != 0, damage.plays);
        if (!stream) continue;
        ASSERT_TRUE(sound::ChannelPlay(stream, true));
        ASSERT_TRUE(sound::PullSamples(nullptr, 44100 * 3));  // the sine lasts 2 s
        EXPECT_FALSE(sound::ChannelIsPlaying(stream));
        ASSERT_TRUE(sound::ChannelPlay(stream, true));  // and again from the start
        ASSERT_TRUE(sound::PullSamples(nullptr, 44100 * 3));
        EXPECT_FALSE(sound::ChannelIsPlaying(stream));
        sound::StreamFree(stream);
    }
}

// Files the fuzzer found (tests/fuzz/corpus/sound/finding-*), each kept
// as it was found: each opens promptly, and one that gives a stream plays
// to its end. (An Info tag claiming four billion frames kept libmpg123 busy
// for over a minute while opening.)
TEST_F(DamagedFile, FuzzerFindingsOpenPromptly) {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BREVANTIS_SOUND_CORPUS)) {
        const std::string path = entry.path().string();
        if (entry.path().filename().string().rfind("finding-", 0) != 0) continue;
        SCOPED_TRACE(path);
        ++found;
        auto opening = std::async(std::launch::async,
                                  [&] { return sound::StreamCreateFile(path.c_str()); });
        ASSERT_EQ(opening.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const sound::Stream stream = opening.get();
        if (!stream) continue;
        ASSERT_TRUE(sound::ChannelPlay(stream, true));
        ASSERT_TRUE(sound::PullSamples(nullptr, 44100 * 3));
        EXPECT_FALSE(sound::ChannelIsPlaying(stream));
        sound::StreamFree(stream);
    }
    EXPECT_GT(found, 0) << "no fuzzer finding in " << BREVANTIS_SOUND_CORPUS;
}

// A named pipe would make the open wait for a writer; a folder or a device
// is no MP3 file either.
TEST_F(DamagedFile, PathsThatAreNoFilesGiveNoStream) {
    const std::string pipe = DamagedPath("pipe.mp3"), folder = DamagedPath("folder.mp3");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& path : {pipe, folder, std::string("/dev/zero")})
        EXPECT_EQ(sound::StreamCreateFile(path.c_str()), 0u) << path;
    unlink(pipe.c_str());
    rmdir(folder.c_str());
}

}  // namespace
