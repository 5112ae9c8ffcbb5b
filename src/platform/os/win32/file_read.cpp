// Opening and reading a file on Windows, for the whole-file reader
// (file_read.cpp, file_source.h). Paths are UTF-8 with either separator.
// Win32 handles are not inherited by child processes unless asked, so no
// close-on-exec flag is needed.
//
// file_source.h (and os.h) come before windows.h, and nothing below names
// one of the layer's constants that windows.h defines as a macro.
#include "platform/os/file_source.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>

namespace os::detail {
namespace {

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

// A folder opens (FILE_FLAG_BACKUP_SEMANTICS) only to be refused, and a
// device or pipe is not a disk file.
ReadStatus OpenRegularFile(const char* path, FileHandle* file, uint64_t* size) {
    *file = reinterpret_cast<FileHandle>(INVALID_HANDLE_VALUE);
    const size_t length = path ? std::strlen(path) : 0;
    if (!path || length >= 4096) return ReadStatus::cannotOpen;
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (wideLength <= 0) return ReadStatus::cannotOpen;
    std::wstring wide(size_t(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), wideLength);
    const HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return ReadStatus::cannotOpen;
    ReadStatus status = ReadStatus::ok;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(opened) != FILE_TYPE_DISK) status = ReadStatus::notRegularFile;
    else if (!GetFileInformationByHandle(opened, &info)) status = ReadStatus::readFailed;
    else if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        status = ReadStatus::notRegularFile;
    if (status != ReadStatus::ok) {
        CloseHandle(opened);
        return status;
    }
    *file = reinterpret_cast<FileHandle>(opened);
    *size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return ReadStatus::ok;
}

bool ReadFileUpTo(FileHandle file, uint8_t* buffer, size_t capacity, size_t* length) {
    *length = 0;
    while (*length < capacity) {
        const size_t left = capacity - *length;
        const DWORD chunk = left > (1u << 30) ? DWORD(1u << 30) : DWORD(left);
        DWORD got = 0;
        if (!ReadFile(Handle(file), buffer + *length, chunk, &got, nullptr)) return false;
        if (got == 0) break;
        *length += got;
    }
    return true;
}

bool FileAtEnd(FileHandle file) {
    uint8_t probe;
    DWORD got = 0;
    return ReadFile(Handle(file), &probe, 1, &got, nullptr) && got == 0;
}

void CloseFile(FileHandle file) { CloseHandle(Handle(file)); }

}  // namespace os::detail
