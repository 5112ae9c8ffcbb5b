// Message boxes and debug output.
//
// Windowed: the system's blocking message box (SDL's,
// sdl_system/system_message_box.cpp; Win32's MessageBox on Windows,
// win32/system_message_box.cpp), or stderr when it cannot be shown.
// Offscreen: "caption: text" on stderr, kept in a log the caller can read.
#include "platform/os/internal.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace os {
namespace {

MessageBoxLog offscreenLog{};

void WriteToStderr(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

// A box shows at most this many lines: a compiler's log can run to
// thousands, which would push the OK button off the screen.
constexpr size_t kMaxLines = 30;

// The text as the box shows it: unchanged when it fits. Lines beyond
// kMaxLines go to stderr and the box says how many there were.
std::string CappedText(const char* caption, const char* text) {
    std::string shown;
    const char* line = text;
    for (size_t lines = 0; *line && lines < kMaxLines; ++lines) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? size_t(end - line) : std::strlen(line);
        shown.append(line, length);
        if (end) shown += '\n';
        line += length + (end ? 1 : 0);
    }
    if (*line) {
        size_t rest = 1;
        for (const char* c = line; *c; ++c)
            if (*c == '\n' && c[1]) ++rest;
        const size_t length = std::strlen(line);
        std::fprintf(stderr, "%s (the lines its box leaves out):\n%s%s", caption, line,
                     line[length - 1] == '\n' ? "" : "\n");
        shown += "... and " + std::to_string(rest) + " more lines, written to stderr";
    }
    return shown;
}

}  // namespace

void detail::ResetMessageBoxes() { offscreenLog = MessageBoxLog{}; }

// Only an OK button is offered, so the answer is always IDOK.
int MessageBox(Window* owner, const char* text, const char* caption, uint32_t type) {
    if (!text) text = "";
    if (!caption) caption = "Error";  // Win32's caption when none is given
    const std::string shown = CappedText(caption, text);
    text = shown.c_str();
    if (detail::Offscreen()) {
        WriteToStderr(caption, text);
        ++offscreenLog.count;
        std::snprintf(offscreenLog.caption, sizeof offscreenLog.caption, "%s", caption);
        std::snprintf(offscreenLog.text, sizeof offscreenLog.text, "%s", text);
        return IDOK;
    }
    if (!detail::ShowSystemMessageBox(owner, caption, text, type)) WriteToStderr(caption, text);
    return IDOK;
}

void OutputDebugString(const char* text) {
    if (text) std::fputs(text, stderr);
}

const MessageBoxLog& OffscreenMessageBoxes() { return offscreenLog; }

}  // namespace os
