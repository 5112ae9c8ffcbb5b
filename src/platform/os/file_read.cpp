// Whole-file reading for every reader of outside data (pictures, grain,
// packed shaders, fonts). One rule for all of them: only regular files,
// never more than the caller's cap, and the size the file system reports is
// a hint, not a promise (a directory's or a /proc file's "size" means
// nothing, and a file may change while it is read). Any thread. The file
// itself is opened and read by the system's back end (file_source.h).
#include "platform/os/file_source.h"

namespace os {

ReadStatus ReadWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes) {
    bytes->clear();
    detail::FileHandle file;
    uint64_t size;
    ReadStatus status = detail::OpenRegularFile(path, &file, &size);
    if (status != ReadStatus::ok) return status;
    if (size > maxBytes) {
        detail::CloseFile(file);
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
        if (!detail::ReadFileUpTo(file, bytes->data() + length, capacity - length, &got)) {
            status = ReadStatus::readFailed;
            break;
        }
        length += got;
        if (length < capacity) break;  // the end came first
        if (capacity == maxBytes) {
            if (!detail::FileAtEnd(file)) status = ReadStatus::tooLarge;
            break;
        }
        capacity = capacity > maxBytes / 2 ? maxBytes : capacity * 2;
    }
    detail::CloseFile(file);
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
    detail::FileHandle file;
    uint64_t size;
    ReadStatus status = detail::OpenRegularFile(path, &file, &size);
    if (status != ReadStatus::ok) return status;
    if (size > capacity) status = ReadStatus::tooLarge;
    else if (!buffer && capacity > 0) status = ReadStatus::readFailed;
    else if (!detail::ReadFileUpTo(file, buffer, capacity, length)) status = ReadStatus::readFailed;
    else if (*length == capacity && !detail::FileAtEnd(file)) status = ReadStatus::tooLarge;
    detail::CloseFile(file);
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
