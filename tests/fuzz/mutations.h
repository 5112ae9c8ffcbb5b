// The kinds of damage fuzz_mp3 does to its seed file: cuts, flipped bytes,
// junk, damaged frame headers and tags claiming absurd sizes. Each call makes
// one variant from the random generator's next numbers.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace fuzz {

enum Kind {
    cut, flips, junkBlock, pureJunk, id3Absurd, headers, splice, firstFrame, tiny, trailers,
    kindCount
};
inline const char* const kindNames[kindCount] = {"cut", "flips", "junk-block", "pure-junk",
                                                 "id3-absurd", "headers", "splice",
                                                 "first-frame", "tiny", "trailers"};

// An ID3v2 header (version 3 or 4) claiming size bytes of tag, flags as given.
inline std::vector<uint8_t> Id3Header(uint32_t size, uint8_t version, uint8_t flags) {
    return {'I', 'D', '3', version, 0, flags, uint8_t((size >> 21) & 0x7f),
            uint8_t((size >> 14) & 0x7f), uint8_t((size >> 7) & 0x7f), uint8_t(size & 0x7f)};
}

inline std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, Kind kind, std::mt19937& random) {
    auto below = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    auto byte = [&] { return uint8_t(random()); };
    std::vector<uint8_t> out = seed;
    switch (kind) {
    case cut:  // the file ends anywhere, often inside the first frames
        out.resize(below(4) == 0 ? below(2000) : below(seed.size()));
        break;
    case flips:
        for (size_t n = 1 + below(64); n > 0; --n) out[below(out.size())] ^= uint8_t(1u << below(8));
        break;
    case junkBlock: {
        const size_t at = below(out.size()), length = 1 + below(4096);
        for (size_t i = at; i < out.size() && i < at + length; ++i) out[i] = byte();
        break;
    }
    case pureJunk: {  // random bytes, sometimes sown with frame sync words
        out.assign(2 + below(65536), 0);
        for (uint8_t& b : out) b = byte();
        if (below(2))
            for (size_t n = below(200); n > 0; --n) {
                const size_t at = below(out.size() - 1);
                out[at] = 0xff;
                out[at + 1] = uint8_t(0xe0 | byte());
            }
        break;
    }
    case id3Absurd: {  // a tag that claims far more (or a little more) than the file holds
        const uint32_t sizes[] = {0x0fffffff, uint32_t(seed.size()), uint32_t(seed.size() + 1),
                                  uint32_t(below(seed.size())), 0};
        std::vector<uint8_t> tag = Id3Header(sizes[below(5)], uint8_t(2 + below(3)), uint8_t(byte() & 0xf0));
        // Sometimes a frame inside claiming an absurd size, or an extended header.
        if (below(2)) {
            const uint8_t frame[] = {'T', 'I', 'T', '2', 0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 'x'};
            tag.insert(tag.end(), frame, frame + sizeof frame);
        }
        out.insert(out.begin(), tag.begin(), tag.end());
        if (below(3) == 0) out.resize(tag.size() + below(64));
        break;
    }
    case headers:  // random bits in the frame headers after sync words
        for (size_t i = 0; i + 3 < out.size(); ++i)
            if (out[i] == 0xff && (out[i + 1] & 0xe0) == 0xe0 && below(8) == 0) {
                out[i + 1] = uint8_t(0xe0 | byte());
                out[i + 2] = byte();
                out[i + 3] = byte();
            }
        break;
    case splice: {  // a piece of the file repeated or moved elsewhere
        const size_t from = below(seed.size()), length = below(seed.size() - from);
        const std::vector<uint8_t> piece(seed.begin() + long(from), seed.begin() + long(from + length));
        out.insert(out.begin() + long(below(out.size())), piece.begin(), piece.end());
        if (below(2)) out.erase(out.begin() + long(from), out.begin() + long(from + length / 2));
        break;
    }
    case firstFrame:  // the first frame holds the encoder's tag: frame counts, delays, padding
        for (size_t n = 1 + below(16); n > 0; --n) out[below(std::min<size_t>(out.size(), 420))] = byte();
        break;
    case tiny:
        out.resize(below(24));
        for (uint8_t& b : out)
            if (below(2)) b = byte();
        break;
    case trailers: {  // end tags: ID3v1, APE, or an ID3v2 footer, with absurd sizes
        const char* const names[] = {"TAG", "APETAGEX", "3DI"};
        const char* name = names[below(3)];
        out.insert(out.end(), name, name + std::char_traits<char>::length(name));
        for (size_t n = below(160); n > 0; --n) out.push_back(below(2) ? 0xff : byte());
        break;
    }
    case kindCount:
        break;
    }
    return out;
}

}  // namespace fuzz
