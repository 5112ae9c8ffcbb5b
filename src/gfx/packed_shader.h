// Packed shader files: a source's compressed twin (".shader") holds the
// source length as 4 bytes, little-endian, then the HLSL text as one zlib
// stream. UnpackShader turns the file's bytes into the text to compile; it
// touches nothing else (no file, no device), so any thread may call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A source length beyond this in a file's header is taken as damage, not as
// a reason to allocate.
constexpr uint32_t maxPackedSourceLength = 64u << 20;

struct UnpackedShader {
    std::string text;     // what the stream produced, at most the header's length
    std::string problem;  // empty, or what is wrong with the bytes, for a debug line
};

// The text of a packed file. The header's length sizes the text and the
// inflater gets one call for the whole stream: the text is all of it when
// the stream ended, or the header's length when that came first. False,
// text empty and the problem said, when there is no header, the header
// claims more than maxPackedSourceLength, or the stream is damaged before
// either end (the text would have a gap nothing in the file fills).
bool UnpackShader(const uint8_t* bytes, size_t length, UnpackedShader* unpacked);
