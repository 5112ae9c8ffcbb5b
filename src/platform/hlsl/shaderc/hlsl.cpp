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
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace hlsl {
namespace {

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

int32_t Fail(int32_t result, BlobPtr* errors, const std::string& text) {
    if (errors) *errors = MakeBlob(text.data(), text.size());
    return result;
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

bool SendAll(int socket, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

// Reads exactly size bytes; false at the end of the stream, on an error, or
// when nothing comes for timeoutMs (negative: no limit).
bool ReceiveAll(int socket, void* data, size_t size, int timeoutMs) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        pollfd ready{socket, POLLIN, 0};
        const int polled = poll(&ready, 1, timeoutMs);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        const ssize_t got = recv(socket, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// A request to the compile process, followed by the source, the name and
// the entry point; the answer is the result, the length of what follows,
// and the SPIR-V or the messages.
struct Request {
    Stage stage;
    uint32_t sourceLength, nameLength, entryLength;
};
struct Answer {
    int32_t result;
    uint32_t size;
};

// The compile process: answers requests until the program closes its end.
[[noreturn]] void ServeCompiles(int socket) {
    for (;;) {
        Request request{};
        if (!ReceiveAll(socket, &request, sizeof request, -1)) _exit(0);
        std::string source(request.sourceLength, '\0'), name(request.nameLength, '\0'),
            entry(request.entryLength, '\0');
        if (!ReceiveAll(socket, source.data(), source.size(), -1) ||
            !ReceiveAll(socket, name.data(), name.size(), -1) ||
            !ReceiveAll(socket, entry.data(), entry.size(), -1))
            _exit(0);
        std::string text;
        const int32_t result = CompileHere(source.data(), source.size(), name.c_str(), entry.c_str(),
                                           request.stage, &text);
        const Answer answer{result, uint32_t(text.size())};
        if (!SendAll(socket, &answer, sizeof answer) || !SendAll(socket, text.data(), text.size())) _exit(0);
    }
}

// glslang's HLSL front end is not hardened against every malformed source:
// some half-written ones (an editor's save caught midway, a damaged packed
// file) crash it or corrupt the heap. So compiles run in a process of their
// own, started at the first compile while this one is still small, and kept:
// the compiler's built-in tables are made once there. A compile process that
// dies makes that compile fail; the next compile starts another.
struct CompileProcess {
    pid_t pid = -1;
    int socket = -1;
};
CompileProcess compileProcess;

bool StartCompileProcess() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0) {
        // A crash ends the process at once, past any handler the program
        // set (a sanitizer's report, say): the program only needs to see it.
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(fault, SIG_DFL);
        signal(SIGINT, SIG_IGN);  // a Ctrl+C is the program's to handle; it ends this one
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Only its end of the pair, and stderr for the compiler's own words:
        // a pipe the program opens later must not be held open from here.
        if (dup2(ends[1], 3) < 0) _exit(1);
        if (close_range(4, ~0u, 0) != 0)
            for (int descriptor = 4; descriptor < 4096; ++descriptor) close(descriptor);
        const int nothing = open("/dev/null", O_RDWR);
        for (int descriptor : {0, 1}) dup2(nothing, descriptor);
        if (nothing > 3) close(nothing);
        ServeCompiles(3);
    }
    close(ends[1]);
    compileProcess = {pid, ends[0]};
    return true;
}

void StopCompileProcess() {
    if (compileProcess.socket >= 0) close(compileProcess.socket);
    if (compileProcess.pid > 0) {
        kill(compileProcess.pid, SIGKILL);
        while (waitpid(compileProcess.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    compileProcess = {};
}

// Long enough for the largest shader on a loaded machine; a compile process
// that takes longer is taken to hang.
constexpr int kCompileTimeoutMs = 120000;

int32_t CompileApart(const char* source, size_t length, const char* name, const char* entry, Stage stage,
                     std::string* out) {
    if (length > UINT32_MAX || (compileProcess.socket < 0 && !StartCompileProcess()))
        return CompileHere(source, length, name, entry, stage, out);
    const int socket = compileProcess.socket;
    const Request request{stage, uint32_t(length), uint32_t(std::strlen(name)), uint32_t(std::strlen(entry))};
    Answer answer{};
    const bool answered = SendAll(socket, &request, sizeof request) && SendAll(socket, source, length) &&
                          SendAll(socket, name, request.nameLength) &&
                          SendAll(socket, entry, request.entryLength) &&
                          ReceiveAll(socket, &answer, sizeof answer, kCompileTimeoutMs);
    if (answered) {
        out->assign(answer.size, '\0');
        if (ReceiveAll(socket, out->data(), out->size(), kCompileTimeoutMs)) return answer.result;
    }
    // Its end of the pair closes as it ends: give it a moment to be gone.
    const pid_t pid = compileProcess.pid;
    int status = 0;
    bool ended = false;
    for (int wait = 0; wait < 100 && !ended; ++wait) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    if (ended) compileProcess.pid = -1;
    StopCompileProcess();
    std::string why = ended ? "the HLSL compiler crashed on this source" : "the HLSL compiler did not answer";
    if (ended && WIFSIGNALED(status)) why += " (signal " + std::to_string(WTERMSIG(status)) + ")";
    *out = std::string(name) + ": error: " + why + "\n";
    return E_FAIL;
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
    const int32_t checked = CheckCompileArguments(source, length, name, entry, target, code, errors);
    if (checked < 0) return checked;
    Stage stage{};
    uint32_t shaderModel = 0;
    ParseTarget(target, &stage, &shaderModel);

    std::string spirv;
    const int32_t result = CompileApart(static_cast<const char*>(source), length, name, entry,
                                        stage, &spirv);
    if (result < 0) return Fail(result, errors, spirv);

    const CodeHeader header{kCodeMagic, stage, shaderModel, uint32_t(spirv.size() / 4)};
    auto blob = std::make_unique<Blob>();
    blob->bytes.resize(sizeof header + spirv.size());
    std::memcpy(blob->bytes.data(), &header, sizeof header);
    std::memcpy(blob->bytes.data() + sizeof header, spirv.data(), spirv.size());
    *code = std::move(blob);
    return S_OK;
}

}  // namespace hlsl
