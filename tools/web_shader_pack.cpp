// web-shader-pack OUT [es|desktop]
//
// Writes OUT as the pack of precompiled shaders that a build without an
// HLSL compiler compiles from (platform/hlsl/shader_pack.h): for every
// shader set the program loads (gfx/program_shaders.h and
// post/effect_table.h), its vertex and pixel entry compiled from the packed
// source ("Shaders/x.shader", as the program reads it) with the program's
// own compiler, translated for one kind of context and stored under the key
// of the packed text, the entry and the target. The kinds: es (the
// default), the browser's GLSL ES 3.00 with clip-space y flipped
// (Shaders/web.pack); desktop, GLSL 330 as the desktop context with clip
// control translates at run time, no flip (Shaders/desktop.pack, the
// Windows build's). Run in the build directory after the sources are
// packed; any failure fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/packed_shader.h"
#include "gfx/program_shaders.h"
#include "post/effect_table.h"
#include "platform/gpu/translate.h"
#include "platform/hlsl/hlsl.h"
#include "platform/hlsl/shader_pack.h"

namespace {

bool Fail(const std::string& message) {
    std::fprintf(stderr, "web-shader-pack: %s\n", message.c_str());
    return false;
}

// The packed twin of a source name as the program gives it: either
// separator, the extension replaced by ".shader".
std::string PackedPath(const char* source) {
    std::string path = source;
    for (char& c : path)
        if (c == '\\') c = '/';
    return std::filesystem::path(path).replace_extension(".shader").string();
}

bool ReadPackedText(const char* source, std::string* text) {
    const std::string path = PackedPath(source);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) return Fail(path + ": cannot be read");
    UnpackedShader unpacked;
    if (!UnpackShader(bytes.data(), bytes.size(), &unpacked)) return Fail(path + " " + unpacked.problem);
    *text = std::move(unpacked.text);
    return true;
}

// Compiles and translates one entry into the pack, once per key.
bool AddEntry(bool es, const std::string& text, const char* source, const char* entry,
              const char* target, std::vector<hlsl::PackEntry>* pack) {
    const uint64_t key = hlsl::PackKey(text.data(), text.size(), entry, target);
    for (const hlsl::PackEntry& stored : *pack)
        if (stored.key == key) return true;
    hlsl::BlobPtr code, errors;
    if (hlsl::Compile(text.data(), text.size(), source, entry, target, hlsl::D3DCOMPILE_ENABLE_STRICTNESS,
                      0, &code, &errors) < 0) {
        return Fail(errors ? std::string(errors->bytes.begin(), errors->bytes.end())
                           : std::string(source) + ": " + entry + " does not compile");
    }
    const hlsl::CodeHeader* header = hlsl::ReadCodeHeader(code->data(), code->size());
    if (!header || header->magic != hlsl::kCodeMagic) return Fail(std::string(source) + ": unreadable code");
    gpu::TranslatedShader translated;
    std::string problem;
    if (platform::Failed(gpu::TranslateSpirv(reinterpret_cast<const uint32_t*>(header + 1), header->length,
                                             header->stage == hlsl::Stage::pixel, es, es, &translated,
                                             &problem)))
        return Fail(std::string(source) + " " + entry + ": " + problem);
    pack->push_back({key, header->stage, header->shaderModel, gpu::WriteTranslatedShader(translated)});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[2] : "es";
    if ((argc != 2 && argc != 3) || (kind != "es" && kind != "desktop")) {
        std::fprintf(stderr, "usage: web-shader-pack OUT [es|desktop]\n");
        return 2;
    }
    const bool es = kind == "es";
    std::vector<hlsl::PackEntry> pack;
    for (const programShaders::SetSource& set : postEffects::ProgramShaders()) {
        std::string text;
        if (!ReadPackedText(set.source, &text) ||
            !AddEntry(es, text, set.source, set.vertexEntry, programShaders::kVertexTarget, &pack) ||
            !AddEntry(es, text, set.source, set.pixelEntry, programShaders::kPixelTarget, &pack))
            return 1;
    }
    const std::vector<uint8_t> bytes = hlsl::WritePack(pack);
    const std::string out = argv[1], partial = out + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) {
            Fail(partial + ": cannot be written");
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, out, error);
    if (error) {
        Fail(out + ": " + error.message());
        return 1;
    }
    std::printf("web-shader-pack: %zu shaders, %zu bytes\n", pack.size(), bytes.size());
    return 0;
}
