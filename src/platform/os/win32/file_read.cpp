// Whole-file reading on Windows, by the rules of the other systems' reader
// (os.h): only regular files, never more than the caller's cap, the size
// the file system reports taken as a hint. Paths are UTF-8 with either
// separator. Handles are never inherited by child processes (Win32's
// default), so no close-on-exec flag is needed. Any thread.
//
// os.h comes before windows.h, and nothing below names one of the layer's
// constants that windows.h defines as a macro.
#include "platform/os/os.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>

namespace os {
namespace {

// Opens path for reading and checks that it is a regular file before
// anything is read: a folder opens (FILE_FLAG_BACKUP_SEMANTICS) only to be
// refused, and a device or pipe is not a disk file.
ReadStatus OpenRegular(const char* path, HANDLE* file, uint64_t* size) {
    *file = INVALID_HANDLE_VALUE;
    const size_t length = path ? std::strlen(path) : 0;
    if (!path || length >= 4096) return ReadStatus::cannotOpen;
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (wideLength <= 0) return ReadStatus::cannotOpen;
    std::wstring wide(size_t(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), wideLength);
    const HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return ReadStatus::cannotOpen;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        CloseHandle(opened);
        return ReadStatus::notRegularFile;
    }
    if (!GetFileInformationByHandle(opened, &info)) {
        CloseHandle(opened);
        return ReadStatus::readFailed;
    }
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        CloseHandle(opened);
        return ReadStatus::notRegularFile;
    }
    *file = opened;
    *size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return ReadStatus::ok;
}

// Reads until the end of the file or until `capacity` bytes are in.
bool ReadUpTo(HANDLE file, uint8_t* buffer, size_t capacity, size_t* length) {
    *length = 0;
    while (*length < capacity) {
        const size_t left = capacity - *length;
        const DWORD chunk = left > (1u << 30) ? DWORD(1u << 30) : DWORD(left);
        DWORD got = 0;
        if (!ReadFile(file, buffer + *length, chunk, &got, nullptr)) return false;
        if (got == 0) break;
        *length += got;
    }
    return true;
}

bool AtEnd(HANDLE file) {
    uint8_t probe;
    DWORD got = 0;
    return ReadFile(file, &probe, 1, &got, nullptr) && got == 0;
}

}  // namespace

ReadStatus ReadWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes) {
    bytes->clear();
    HANDLE file;
    uint64_t size;
    ReadStatus status = OpenRegular(path, &file, &size);
    if (status != ReadStatus::ok) return status;
    if (size > maxBytes) {
        CloseHandle(file);
        return ReadStatus::tooLarge;
    }
    size_t capacity = size > 0 ? size_t(size) : 4096;
    if (capacity > maxBytes) capacity = maxBytes;
    size_t length = 0;
    while (status == ReadStatus::ok) {
        bytes->resize(capacity);
        size_t got = 0;
        if (!ReadUpTo(file, bytes->data() + length, capacity - length, &got)) {
            status = ReadStatus::readFailed;
            break;
        }
        length += got;
        if (length < capacity) break;
        if (capacity == maxBytes) {
            if (!AtEnd(file)) status = ReadStatus::tooLarge;
            break;
        }
        capacity = capacity > maxBytes / 2 ? maxBytes : capacity * 2;
    }
    CloseHandle(file);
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
    HANDLE file;
    uint64_t size;
    ReadStatus status = OpenRegular(path, &file, &size);
    if (status != ReadStatus::ok) return status;
    if (size > capacity) status = ReadStatus::tooLarge;
    else if (!buffer && capacity > 0) status = ReadStatus::readFailed;
    else if (!ReadUpTo(file, buffer, capacity, length)) status = ReadStatus::readFailed;
    else if (*length == capacity && !AtEnd(file)) status = ReadStatus::tooLarge;
    CloseHandle(file);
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
