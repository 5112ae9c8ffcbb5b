// MP3 fixtures for the sound tests, encoded on the spot with the same
// encoder the soundtrack uses, plus plain files for the bad-input cases, and
// the test fixture that opens the pull sink around each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mp3_encode.h"
#include "platform/sound/sound.h"

// Each test runs on a freshly opened pull sink; the audio device is the
// selected output again afterwards.
class OnPullSink : public ::testing::Test {
protected:
    void SetUp() override {
        sound::SelectOutput(sound::Output::pullSink);
        ASSERT_TRUE(sound::Init(-1, 44100, 0, nullptr));
    }
    void TearDown() override {
        sound::Free();
        sound::SelectOutput(sound::Output::audioDevice);
    }
};

// A stereo sine of amplitude (0..1) at hz, seconds long, both channels alike.
inline bool WriteSineMp3(const std::string& path, double hz, float amplitude, double seconds) {
    const uint32_t frames = uint32_t(seconds * 44100);
    std::vector<float> pcm(size_t(frames) * 2);
    for (uint32_t n = 0; n < frames; ++n)
        pcm[n * 2] = pcm[n * 2 + 1] = amplitude * float(std::sin(2 * M_PI * hz * n / 44100));
    return EncodeMp3(path.c_str(), pcm.data(), frames, 256);
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}
