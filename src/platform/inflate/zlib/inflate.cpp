// Inflate on zlib: one inflate call with the whole stream and an output the
// size of the limit.
#include "platform/inflate/inflate.h"

#include <zlib.h>

#include <limits>

namespace inflater {

Inflated Inflate(const uint8_t* stream, size_t length, size_t limit, std::string* out) {
    out->clear();
    if (length > std::numeric_limits<uInt>::max()) return {Outcome::tooLarge, 0};

    // Deflate packs at most 1032 bytes into one, so the stream cannot fill
    // more than this: a limit beyond it gets no more memory.
    const uint64_t producible = uint64_t(length) * 1032;
    out->resize(size_t(limit < producible ? limit : producible));
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) {
        out->clear();
        return {Outcome::cannotStart, 0};
    }
    // zlib never writes through next_in; its interface just predates const.
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = uInt(length);
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = uInt(out->size());
    const int status = inflate(&z, Z_FINISH);
    const size_t produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END && produced < limit) {
        out->clear();
        return {Outcome::damaged, produced};
    }
    out->resize(produced);
    return {Outcome::inflated, produced};
}

}  // namespace inflater
