// What a recording of the show's sound says: raw 32-bit float stereo at
// 44100 Hz, read whole, and its loudness between two of its times. Shared by
// the end-to-end tests that record what the program plays.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace music {

constexpr double kRate = 44100;
constexpr double kShowSeconds = 71;  // the show's length; the program ends right after

inline std::vector<float> ReadFloats(const std::string& path) {
    std::vector<float> samples;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        float buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, sizeof(float), 4096, file)) > 0)
            samples.insert(samples.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return samples;
}

// RMS of both channels between two times of the file, in seconds; -1 when
// the span lies outside it.
inline double Rms(const std::vector<float>& stereo, double from, double to) {
    const size_t frames = stereo.size() / 2;
    if (from < 0 || to <= from || to * kRate > double(frames)) return -1;
    const size_t begin = size_t(from * kRate) * 2, end = size_t(to * kRate) * 2;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(end - begin));
}

// The time of the first sample louder than the threshold, in seconds; -1
// when there is none.
inline double FirstSound(const std::vector<float>& stereo, float threshold) {
    for (size_t i = 0; i < stereo.size(); ++i)
        if (std::fabs(stereo[i]) > threshold) return double(i / 2) / kRate;
    return -1;
}

}  // namespace music
