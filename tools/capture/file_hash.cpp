// FNV-1a, 64 bits, over a file's bytes.

#include "file_hash.h"

#include <cstdint>
#include <cstdio>
#include <vector>

std::string FileHash(const std::filesystem::path& file) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return "";
    uint64_t hash = 14695981039346656037ull;  // the FNV offset basis
    std::vector<unsigned char> buffer(1 << 20);
    size_t n;
    // The hash carries over from one block to the next, so the block size does not affect the
    // result.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        for (size_t i = 0; i < n; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;  // the FNV prime
    // fread returns 0 on an error as well as at the end, and a partial hash must not pass for the
    // file's.
    const bool whole = !std::ferror(in);
    std::fclose(in);
    if (!whole) return "";
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)hash);
    return text;
}
