// --help and --version of the demo and the development build, and the
// version text all three programs print. The help text follows the
// development switches the program is built with (this file is compiled
// with each build's own), so brevantis-dev lists the keys and the overlay
// only when it has them.

#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "app/dev_mode.h"

namespace {

// This text is a printf format whose %s takes the program name, so a literal percent sign added
// here must be doubled. The other help texts go through fputs, which is why kKeys can write 10 %
// as it stands.
constexpr const char* kUsage = R"(Usage: %s [--help | --version]

Brevantis, a 71-second real-time audiovisual demo by Morvane. A setup
dialog asks for the resolution and for a window or full screen; after a
loading screen the show plays with its soundtrack and ends by itself.
Escape or closing the window ends it early.
)";

constexpr const char* kDevelopment = R"(
This is the development build: the same show, with the makers' tools that
it was built with (below).
)";

constexpr const char* kKeys = R"(
Keys: Space pauses and resumes; Left and Right step one beat (0.6 s),
Down and Up ten beats; Backspace goes back to 0; 1 to 9 jump to 10 % to
90 % of the show; L loops the 16-beat section (9.6 s); [ and ] halve and
double the speed (silent off 1x); W S A D Q Z, Page Up and Down, left Shift
and Home move the free camera; F1 shows the keys; Escape quits. Shaders
are compiled from their sources in Shaders/, and a shader source or a
picture saved while the show runs is loaded again.
)";

constexpr const char* kOverlay = R"(
An overlay shows the time, the frame rate, the music's level and spectrum,
and a timeline bar.
)";

constexpr const char* kTestMode = R"(
Test mode: the show is drawn without the depth test, and the music keeps
its volume to the end.
)";

constexpr const char* kOptions = R"(
  --help      print this text and exit
  --version   print the version and exit

It draws with OpenGL 3.3 core or OpenGL ES 3.0 (Mesa's llvmpipe on the CPU
when there is no GPU)
and reads Shaders/ and Data/ from its working directory; the installed
command starts it in the folder that holds them.

Exit status: 0 after the show or Escape, 255 after Cancel in the setup
dialog, 5 when no window or graphics device can be made, 2 after an
unknown argument.
)";

}  // namespace

// The result points into argv0 or at a literal, so there is nothing to free and it lasts as long
// as argv0 does. For /usr/bin/brevantis the name starts one character past the last slash; a path
// that ends in a slash gives an empty name.
const char* ProgramName(const char* argv0) {
    if (!argv0) return "brevantis";
    const char* slash = std::strrchr(argv0, '/');
    return slash ? slash + 1 : argv0;
}

// BREVANTIS_VERSION must be a string literal, because it is joined to the literals around it at
// compile time.
std::string VersionText(const char* name) {
    return std::string(name) + " (Brevantis) " BREVANTIS_VERSION "\n"
           "Copyright (C) 2026 Morvane.\n"
           "License: MIT for the code; CC BY 4.0 for the pictures and the soundtrack\n"
           "that its build generates.\n";
}

// Arguments are checked before anything is printed, so --help followed by an unknown word prints
// only the error and gives 2. *status is written only when the result is true; on false the
// caller's value is untouched.
bool AnswerCommandLine(int argc, char** argv, int* status) {
    if (argc < 2) return false;
    const char* name = ProgramName(argv[0]);
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            help = true;
        } else if (std::strcmp(argv[i], "--version") != 0) {
            std::fprintf(stderr, "%s: unknown argument %s (see --help)\n", name, argv[i]);
            *status = 2;
            return true;
        }
    }
    // Help wins whatever the order: --version --help prints the help text alone.
    if (help) {
        std::printf(kUsage, name);
        if (enableDevKeys || showHud || testMode) std::fputs(kDevelopment, stdout);
        if (enableDevKeys) std::fputs(kKeys, stdout);
        if (showHud) std::fputs(kOverlay, stdout);
        if (testMode) std::fputs(kTestMode, stdout);
        std::fputs(kOptions, stdout);
    } else {
        // The temporary string lives until this statement ends, so the pointer stays valid for the
        // whole fputs call.
        std::fputs(VersionText(name).c_str(), stdout);
    }
    *status = 0;
    return true;
}
