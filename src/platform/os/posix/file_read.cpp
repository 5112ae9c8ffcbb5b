// Opening and reading a file on POSIX, for the whole-file reader
// (file_read.cpp, file_source.h): a descriptor, never inherited by a child.
#include "platform/os/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os::detail {

// The path has '\' turned into '/'. O_NONBLOCK keeps a named pipe without a
// writer from blocking the open; it changes nothing for a regular file.
ReadStatus OpenRegularFile(const char* path, FileHandle* fd, uint64_t* size) {
    *fd = -1;
    char buffer[4096];
    const size_t length = path ? std::strlen(path) : 0;
    if (!path || length >= sizeof buffer) return ReadStatus::cannotOpen;
    for (size_t i = 0; i <= length; ++i) buffer[i] = path[i] == '\\' ? '/' : path[i];
    const int file = open(buffer, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) return ReadStatus::cannotOpen;
    struct stat info {};
    if (fstat(file, &info) != 0) {
        close(file);
        return ReadStatus::readFailed;
    }
    if (!S_ISREG(info.st_mode)) {
        close(file);
        return ReadStatus::notRegularFile;
    }
    *fd = file;
    *size = info.st_size > 0 ? uint64_t(info.st_size) : 0;
    return ReadStatus::ok;
}

// Interrupted and short reads are taken up again.
bool ReadFileUpTo(FileHandle fd, uint8_t* buffer, size_t capacity, size_t* length) {
    *length = 0;
    while (*length < capacity) {
        const ssize_t got = read(int(fd), buffer + *length, capacity - *length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        *length += size_t(got);
    }
    return true;
}

bool FileAtEnd(FileHandle fd) {
    uint8_t probe;
    ssize_t got;
    do got = read(int(fd), &probe, 1);
    while (got < 0 && errno == EINTR);
    return got == 0;
}

void CloseFile(FileHandle fd) { close(int(fd)); }

}  // namespace os::detail
