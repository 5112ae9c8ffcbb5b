// libFuzzer target: TrueType bytes through the font check and the atlas
// bake, with the arguments the program's fonts use (characters 32 to 127, a
// 512 x 512 one-channel bitmap). The bitmap and the records stay as they
// were when the font is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/picture/font_bake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kSide = 512, kFirst = 32, kCount = 96;
    static std::vector<uint8_t> bitmap(size_t(kSide) * kSide);
    std::memset(bitmap.data(), 0xAB, 16);
    picture::BakedChar chars[kCount];
    std::memset(chars, 0xCD, sizeof chars);
    // The first byte picks the height, the rest is the font: 8 to 135 pixels.
    if (size < 1) return 0;
    const float pixelHeight = float(8 + (data[0] & 0x7F));
    const bool baked = picture::BakeFont(data + 1, size - 1, pixelHeight, bitmap.data(), kSide,
                                         kSide, kFirst, kCount, chars);
    if (!baked && (bitmap[0] != 0xAB || reinterpret_cast<uint8_t*>(chars)[0] != 0xCD)) std::abort();
    picture::FontIsSafeToBake(data + 1, size - 1, kFirst, kCount);
    return 0;
}
