// platform/os internals of whole-file reading: what the system's back end
// supplies (posix/file_read.cpp, win32/file_read.cpp) to the reader every
// build shares (file_read.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/os.h"

namespace os::detail {

// A file open for reading: a POSIX descriptor or a Win32 handle.
using FileHandle = intptr_t;

// Opens path for reading and checks, before anything is read, that it is a
// regular file; ok with *file open and *size the size the file system
// reports (a hint), else why not, with nothing left open.
ReadStatus OpenRegularFile(const char* path, FileHandle* file, uint64_t* size);
// Reads until the end of the file or until `capacity` bytes are in; *length
// is what was read. False on a read error.
bool ReadFileUpTo(FileHandle file, uint8_t* buffer, size_t capacity, size_t* length);
// True when the file has no byte left.
bool FileAtEnd(FileHandle file);
void CloseFile(FileHandle file);

}  // namespace os::detail
