// Building a shader set again from its source text while the show runs, for
// the development build's live reload.
//
// RebuildShaderSet compiles both entries of the recipe from the source file
// itself (never the compressed twin), its includes expanded as the packer
// expands them (shader_include.h), and swaps the new shaders and input
// layout into the set only when everything succeeded; otherwise the set
// keeps what it had and the compiler's first message line is handed back.
// No message box: the caller shows the error. Program thread, between frames.
#pragma once

#include <string>
#include <vector>

#include "gfx/shader_include.h"
#include "gfx/shader_set.h"

// The whole text of a shader source file with its includes expanded, and the
// files it included. False, with source->error set, when the source or one of
// its includes cannot be read or is unreasonably large ("Shaders/x.hlsl is
// larger than allowed (16 MB)", "... cannot be opened").
bool ReadShaderSource(const char* sourcePath, ExpandedShader* source);

// True when the set now holds the source's new code. On false *firstError is
// the first line of the compiler's messages ("Shaders/x.hlsl:12: error: ...")
// or a line saying what else failed.
bool RebuildShaderSet(ShaderSet& set, const ShaderRecipe& recipe, std::string* firstError);
