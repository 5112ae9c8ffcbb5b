// Whole-file reading for every reader of outside data (pictures, grain,
// packed shaders, fonts). One rule for all of them: only regular files,
// never more than the caller's cap, and the size the file system reports is
// a hint, not a promise (a directory's or a /proc file's "size" means
// nothing, and a file may change while it is read). Any thread.
#include "platform/os/internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {
namespace {

// Opens path (with '\' turned into '/') for reading, checking that it is a
// regular file before anything is read. O_NONBLOCK keeps a named pipe
// without a writer from blocking the open; it changes nothing for a
// regular file.
ReadStatus OpenRegular(const char* path, int* fd, off_t* size) {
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
    *size = info.st_size;
    return ReadStatus::ok;
}

// Reads until the end of the file or until `capacity` bytes are in; *length
// is what was read. Interrupted and short reads are taken up again.
bool ReadUpTo(int fd, uint8_t* buffer, size_t capacity, size_t* length) {
    *length = 0;
    while (*length < capacity) {
        const ssize_t got = read(fd, buffer + *length, capacity - *length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        *length += size_t(got);
    }
    return true;
}

// True when the file has no byte left.
bool AtEnd(int fd) {
    uint8_t probe;
    ssize_t got;
    do got = read(fd, &probe, 1);
    while (got < 0 && errno == EINTR);
    return got == 0;
}

}  // namespace

ReadStatus ReadWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes) {
    bytes->clear();
    int fd;
    off_t size;
    ReadStatus status = OpenRegular(path, &fd, &size);
    if (status != ReadStatus::ok) return status;
    if (size < 0 || uint64_t(size) > maxBytes) {
        close(fd);
        return ReadStatus::tooLarge;
    }
    // The reported size is the first guess; the buffer grows when the file
    // turns out longer, up to the cap.
    size_t capacity = size_t(size) > 0 ? size_t(size) : 4096;
    if (capacity > maxBytes) capacity = maxBytes;
    size_t length = 0;
    while (status == ReadStatus::ok) {
        bytes->resize(capacity);
        size_t got = 0;
        if (!ReadUpTo(fd, bytes->data() + length, capacity - length, &got)) {
            status = ReadStatus::readFailed;
            break;
        }
        length += got;
        if (length < capacity) break;  // the end came first
        if (capacity == maxBytes) {
            if (!AtEnd(fd)) status = ReadStatus::tooLarge;
            break;
        }
        capacity = capacity > maxBytes / 2 ? maxBytes : capacity * 2;
    }
    close(fd);
    if (status == ReadStatus::ok) {
        bytes->resize(length);
    } else {
        bytes->clear();
        bytes->shrink_to_fit();
    }
    return status;
}

ReadStatus ReadWholeFile(const char* path, uint8_t* buffer, size_t capacity, size_t* length) {
    *length = 0;
    int fd;
    off_t size;
    ReadStatus status = OpenRegular(path, &fd, &size);
    if (status != ReadStatus::ok) return status;
    if (size < 0 || uint64_t(size) > capacity) status = ReadStatus::tooLarge;
    else if (!buffer && capacity > 0) status = ReadStatus::readFailed;
    else if (!ReadUpTo(fd, buffer, capacity, length)) status = ReadStatus::readFailed;
    else if (*length == capacity && !AtEnd(fd)) status = ReadStatus::tooLarge;
    close(fd);
    if (status != ReadStatus::ok) *length = 0;
    return status;
}

const char* ReadStatusText(ReadStatus status) {
    switch (status) {
        case ReadStatus::ok: return "was read";
        case ReadStatus::cannotOpen: return "cannot be opened";
        case ReadStatus::notRegularFile: return "is not a regular file";
        case ReadStatus::tooLarge: return "is larger than allowed";
        case ReadStatus::readFailed: return "cannot be read";
    }
    return "cannot be read";
}

}  // namespace os
