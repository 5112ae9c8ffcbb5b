// PNG and WAV writing for the capture tool.

#include "image_files.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <stb/stb_image_write.h>

namespace {

// Stores the low bytes of value least significant first, whatever the machine's own byte order:
// 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLe(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// The 44-byte header of a PCM WAV holding frames stereo 16-bit sample frames.
void WavHeader(uint8_t header[44], uint64_t frames) {
    const uint64_t data = frames * 4;
    const uint32_t dataBytes = data > 0xFFFFFFF0ull ? 0xFFFFFFF0u : uint32_t(data);
    std::memcpy(header, "RIFF", 4);
    // The RIFF length leaves out its own first 8 bytes, hence 44 - 8 = 36 of header plus the
    // sound: one second, 44100 frames, gives 176400 data bytes and 176436 here.
    PutLe(header + 4, 36 + dataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLe(header + 16, 16, 4);          // format chunk length
    PutLe(header + 20, 1, 2);           // PCM
    PutLe(header + 22, 2, 2);           // channels
    PutLe(header + 24, 44100, 4);       // sample rate
    PutLe(header + 28, 44100 * 4, 4);   // bytes per second
    PutLe(header + 32, 4, 2);           // bytes per sample frame
    PutLe(header + 34, 16, 2);          // bits per sample
    std::memcpy(header + 36, "data", 4);
    PutLe(header + 40, dataBytes, 4);
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width,
              int32_t height, std::string* why) {
    const size_t pixels = size_t(width) * size_t(height);
    if (width <= 0 || height <= 0 || rgba.size() != pixels * 4) {
        if (why) *why = "no picture to write";
        return false;
    }
    std::vector<uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    std::vector<uint8_t> png;
    // stb hands the PNG over in pieces, so each is added at the end; the lambda captures nothing
    // because stb takes a plain function pointer, and the vector comes in through to.
    const auto append = [](void* to, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(to)->insert(static_cast<std::vector<uint8_t>*>(to)->end(),
                                                       bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
        if (why) *why = "cannot encode the picture";
        return false;
    }
    // Written under a hidden name beside the target, then renamed over it:
    // a full disk leaves the old file (or none), never a cut one.
    const std::filesystem::path target(path);
    // The same folder keeps the rename within one file system, and the process id keeps two
    // processes writing the same target off each other's bytes.
    const std::filesystem::path hidden =
        target.parent_path() / ("." + target.filename().string() + ".writing-" + std::to_string(getpid()));
    FILE* file = std::fopen(hidden.string().c_str(), "wb");
    bool ok = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Flushed before errno is read, since a full disk may show only when the buffered bytes go
    // out.
    ok = file && std::fflush(file) == 0 && ok;
    int reason = ok ? 0 : errno;
    // Closed even after a failed write, but the earlier reason is kept.
    if (file && std::fclose(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    // std::filesystem's rename replaces the target on every system.
    std::error_code renamed;
    if (ok) std::filesystem::rename(hidden, target, renamed);
    if (ok && renamed) {
        ok = false;
        reason = renamed.value();
    }
    if (!ok) {
        std::remove(hidden.string().c_str());
        if (why) *why = renamed ? renamed.message() : std::strerror(reason ? reason : EIO);
    }
    return ok;
}

bool OpenWav(WavFile* wav, const std::string& path) {
    *wav = {};
    wav->file = std::fopen(path.c_str(), "wb");
    if (!wav->file) return false;
    uint8_t header[44];
    WavHeader(header, 0);
    // Zero lengths hold the header's place until CloseWav knows the real ones. If this write
    // fails, the file stays open for CloseWav to close.
    wav->failed = std::fwrite(header, 1, sizeof header, wav->file) != sizeof header;
    return !wav->failed;
}

void AppendWav(WavFile* wav, const float* samples, uint64_t frames) {
    if (!wav->file || frames == 0) return;
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // NaN is caught first because fmin would return its other argument, turning it into a
        // full-scale 1.0.
        const float s = std::isnan(samples[i]) ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
        // Scaling by 32767 keeps both ends within 16 bits: -1 becomes -32767, and 0.5 becomes
        // 16384.
        pcm[i] = int16_t(std::lround(s * 32767.0f));
    }
    if (std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), wav->file) != pcm.size())
        wav->failed = true;
    wav->frames += frames;
}

// Returns false for a file that never opened too, so a caller that went on without sound still
// learns of it here.
bool CloseWav(WavFile* wav) {
    if (!wav->file) return false;
    uint8_t header[44];
    WavHeader(header, wav->frames);
    if (std::fseek(wav->file, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, sizeof header, wav->file) != sizeof header)
        wav->failed = true;
    if (std::fclose(wav->file) != 0) wav->failed = true;
    // With file null, a later AppendWav does nothing and a second CloseWav returns false.
    wav->file = nullptr;
    return !wav->failed;
}
