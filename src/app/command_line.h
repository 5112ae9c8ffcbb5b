// The programs' command line: --help and --version, answered before anything
// starts (no display, no window, no sound). The demo and the development
// build take no other argument; the capture tool parses its own options and
// prints the same version text. The manual pages are made from these texts
// at build time (help2man), so --version keeps the "NAME (Brevantis)
// VERSION" first line that help2man reads.
#pragma once

#include <string>

// argv[0]'s last part, the name the program was started by ("brevantis"
// without one).
const char* ProgramName(const char* argv0);

// What --version prints for the program NAME: "NAME (Brevantis) VERSION",
// then the copyright and licence lines.
std::string VersionText(const char* name);

// The demo's and the development build's arguments, looked at before the
// window system starts. True when the program is to end at once with
// *status: 0 after --help or --version (printed on standard output), 2 after
// any other argument (a line on standard error). False without arguments:
// the show runs. The program's name is argv[0]'s last part.
bool AnswerCommandLine(int argc, char** argv, int* status);
