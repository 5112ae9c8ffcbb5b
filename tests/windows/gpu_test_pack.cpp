// gpu-test-pack OUT
//
// Writes OUT as a pack of precompiled shaders (platform/hlsl/shader_pack.h)
// holding every compile of the gpu conformance cases, translated for a
// desktop OpenGL 3.3 core context with clip control (GLSL 330, no y flip):
// what those cases compile from in a build without an HLSL compiler, the
// Windows one. Built and run natively, where the compiler is.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gpu/gpu_fixture.h"
#include "platform/gpu/translate.h"
#include "platform/hlsl/hlsl.h"
#include "platform/hlsl/shader_pack.h"

namespace {

bool AddEntry(const gputest::TestCompile& c, std::vector<hlsl::PackEntry>* pack) {
    const size_t length = std::strlen(c.source);
    hlsl::BlobPtr code, errors;
    if (hlsl::Compile(c.source, length, "test.hlsl", c.entry, c.target,
                      hlsl::D3DCOMPILE_ENABLE_STRICTNESS, 0, &code, &errors) < 0) {
        std::fprintf(stderr, "gpu-test-pack: %s does not compile: %s\n", c.entry,
                     errors ? std::string(errors->bytes.begin(), errors->bytes.end()).c_str() : "");
        return false;
    }
    const hlsl::CodeHeader* header = hlsl::ReadCodeHeader(code->data(), code->size());
    if (!header || header->magic != hlsl::kCodeMagic) {
        std::fprintf(stderr, "gpu-test-pack: %s: unreadable code\n", c.entry);
        return false;
    }
    gpu::TranslatedShader translated;
    std::string problem;
    if (platform::Failed(gpu::TranslateSpirv(reinterpret_cast<const uint32_t*>(header + 1),
                                             header->length, header->stage == hlsl::Stage::pixel,
                                             false, false, &translated, &problem))) {
        std::fprintf(stderr, "gpu-test-pack: %s: %s\n", c.entry, problem.c_str());
        return false;
    }
    pack->push_back({hlsl::PackKey(c.source, length, c.entry, c.target), header->stage,
                     header->shaderModel, gpu::WriteTranslatedShader(translated)});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gpu-test-pack OUT\n");
        return 2;
    }
    std::vector<hlsl::PackEntry> pack;
    for (const gputest::TestCompile& c : gputest::kConformanceCompiles)
        if (!AddEntry(c, &pack)) return 1;
    const std::vector<uint8_t> bytes = hlsl::WritePack(pack);
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "gpu-test-pack: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
