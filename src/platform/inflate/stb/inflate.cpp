// Inflate on stb_image's inflater (a copy of its own, PNG's part only), for
// the browser build, which has no zlib: the whole stream is inflated, then
// cut to the limit. A damaged stream tells no count of what came before.
#include "platform/inflate/inflate.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace inflater {

Inflated Inflate(const uint8_t* stream, size_t length, size_t limit, std::string* out) {
    out->clear();
    if (length > size_t(std::numeric_limits<int>::max())) return {Outcome::tooLarge, 0};
    const int guess = int(std::min<size_t>(limit, size_t(std::numeric_limits<int>::max() - 1)) + 1);
    int produced = 0;
    char* text = stbi_zlib_decode_malloc_guesssize_headerflag(
        reinterpret_cast<const char*>(stream), int(length), guess, &produced, 1);
    if (!text) return {Outcome::damaged, 0};
    out->assign(text, std::min<size_t>(size_t(produced), limit));
    std::free(text);
    return {Outcome::inflated, out->size()};
}

}  // namespace inflater
