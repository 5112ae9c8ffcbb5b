// Runs the built shader-packer, whose path the build passes in as
// BREVANTIS_SHADER_PACKER, and unpacks what it wrote the way the program does.
#include <gtest/gtest.h>

#ifdef BREVANTIS_SHADER_PACKER

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened reads as empty, so callers check the size before they index into
// the result.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Exit status of the packer; its stderr goes to `messages`.
int RunPacker(const fs::path& in, const fs::path& out, const fs::path& messages) {
    // The quotes let the paths contain spaces, since the command goes through a shell.
    const std::string command = std::string("'") + BREVANTIS_SHADER_PACKER + "' '" + in.string() + "' '" +
                                out.string() + "' 2>'" + messages.string() + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only after a normal exit. The -1 cannot be mistaken for a real
    // status, which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ShaderPacker : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs that overlap out of each other's folder.
        dir_ = fs::temp_directory_path() / ("shader_packer_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ShaderPacker, PackedFileUnpacksToTheSource) {
    Bytes noisy(70000);
    uint32_t state = 1;
    // A linear congruential generator with a fixed seed, so every run packs the same bytes. The
    // unsigned state wraps at 32 bits and its top byte is taken: the first state is 0x41C67EA6,
    // which gives 0x41.
    for (unsigned char& b : noisy) b = static_cast<unsigned char>((state = state * 1103515245 + 12345) >> 24);
    const std::string text = "float4 PSMain() : SV_Target { return float4(1, 0, 0, 1); }\n";
    const struct {
        const char* what;
        Bytes source;
    } cases[] = {
        {"empty", {}},
        {"shader text", Bytes(text.begin(), text.end())},
        {"incompressible", noisy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir_ / "in.fx", c.source);
        ASSERT_EQ(RunPacker(dir_ / "in.fx", dir_ / "in.shader", dir_ / "stderr"), 0);

        const Bytes packed = ReadFile(dir_ / "in.shader");
        // Four bytes of length and the two of the zlib header are indexed below.
        ASSERT_GE(packed.size(), 6u);
        // The length is stored low byte first: 70000 is 0x00011170, stored as 70 11 01 00. The top
        // byte is widened to unsigned before its shift, which could overflow an int.
        const uint32_t length = packed[0] | packed[1] << 8 | packed[2] << 16 | uint32_t(packed[3]) << 24;
        EXPECT_EQ(length, c.source.size());
        // A zlib header with the "maximum compression" level bits.
        EXPECT_EQ(packed[4], 0x78);
        EXPECT_EQ(packed[5], 0xDA);

        // The spare byte gives the empty source a real buffer, and lets a stream one byte longer
        // than its recorded length show up in the comparison.
        Bytes unpacked(length + 1);
        uLongf unpackedSize = uLongf(unpacked.size());
        // unpackedSize goes in as the buffer's capacity and comes back as the number of bytes
        // written. The zlib stream starts after the length.
        ASSERT_EQ(uncompress(unpacked.data(), &unpackedSize, packed.data() + 4, uLong(packed.size() - 4)), Z_OK);
        unpacked.resize(unpackedSize);
        EXPECT_EQ(unpacked, c.source);
    }
}

// The packed text is the source with its includes expanded between #line
// directives; an include that cannot be read fails the packing, named.
TEST_F(ShaderPacker, ExpandsIncludesAndNamesTheOneThatIsMissing) {
    const std::string quad = "struct Q { float4 p; };\n";
    const std::string in = (dir_ / "in.hlsl").string(), include = (dir_ / "Quad.hlsli").string();
    WriteFile(include, Bytes(quad.begin(), quad.end()));
    const std::string source = "#include \"Quad.hlsli\"\nfloat4 PS() : SV_Target { return 1; }\n";
    WriteFile(in, Bytes(source.begin(), source.end()));
    ASSERT_EQ(RunPacker(in, dir_ / "in.shader", dir_ / "stderr"), 0);
    const Bytes packed = ReadFile(dir_ / "in.shader");
    ASSERT_GE(packed.size(), 6u);
    Bytes unpacked(4096);
    uLongf unpackedSize = unpacked.size();
    ASSERT_EQ(uncompress(unpacked.data(), &unpackedSize, packed.data() + 4, uLong(packed.size() - 4)), Z_OK);
    const std::string expected = "#line 1 \"" + include + "\"\n" + quad + "#line 2 \"" + in +
                                 "\"\nfloat4 PS() : SV_Target { return 1; }\n";
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.begin() + long(unpackedSize)), expected);

    fs::remove(include);
    // A new output name, because in.shader is still there from the first run and would spoil the
    // check that nothing was written.
    EXPECT_NE(RunPacker(in, dir_ / "other.shader", dir_ / "stderr"), 0);
    EXPECT_FALSE(fs::exists(dir_ / "other.shader"));
    const Bytes message = ReadFile(dir_ / "stderr");
    EXPECT_NE(std::string(message.begin(), message.end()).find(in + ":1: error: cannot open include file"),
              std::string::npos);
}

TEST_F(ShaderPacker, FailsLoudlyWithoutInputOrOutput) {
    // A readable input for the last row, so that only its output path can be at fault.
    WriteFile(dir_ / "in.fx", {'x'});
    const struct {
        const char* what;
        fs::path in, out;
    } cases[] = {
        {"missing input", dir_ / "missing.fx", dir_ / "out.shader"},
        {"input is a folder", dir_, dir_ / "out.shader"},
        {"output folder missing", dir_ / "in.fx", dir_ / "no" / "out.shader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(RunPacker(c.in, c.out, dir_ / "stderr"), 0);
        EXPECT_FALSE(fs::exists(c.out));
        // The shell creates and empties this file for each run, so any text in it comes from this
        // row.
        EXPECT_NE(fs::file_size(dir_ / "stderr"), 0u);
    }
}

}  // namespace

#endif  // BREVANTIS_SHADER_PACKER
