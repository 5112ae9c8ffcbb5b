// ExpandShaderIncludes; see shader_include.h.
#include "gfx/shader_include.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

// The source itself is depth 0, so a chain of includes may be 16 files long. A file not yet
// included that is named by the sixteenth one is an error instead of another recursion.
constexpr int kMaxDepth = 16;

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Keeps the slash so that a name can be appended directly: "Shaders/Quad.hlsl" gives "Shaders/". A
// path without a slash gives an empty string, and the name then stands alone.
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The line without its end ("\n" or "\r\n").
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

void SkipSpace(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

enum class Directive { none, include, malformed };

// Whether line is an include directive; *name is the quoted name.
Directive ReadInclude(std::string_view line, std::string* name) {
    line = Trimmed(line);
    SkipSpace(line);
    if (line.empty() || line.front() != '#') return Directive::none;
    line.remove_prefix(1);
    SkipSpace(line);
    if (line.substr(0, 7) != "include") return Directive::none;
    line.remove_prefix(7);
    SkipSpace(line);
    if (line.empty() || line.front() != '"') return Directive::malformed;
    const size_t close = line.find('"', 1);
    // A missing closing quote and the empty name "" are both malformed.
    if (close == std::string_view::npos || close == 1) return Directive::malformed;
    *name = std::string(line.substr(1, close - 1));
    line.remove_prefix(close + 1);
    SkipSpace(line);
    // After the closing quote only blanks or a // comment may follow. *name is already written by
    // then, so callers must go by the returned value.
    if (!line.empty() && line.substr(0, 2) != "//") return Directive::malformed;
    return Directive::include;
}

struct Expansion {
    std::string source;  // the file expanded, never included into itself
    ReadShaderText read;
    ExpandedShader* out;
};

// Appends text to e.out line by line and calls itself for each new include, so all levels share
// one output, one file list and one error. The first false ends every level above it.
bool Expand(Expansion& e, const std::string& path, std::string_view text, int depth) {
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        start = end;
        lineNumber += 1;

        std::string name;
        const Directive directive = ReadInclude(line, &name);
        if (directive == Directive::none) {
            e.out->text += line;
            continue;
        }
        const std::string where = path + ":" + std::to_string(lineNumber) + ": error: ";
        if (directive == Directive::malformed) {
            e.out->error = where + "only #include \"name\" is understood";
            return false;
        }
        // The name is joined to the including file's folder as plain text, and the result is
        // compared as spelled.
        const std::string included = Slashes(Folder(path) + name);
        std::vector<std::string>& files = e.out->files;
        if (included == e.source || std::find(files.begin(), files.end(), included) != files.end()) {
            e.out->text += "\n";  // included already: the line stays, empty
            continue;
        }
        if (depth == kMaxDepth) {
            e.out->error = where + "includes nested more than " + std::to_string(kMaxDepth) + " deep";
            return false;
        }
        std::string body;
        if (!e.read(included, &body)) {
            e.out->error = where + "cannot open include file \"" + name + "\"";
            return false;
        }
        // Listed before its own text is expanded, so that a file that includes itself, directly or
        // through others, is found in the list and dropped.
        files.push_back(included);
        e.out->text += "#line 1 \"" + included + "\"\n";
        if (!Expand(e, included, body, depth + 1)) return false;
        // A #line directive must begin a line, and an included file may end without a newline.
        if (!e.out->text.empty() && e.out->text.back() != '\n') e.out->text += '\n';
        e.out->text += "#line " + std::to_string(lineNumber + 1) + " \"" + path + "\"\n";
    }
    return true;
}

}  // namespace

bool ExpandShaderIncludes(const std::string& path, const std::string& text, ReadShaderText read,
                          ExpandedShader* out) {
    *out = {};
    Expansion e{Slashes(path), read, out};
    if (Expand(e, e.source, text, 0)) return true;
    // A failed expansion leaves no partial text; the error and the files listed so far remain.
    out->text.clear();
    return false;
}
