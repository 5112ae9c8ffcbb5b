// Building a shader set again from its source text while the show runs, for
// the development build's live reload.
//
// RebuildShaderSet compiles both entries of the recipe from the source file
// itself (never the compressed twin) and swaps the new shaders and input
// layout into the set only when everything succeeded; otherwise the set
// keeps what it had and the compiler's first message line is handed back.
// No message box: the caller shows the error. Program thread, between frames.
#pragma once

#include <string>
#include <vector>

#include "gfx/shader_set.h"

// The whole text of a shader source file (no terminating zero). False when it
// cannot be read or is unreasonably large, with why in *why when given
// ("is larger than allowed (16 MB)", "cannot be opened", ...).
bool ReadShaderSource(const char* sourcePath, std::vector<char>* text, std::string* why = nullptr);

// True when the set now holds the source's new code. On false *firstError is
// the first line of the compiler's messages ("Shaders/x.hlsl:12: error: ...")
// or a line saying what else failed.
bool RebuildShaderSet(ShaderSet& set, const ShaderRecipe& recipe, std::string* firstError);
