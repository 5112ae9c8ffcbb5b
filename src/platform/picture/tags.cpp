// The sRGB marks of picture files, read straight from the bytes: a PNG's
// `sRGB` chunk and a JPEG's EXIF ColorSpace tag; and the JPEG Huffman table
// sizes, checked before stb_image sees them. Every read is checked against
// the length first; damaged or cut files simply have no mark.

#include <cstring>

#include "platform/picture/picture.h"

namespace picture {
namespace {

uint32_t Big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// TIFF numbers in the byte order the EXIF block declares.
struct Tiff {
    const uint8_t* data;
    size_t length;
    bool little;

    bool Has(size_t offset, size_t count) const {
        return offset <= length && count <= length - offset;
    }
    uint16_t U16(size_t offset) const {
        const uint8_t* p = data + offset;
        return little ? uint16_t(p[0] | p[1] << 8) : Big16(p);
    }
    uint32_t U32(size_t offset) const {
        const uint8_t* p = data + offset;
        return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                            uint32_t(p[3]) << 24
                      : Big32(p);
    }

    // The entry of tag in the IFD at offset: offset of its 12-byte record, or 0.
    size_t FindTag(size_t ifd, uint16_t tag) const {
        if (!Has(ifd, 2)) return 0;
        const uint16_t count = U16(ifd);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t entry = ifd + 2 + size_t(i) * 12;
            if (!Has(entry, 12)) return 0;
            if (U16(entry) == tag) return entry;
        }
        return 0;
    }
};

constexpr uint16_t kExifIfdPointer = 0x8769;
constexpr uint16_t kColorSpace = 0xA001;
constexpr uint16_t kTypeShort = 3;

// An EXIF block after its "Exif\0\0" header: TIFF header, IFD0, the EXIF IFD.
bool ExifSaysSrgb(const uint8_t* data, size_t length) {
    if (length < 8) return false;
    Tiff tiff{data, length, false};
    if (data[0] == 'I' && data[1] == 'I') tiff.little = true;
    else if (!(data[0] == 'M' && data[1] == 'M')) return false;
    if (tiff.U16(2) != 42) return false;

    const size_t pointer = tiff.FindTag(tiff.U32(4), kExifIfdPointer);
    if (!pointer) return false;
    const size_t entry = tiff.FindTag(tiff.U32(pointer + 8), kColorSpace);
    if (!entry || tiff.U16(entry + 2) != kTypeShort || tiff.U32(entry + 4) != 1) return false;
    return tiff.U16(entry + 8) == 1;  // a SHORT sits at the start of the value field
}

}  // namespace

bool PngHasSrgbChunk(const uint8_t* bytes, size_t length) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || length < 8 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    size_t at = 8;
    while (length - at >= 12) {
        const uint32_t size = Big32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        if (std::memcmp(type, "sRGB", 4) == 0) return true;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return false;
        if (size > length - at - 12) return false;  // chunk runs past the end
        at += 12 + size_t(size);
    }
    return false;
}

bool JpegExifColorSpaceIsSrgb(const uint8_t* bytes, size_t length) {
    if (!bytes || length < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    size_t at = 2;
    while (length - at >= 4) {
        if (bytes[at] != 0xFF) return false;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // image data or end: no more tags
        const uint16_t size = Big16(bytes + at + 2);          // includes its own two bytes
        if (size < 2 || size > length - at - 2) return false;
        const uint8_t* body = bytes + at + 4;
        const size_t bodyLength = size - 2;
        if (marker == 0xE1 && bodyLength >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0 &&
            ExifSaysSrgb(body + 6, bodyLength - 6))
            return true;
        at += 2 + size_t(size);
    }
    return false;
}

// Walks the file's markers as a decoder meets them, through the entropy-
// coded data of each scan (where 0xFF 0x00 is a stuffed byte and the restart
// markers carry no length). Adds up the code counts of every Huffman table
// each DHT segment defines, read where the decoder reads them, missing bytes
// as 0, even when a table runs past its segment; and notes which tables are
// defined, so that a scan naming a table no DHT segment defined (stb_image
// would decode with tables it never filled) is caught.
bool JpegHuffmanTablesFit(const uint8_t* bytes, size_t length) {
    if (!bytes) return false;
    bool defined[2][4] = {};  // [DC, AC][table id]
    bool progressive = false;
    size_t at = 2;  // after SOI
    while (at + 1 < length) {
        if (bytes[at] != 0xFF || bytes[at + 1] == 0xFF) {
            ++at;  // entropy-coded data, junk or a fill byte
            continue;
        }
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xD9) return true;  // EOI: the decoder stops here
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // stuffed byte, TEM, SOI, restart: no length
            continue;
        }
        if (at + 4 > length) return true;  // a cut file: the decoder fails on its own
        const size_t end = at + 2 + Big16(bytes + at + 2);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) progressive = marker == 0xC2;
        if (marker == 0xC4) {
            for (size_t table = at + 4; table < end;) {
                if (table < length && (bytes[table] >> 4) <= 1 && (bytes[table] & 15) <= 3)
                    defined[bytes[table] >> 4][bytes[table] & 15] = true;
                size_t codes = 0;
                for (size_t i = 1; i <= 16; ++i) codes += table + i < length ? bytes[table + i] : 0;
                if (codes > 256) return false;
                table += 17 + codes;
            }
        }
        if (marker == 0xDA && at + 5 <= length) {
            // Components, then the spectral start and the approximation bits.
            const size_t count = bytes[at + 4];
            const size_t tail = at + 5 + 2 * count;
            if (tail + 3 > length) return true;  // a cut file
            const bool dcFirstPass = bytes[tail] == 0 && (bytes[tail + 2] >> 4) == 0;
            const bool usesDc = !progressive || dcFirstPass;
            const bool usesAc = !progressive || bytes[tail] > 0;
            for (size_t c = 0; c < count; ++c) {
                const uint8_t dc = bytes[at + 6 + 2 * c] >> 4, ac = bytes[at + 6 + 2 * c] & 15;
                if (dc > 3 || ac > 3) continue;  // the decoder refuses these itself
                if ((usesDc && !defined[0][dc]) || (usesAc && !defined[1][ac])) return false;
            }
        }
        at = end;
    }
    return true;
}

}  // namespace picture
