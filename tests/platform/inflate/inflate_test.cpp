// The inflater on each back end (this file is built once per back end, on
// zlib and on stb_image's): the same outcome and the same text for the same
// bytes. Fixture streams are made with zlib's compress2.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inflate/inflate.h"

namespace {

// compressBound gives the worst-case size, and compress2 then overwrites size with the bytes
// really used.
std::vector<uint8_t> Deflated(const std::string& text) {
    uLongf size = compressBound(uLong(text.size()));
    std::vector<uint8_t> stream(size);
    EXPECT_EQ(compress2(stream.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        uLong(text.size()), 9),
              Z_OK);
    // Without this trim, unused bytes would follow the stream and every case would test trailing
    // bytes.
    stream.resize(size);
    return stream;
}

// Comes to 16690 bytes: 400 lines of 39 fixed characters plus 1090 digits. The repetition
// compresses well while the numbers keep the lines distinct.
std::string Text() {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "float4 main() : SV_Target { return " + std::to_string(i) + "; }\n";
    return text;
}

// Reaching the limit counts as success even when the stream has more to give.
TEST(Inflate, GivesTheStreamUpToItsEndOrTheLimit) {
    const std::string text = Text();
    const std::vector<uint8_t> whole = Deflated(text);
    std::vector<uint8_t> trailing = whole;
    trailing.insert(trailing.end(), {1, 2, 3});
    const struct {
        const char* name;
        std::vector<uint8_t> stream;
        size_t limit;
        std::string expected;
    } cases[] = {
        {"limit at the text's length", whole, text.size(), text},
        {"limit beyond it", whole, text.size() + 1000, text},
        {"limit cuts the text", whole, 100, text.substr(0, 100)},
        {"bytes after the stream's end", trailing, text.size(), text},
        {"an empty text", Deflated(""), 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old contents show that the output is replaced, not appended to, which matters most for
        // the empty text.
        std::string out = "left over";
        const inflater::Inflated result =
            inflater::Inflate(c.stream.data(), c.stream.size(), c.limit, &out);
        EXPECT_EQ(result.outcome, inflater::Outcome::inflated);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(result.produced, c.expected.size());
    }
}

// The limit is the full text length here, so none of these streams can succeed by stopping early.
TEST(Inflate, RefusesAStreamThatBreaksOffBeforeTheLimit) {
    const std::string text = Text();
    const std::vector<uint8_t> whole = Deflated(text);
    std::vector<uint8_t> flipped = whole;
    flipped[whole.size() / 2] ^= 0xFF;
    const struct {
        const char* name;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
        {"no zlib header", std::vector<uint8_t>(whole.begin() + 2, whole.end())},
        {"a damaged byte", flipped},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "left over";
        const inflater::Inflated result =
            inflater::Inflate(c.stream.data(), c.stream.size(), text.size(), &out);
        EXPECT_EQ(result.outcome, inflater::Outcome::damaged);
        EXPECT_TRUE(out.empty());
        // Not compared with zero, because a cut stream may yield some text before it breaks off,
        // even though out ends up empty.
        EXPECT_LT(result.produced, text.size());
    }
}

}  // namespace
