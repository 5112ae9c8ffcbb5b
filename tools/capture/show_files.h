// What the show's frames read that the start-up could not make: a shader
// set, a font or a picture. The program draws on without it (the slot stays
// empty); a capture of such frames is not the show, so the tool refuses to
// write one. Sets the timeline never draws (the bloom's) and the steady
// tape's, which falls back whole on the tape's own set, do not count. The
// queued pictures are loaded here, at once, to be known. Program thread.
#pragma once

#include <string>
#include <vector>

// Before the start-up: the shader sets built are noted.
void WatchShowFiles();
// After the start-up: one line for each file whose set, font or picture is
// missing, naming the file as it was opened; empty when nothing is.
std::vector<std::string> MissingShowFiles();
