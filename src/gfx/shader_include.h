// Shader includes, expanded before anything is compiled. The compiler is
// given no include handler, so a source's `#include "name"` lines are
// replaced by the named files' text when the sources are packed (the shader
// packer) and when the development build compiles a plain source: both call
// ExpandShaderIncludes, so the two texts are the same byte for byte.
//
// `#line` directives around each included text keep the compiler's messages
// on the right file and line ("Shaders/Quad.hlsli:12: error: ..."). A name
// is taken relative to the folder of the file that includes it; each file is
// included once per source (later includes of it are dropped, which also
// ends any cycle). A source without includes comes out unchanged.
// No state; any thread.
#pragma once

#include <string>
#include <vector>

// Reads the whole text of path; false when it cannot.
using ReadShaderText = bool (*)(const std::string& path, std::string* text);

struct ExpandedShader {
    std::string text;                 // the source with every include replaced
    std::vector<std::string> files;   // the included files, as named in the #line directives
    std::string error;                // empty, or "path:line: error: ..." naming the include that failed
};

// Expands text, the source read from path. '\' in path counts as '/'.
// False with the error said when an include cannot be read or is not of the
// form `#include "name"`.
bool ExpandShaderIncludes(const std::string& path, const std::string& text, ReadShaderText read,
                          ExpandedShader* out);
