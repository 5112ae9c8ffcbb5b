// platform/hlsl: HLSL -> SPIR-V through shaderc (glslang's HLSL front end).
//
// Register numbers are kept as they are written: register(bN), register(tN)
// and register(sN) all come out as Binding N in descriptor set 0, in every
// stage. Separating the stages' resources is the gpu layer's business.
// Semantics survive as HlslSemanticGOOGLE string decorations.
#include "platform/hlsl/hlsl.h"

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <shaderc/shaderc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace hlsl {
namespace {

constexpr uint32_t kSpirvMagic = 0x07230203;
constexpr size_t kSpirvHeaderWords = 5;

// The compiler and the options shared by every compile. Creating the compiler
// is the expensive part, so it is made once, on first use, and kept.
class Compiler {
public:
    Compiler() : compiler_(shaderc_compiler_initialize()), options_(shaderc_compile_options_initialize()) {
        if (!options_) return;
        shaderc_compile_options_set_source_language(options_, shaderc_source_language_hlsl);
        shaderc_compile_options_set_hlsl_io_mapping(options_, true);
        shaderc_compile_options_set_auto_bind_uniforms(options_, true);
        shaderc_compile_options_set_auto_map_locations(options_, true);
        shaderc_compile_options_set_hlsl_functionality1(options_, true);
        // Vulkan-flavoured SPIR-V: SPIRV-Cross turns it into GLSL 450 just as
        // well, and unlike the OpenGL flavour it puts no uniform locations on
        // textures and samplers that could collide between two stages.
        shaderc_compile_options_set_target_env(options_, shaderc_target_env_vulkan,
                                               shaderc_env_version_vulkan_1_0);
    }
    ~Compiler() {
        if (options_) shaderc_compile_options_release(options_);
        if (compiler_) shaderc_compiler_release(compiler_);
    }
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    bool ok() const { return compiler_ && options_; }
    shaderc_compiler_t compiler() const { return compiler_; }
    shaderc_compile_options_t options() const { return options_; }

private:
    shaderc_compiler_t compiler_;
    shaderc_compile_options_t options_;
};

Compiler& SharedCompiler() {
    static Compiler compiler;
    return compiler;
}

// Releases a shaderc result at scope exit.
struct ResultGuard {
    shaderc_compilation_result_t result;
    ~ResultGuard() {
        if (result) shaderc_result_release(result);
    }
};

BlobPtr MakeBlob(const void* data, size_t size) {
    auto blob = std::make_unique<Blob>();
    const auto* bytes = static_cast<const uint8_t*>(data);
    blob->bytes.assign(bytes, bytes + size);
    return blob;
}

int32_t Fail(int32_t result, BlobPtr* errors, const std::string& text) {
    if (errors) *errors = MakeBlob(text.data(), text.size());
    return result;
}

int32_t Fail(int32_t result, BlobPtr* errors, const char* name, const std::string& message) {
    return Fail(result, errors, std::string(name) + ": error: " + message + "\n");
}

struct Target {
    Stage stage;
    uint32_t shaderModel;
};

// "vs_X_Y" or "ps_X_Y" with single digits X and Y.
bool ParseTarget(std::string_view target, Target* out) {
    if (target.size() != 6 || target[2] != '_' || target[4] != '_') return false;
    const char major = target[3], minor = target[5];
    if (major < '1' || major > '9' || minor < '0' || minor > '9') return false;
    if (target.starts_with("vs")) {
        out->stage = Stage::vertex;
    } else if (target.starts_with("ps")) {
        out->stage = Stage::pixel;
    } else {
        return false;
    }
    out->shaderModel = uint32_t(major - '0') * 10 + uint32_t(minor - '0');
    return true;
}

// shaderc's messages on failure. A missing entry point is only a link warning
// to glslang; it is reported here as the error it is, naming the entry.
std::string FailureText(shaderc_compilation_result_t result, const char* name, const char* entry) {
    const char* raw = result ? shaderc_result_get_error_message(result) : nullptr;
    std::string_view messages = raw ? raw : "";
    std::string text;
    while (!messages.empty()) {
        size_t end = messages.find('\n');
        std::string_view line = messages.substr(0, end);
        messages = end == std::string_view::npos ? std::string_view() : messages.substr(end + 1);
        if (line.empty()) continue;
        if (line.find("Entry point not found") != std::string_view::npos) {
            text += std::string(name) + ": error: '" + entry + "' : entry point not found\n";
        } else {
            text.append(line);
            text += '\n';
        }
    }
    if (text.find(": error:") == std::string::npos) {
        const int status = result ? int(shaderc_result_get_compilation_status(result)) : -1;
        text += std::string(name) + ": error: compilation of '" + entry + "' failed (shaderc status " +
                std::to_string(status) + ")\n";
    }
    return text;
}

// The calling thread in the "C" locale while alive. The HLSL front end
// upper-cases semantic names with the C library's toupper, which follows
// the locale: in Turkish "SV_Position" does not become "SV_POSITION" and
// no position reaches the rasterizer. The dialog's toolkit sets the
// process's locale from the environment, so the thread's own is set here.
struct CLocaleScope {
    locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    locale_t previous = c ? uselocale(c) : locale_t(0);
    ~CLocaleScope() {
        if (!c) return;
        uselocale(previous);
        freelocale(c);
    }
};

// The compile proper: S_OK and the SPIR-V in *out, or a failure and the
// messages in *out.
int32_t CompileHere(const char* source, size_t length, const char* name, const char* entry,
                    Stage stage, std::string* out) {
    const CLocaleScope cLocale;
    Compiler& compiler = SharedCompiler();
    if (!compiler.ok()) {
        *out = std::string(name) + ": error: shaderc is unavailable\n";
        return E_FAIL;
    }
    const shaderc_shader_kind kind = stage == Stage::vertex ? shaderc_vertex_shader : shaderc_fragment_shader;
    ResultGuard result{shaderc_compile_into_spv(compiler.compiler(), source, length, kind, name, entry,
                                                compiler.options())};
    if (!result.result ||
        shaderc_result_get_compilation_status(result.result) != shaderc_compilation_status_success) {
        *out = FailureText(result.result, name, entry);
        return E_FAIL;
    }
    const size_t spirvBytes = shaderc_result_get_length(result.result);
    if (spirvBytes % 4 != 0 || spirvBytes / 4 < kSpirvHeaderWords) {
        *out = std::string(name) + ": error: compiler produced malformed SPIR-V\n";
        return E_FAIL;
    }
    out->assign(shaderc_result_get_bytes(result.result), spirvBytes);
    return S_OK;
}

bool WriteAll(int descriptor, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = write(descriptor, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        size -= size_t(wrote);
    }
    return true;
}

// What a child hands back: the result, the length of what follows, and the
// SPIR-V or the messages.
struct ChildReport {
    int32_t result;
    uint32_t size;
};

// glslang's HLSL front end is not hardened against every malformed source:
// some half-written ones (an editor's save caught midway, a damaged packed
// file) crash it or corrupt the heap. So each compile runs in a child
// process, which hands its result back through a pipe; a child that dies
// is a failed compile, and the program goes on. Where no child can be
// started, the compile runs here.
int32_t CompileApart(const char* source, size_t length, const char* name, const char* entry, Stage stage,
                     std::string* out) {
    SharedCompiler();  // made once here, so that no child has to make it again
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return CompileHere(source, length, name, entry, stage, out);
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return CompileHere(source, length, name, entry, stage, out);
    }
    if (child == 0) {
        close(ends[0]);
        // A crash ends the child at once, past any handler the process set
        // (a sanitizer's report, say): the parent only needs to see it.
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(fault, SIG_DFL);
        std::string text;
        const ChildReport report{CompileHere(source, length, name, entry, stage, &text), uint32_t(text.size())};
        const bool sent = WriteAll(ends[1], &report, sizeof report) && WriteAll(ends[1], text.data(), text.size());
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    std::string received;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        received.append(buffer, size_t(got));
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    ChildReport report{};
    if (received.size() >= sizeof report) std::memcpy(&report, received.data(), sizeof report);
    if (received.size() < sizeof report || received.size() - sizeof report != report.size) {
        std::string why = "the HLSL compiler crashed on this source";
        if (WIFSIGNALED(status)) why += " (signal " + std::to_string(WTERMSIG(status)) + ")";
        *out = std::string(name) + ": error: " + why + "\n";
        return E_FAIL;
    }
    out->assign(received, sizeof report, std::string::npos);
    return report.result;
}

}  // namespace

int32_t Compile(const void* source, size_t length, const char* sourceName, const char* entry,
                const char* target, uint32_t flags1, uint32_t flags2, BlobPtr* code,
                BlobPtr* errors) {
    // Strictness (D3DCOMPILE_ENABLE_STRICTNESS) is what glslang enforces
    // anyway; debug and optimisation flags have no counterpart here.
    (void)flags1;
    (void)flags2;
    if (errors) errors->reset();
    if (code) code->reset();

    const char* name = sourceName && *sourceName ? sourceName : "<source>";
    if (!code) return Fail(E_INVALIDARG, errors, name, "no place for the code");
    if (!source || length == 0) return Fail(E_INVALIDARG, errors, name, "empty source");
    if (!entry || !*entry) return Fail(E_INVALIDARG, errors, name, "no entry point");
    Target parsed{};
    if (!target || !ParseTarget(target, &parsed)) {
        return Fail(E_INVALIDARG, errors, name,
                    std::string("unsupported target '") + (target ? target : "(null)") +
                        "' (expected vs_X_Y or ps_X_Y)");
    }

    std::string spirv;
    const int32_t result = CompileApart(static_cast<const char*>(source), length, name, entry,
                                        parsed.stage, &spirv);
    if (result < 0) return Fail(result, errors, spirv);

    const CodeHeader header{kCodeMagic, parsed.stage, parsed.shaderModel, uint32_t(spirv.size() / 4)};
    auto blob = std::make_unique<Blob>();
    blob->bytes.resize(sizeof header + spirv.size());
    std::memcpy(blob->bytes.data(), &header, sizeof header);
    std::memcpy(blob->bytes.data() + sizeof header, spirv.data(), spirv.size());
    *code = std::move(blob);
    return S_OK;
}

const CodeHeader* ReadCodeHeader(const void* code, size_t size) {
    if (!code || size < sizeof(CodeHeader) + kSpirvHeaderWords * 4) return nullptr;
    if (reinterpret_cast<uintptr_t>(code) % alignof(CodeHeader) != 0) return nullptr;
    const auto* header = static_cast<const CodeHeader*>(code);
    if (header->magic != kCodeMagic) return nullptr;
    if (header->stage != Stage::vertex && header->stage != Stage::pixel) return nullptr;
    if (header->spirvWords != (size - sizeof(CodeHeader)) / 4 || (size - sizeof(CodeHeader)) % 4 != 0) {
        return nullptr;
    }
    const auto* words = reinterpret_cast<const uint32_t*>(header + 1);
    if (words[0] != kSpirvMagic) return nullptr;
    return header;
}

}  // namespace hlsl
