// platform/inflate: one zlib stream (RFC 1950) inflated into memory, on
// zlib natively (zlib/) and on stb_image's inflater in the browser (stb/).
// It touches nothing else (no file, no device), so any thread may call it.
//
// A back end supplies Inflate, as declared here, with the same outcome for
// the same bytes: the text up to the stream's end or to the limit, and a
// refusal when the stream breaks off before either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace inflater {

enum class Outcome {
    inflated,     // the stream ended, or filled the limit first
    damaged,      // the stream broke off before either
    tooLarge,     // more input than the inflater takes in one call
    cannotStart,  // the inflater could not be set up
};

struct Inflated {
    Outcome outcome = Outcome::cannotStart;
    size_t produced = 0;  // damaged: the bytes inflated before the break, when known
};

// Inflates length bytes of one zlib stream into *out, which holds at most
// limit bytes afterwards; *out is empty unless the outcome is inflated.
Inflated Inflate(const uint8_t* stream, size_t length, size_t limit, std::string* out);

}  // namespace inflater
