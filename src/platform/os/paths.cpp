// Path helpers: removing a file name's extension and opening a file named
// with Windows separators.
#include "platform/os/internal.h"

#include <cerrno>
#include <cstring>

namespace os {

// Like Win32's, a name that starts with its only dot (".hidden") is all
// extension and becomes empty; a dot in a directory name does not count.
bool PathRemoveExtension(char* path) {
    if (!path) return false;
    char* dot = nullptr;
    for (char* c = path; *c; ++c) {
        if (*c == '\\' || *c == '/')
            dot = nullptr;
        else if (*c == '.')
            dot = c;
    }
    if (!dot) return false;
    *dot = '\0';
    return true;
}

FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    char buffer[4096];
    size_t length = std::strlen(path);
    if (length >= sizeof buffer) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    for (size_t i = 0; i <= length; ++i) buffer[i] = path[i] == '\\' ? '/' : path[i];
    return std::fopen(buffer, mode);
}

}  // namespace os
