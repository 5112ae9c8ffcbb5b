// Picture, Random, WritePng and WriteJpeg of the content generator (stb_image_write).

#include "picture.h"

#include <cstdio>

#include <stb/stb_image_write.h>

namespace content {

// Makes zeroed RGBA buffers, draws repeatable pseudo-random numbers and writes pixels out through
// stb_image_write. A generator fills the buffer from MakePicture and hands it to WritePng; both
// writers report a failure on stderr and return false.
Picture MakePicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    return p;
}

uint64_t Random::next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 1 - 2^-24 and
// rounding never gives 1.
float Random::unit() { return float(next() >> 40) / float(1ull << 24); }

bool WritePng(const std::string& path, const Picture& picture) {
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4)) {
        std::fprintf(stderr, "content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteJpeg(const std::string& path, int width, int height, const uint8_t* rgb, int quality) {
    if (!stbi_write_jpg(path.c_str(), width, height, 3, rgb, quality)) {
        std::fprintf(stderr, "content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace content
