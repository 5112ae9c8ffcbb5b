// Child processes on Windows: CreateProcessW in a job object that ends
// every child when the tool ends (its last handle closes with the process,
// however it ends), each child in a process group of its own so that a
// Ctrl-C at the console reaches only the tool; and waits that poll so that
// a stop signal is seen.
#include "child_process.h"

#include <fcntl.h>
#include <io.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <map>

#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

// How often a wait looks at the child and at the stop signal.
constexpr DWORD kPollMilliseconds = 5;

// The handle stays open from StartChild until PollChild sees the end. While it is open Windows
// does not reuse the process id, so the id stays a sound key for the map.
struct Child {
    HANDLE process;
    bool killed;  // by KillChild: reported as kKilledSignal
};
// No lock guards this map, so calls that start, poll or signal children must not overlap on
// different threads.
std::map<pid_t, Child> children;

// The job is made on the first call and shared by later ones. Its handle is not inheritable, so no
// child can keep the job open once the tool is gone.
HANDLE EveryChildsJob() {
    static const HANDLE job = [] {
        const HANDLE made = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (made) SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return made;
    }();
    return job;
}

// The first conversion only measures, the second fills. The length is passed explicitly, so no
// terminator is counted, and empty text returns early because the conversion fails on a length of
// zero.
std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), wide.data(), length);
    return wide;
}

// One argument as the C runtime's parser reads it back: quoted when it has
// a space, tab or quote, with the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& arg) {
    // An empty argument must still be quoted, or it would vanish from the command line and shift
    // the ones after it.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // The count is known only once the run of backslashes ends. One backslash before a quote
        // becomes 1 * 2 + 1 = 3, which reads back as a backslash and a literal quote; before any
        // other character the run is kept as it was.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows, so a trailing run is doubled; otherwise its last backslash would
    // escape that quote and the argument would run on into the next.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// An inheritable copy of a handle for the child; null for none.
HANDLE Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!handle || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// The handle still belongs to the descriptor: it must not be closed here, only duplicated or read.
HANDLE OfDescriptor(int fd) { return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : nullptr; }

// Failure comes back as null, not INVALID_HANDLE_VALUE, so that callers and Close need one test
// only.
HANDLE OpenForChild(const wchar_t* path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

void Close(HANDLE handle) {
    if (handle) CloseHandle(handle);
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, const ChildStreams& streams) {
    std::wstring commandLine;
    for (const std::string& arg : argv) commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Wide(arg));
    HANDLE null = OpenForChild(L"NUL", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    HANDLE errors = streams.errorsTo.empty()
                        ? nullptr
                        : OpenForChild(streams.errorsTo.wstring().c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    // The child gets an inheritable duplicate, never the caller's own handle. Null, whether
    // nothing was asked for or the copy failed, becomes NUL below.
    HANDLE input = streams.input >= 0 ? Inheritable(OfDescriptor(streams.input)) : nullptr;
    HANDLE output = streams.output >= 0 ? Inheritable(OfDescriptor(streams.output)) : nullptr;
    // The error file wins over quiet, and without either the child shares the tool's own standard
    // error. Two of the three cases alias a handle held in another variable, which matters when
    // closing.
    HANDLE errorOutput = errors             ? errors
                         : streams.quiet    ? null
                                            : Inheritable(GetStdHandle(STD_ERROR_HANDLE));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input ? input : null;
    startup.hStdOutput = output ? output : null;
    startup.hStdError = errorOutput;
    PROCESS_INFORMATION started{};
    pid_t pid = -1;
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    // The child starts suspended and runs nothing until it is in the job.
    if (null && (streams.errorsTo.empty() || errors) &&
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP | CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr,
                       &startup, &started)) {
        const HANDLE job = EveryChildsJob();
        if (job && AssignProcessToJobObject(job, started.hProcess)) {
            // Only now may it run: a child resumed before the assignment could start processes of
            // its own outside the job.
            ResumeThread(started.hThread);
            pid = pid_t(started.dwProcessId);
            // The map takes over the process handle, which PollChild closes; the thread handle is
            // not needed after the resume.
            children[pid] = {started.hProcess, false};
        } else {
            TerminateProcess(started.hProcess, 127);
            CloseHandle(started.hProcess);
        }
        CloseHandle(started.hThread);
    }
    // Closed here only when it is a duplicate of its own; the aliases are closed once below.
    if (errorOutput != errors && errorOutput != null) Close(errorOutput);
    // The child holds its own inherited copies. If the tool kept its copy of an output pipe's
    // write end, ReadToEnd would never see the pipe break.
    Close(input);
    Close(output);
    Close(errors);
    Close(null);
    return pid;
}

ChildEnd PollChild(pid_t pid) {
    const auto found = children.find(pid);
    // A child already reaped looks the same as one never started: ended, with status -1. The real
    // status is therefore handed out once only.
    if (found == children.end()) return {true, -1, 0};
    if (WaitForSingleObject(found->second.process, 0) != WAIT_OBJECT_0) return {};
    DWORD code = 0;
    GetExitCodeProcess(found->second.process, &code);
    // Copied out first, because the erase below invalidates the iterator.
    const bool killed = found->second.killed;
    CloseHandle(found->second.process);
    children.erase(found);
    if (killed) return {true, -1, kKilledSignal};
    return {true, int(code), 0};
}

ChildEnd WaitForChild(pid_t pid, bool abandonOnStop) {
    // Sampled once on entry: a stop already pending does not cut this wait short, so work started
    // after a stop can still finish.
    const bool abandon = abandonOnStop && StopSignal() == 0;
    for (;;) {
        const ChildEnd end = PollChild(pid);
        if (end.ended) return end;
        if (abandon && StopSignal() != 0) {
            KillChild(pid);
            const auto found = children.find(pid);
            // TerminateProcess returns before the process is gone. Without this wait the PollChild
            // below could still report it as running.
            if (found != children.end()) WaitForSingleObject(found->second.process, INFINITE);
            return PollChild(pid);
        }
        Sleep(kPollMilliseconds);
    }
}

// Unlike KillChild this leaves the killed mark unset, so PollChild reports an ordinary exit
// status: signal 15 gives 128 + 15 = 143.
void SignalChild(pid_t pid, int signal) {
    const auto found = children.find(pid);
    if (found != children.end()) TerminateProcess(found->second.process, UINT(128 + signal));
}

void KillChild(pid_t pid) {
    const auto found = children.find(pid);
    if (found == children.end()) return;
    found->second.killed = true;
    TerminateProcess(found->second.process, UINT(128 + kKilledSignal));
}

std::string SignalText(int signal) { return signal == kKilledSignal ? "Killed" : "signal " + std::to_string(signal); }

// Neither end is inheritable. A child receives just the duplicate made in StartChild and cannot
// hold the other end open by accident.
bool MakePipe(int ends[2]) { return _pipe(ends, 65536, _O_BINARY | _O_NOINHERIT) == 0; }

bool ReadToEnd(int fd, bool abandonOnStop, std::string* text) {
    const bool abandon = abandonOnStop && StopSignal() == 0;
    const HANDLE pipe = OfDescriptor(fd);
    char buffer[65536];
    for (;;) {
        if (abandon && StopSignal() != 0) return false;
        DWORD waiting = 0;
        // Peeking first keeps the loop from blocking in _read, where a stop signal would go
        // unseen.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE;  // the writer closed: the end
        if (waiting == 0) {
            Sleep(kPollMilliseconds);
            continue;
        }
        const int n = _read(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        text->append(buffer, size_t(n));
    }
}

bool FolderWritable(const fs::path& folder) {
    const DWORD attributes = GetFileAttributesW(folder.wstring().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

fs::path ThisProgram() {
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    // A result as long as the buffer means the path was cut off, so it gives an empty path like a
    // failure.
    return length == 0 || length >= std::size(path) ? fs::path() : fs::path(std::wstring(path, length));
}
