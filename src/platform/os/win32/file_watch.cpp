// File watching on Windows (os.h), for the development build's live reload:
// one folder handle per watched folder, read with ReadDirectoryChangesW
// into a fixed buffer, overlapped, so that NextChangedFile only asks
// whether changes are waiting and never blocks. A file written or renamed
// into the folder is reported. Unlike Linux, Windows reports writes, not
// the closing of a written file, so a large file can be reported while
// still being written, and again when it is done: a reader that finds it
// damaged meets the next report. A folder replaced as a whole is not
// followed (its open handle keeps Windows from deleting it).
//
// os.h comes before windows.h, and nothing below names one of the layer's
// constants that windows.h defines as a macro.
#include "platform/os/os.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace os {

struct FileWatch {
    struct Folder {
        HANDLE handle = INVALID_HANDLE_VALUE;
        OVERLAPPED overlapped{};
        alignas(DWORD) uint8_t buffer[16384];
        DWORD filled = 0;  // bytes of events in the buffer
        DWORD next = 0;    // offset of the next event to hand out
        bool pending = false;
        char name[256];
    };
    Folder folders[maxWatchedFolders];
    int folderCount = 0;
};

namespace {

constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

bool Listen(FileWatch::Folder& folder) {
    folder.filled = folder.next = 0;
    folder.pending = ReadDirectoryChangesW(folder.handle, folder.buffer, sizeof folder.buffer, FALSE, kChanges,
                                           nullptr, &folder.overlapped, nullptr) != 0;
    return folder.pending;
}

// Moves the folder's finished read into its buffer; false while none is.
bool Collect(FileWatch::Folder& folder) {
    if (folder.next < folder.filled) return true;
    if (!folder.pending && !Listen(folder)) return false;
    DWORD got = 0;
    if (!GetOverlappedResult(folder.handle, &folder.overlapped, &got, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
        Listen(folder);  // a failed read: listen again
        return false;
    }
    folder.pending = false;
    if (got == 0) {  // the buffer overflowed: those changes are lost
        Listen(folder);
        return false;
    }
    folder.filled = got;
    folder.next = 0;
    return true;
}

}  // namespace

FileWatch* WatchFolders(const char* const* folders, int count) {
    if (!folders || count <= 0) return nullptr;
    auto* watch = new FileWatch;
    for (int i = 0; i < count && watch->folderCount < maxWatchedFolders; ++i) {
        if (!folders[i] || std::strlen(folders[i]) >= sizeof watch->folders[0].name) continue;
        wchar_t wide[256];
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, folders[i], -1, wide, 256) <= 0) continue;
        FileWatch::Folder& folder = watch->folders[watch->folderCount];
        folder.handle = CreateFileW(wide, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                                    nullptr);
        if (folder.handle == INVALID_HANDLE_VALUE) continue;
        folder.overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!folder.overlapped.hEvent || !Listen(folder)) {
            if (folder.overlapped.hEvent) CloseHandle(folder.overlapped.hEvent);
            CloseHandle(folder.handle);
            folder = FileWatch::Folder{};
            continue;
        }
        std::strcpy(folder.name, folders[i]);
        watch->folderCount += 1;
    }
    if (watch->folderCount == 0) {
        delete watch;
        return nullptr;
    }
    return watch;
}

bool NextChangedFile(FileWatch* watch, char* path, size_t capacity) {
    if (!watch || !path || capacity == 0) return false;
    for (int i = 0; i < watch->folderCount; ++i) {
        FileWatch::Folder& folder = watch->folders[i];
        while (Collect(folder)) {
            const auto* event = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(folder.buffer + folder.next);
            folder.next = event->NextEntryOffset ? folder.next + event->NextEntryOffset : folder.filled;
            if (event->Action != FILE_ACTION_ADDED && event->Action != FILE_ACTION_MODIFIED &&
                event->Action != FILE_ACTION_RENAMED_NEW_NAME)
                continue;
            char name[1024];
            const int length = WideCharToMultiByte(CP_UTF8, 0, event->FileName, int(event->FileNameLength / 2),
                                                   name, sizeof name - 1, nullptr, nullptr);
            if (length <= 0) continue;
            name[length] = '\0';
            const size_t folderLength = std::strlen(folder.name);
            if (folderLength + 1 + size_t(length) + 1 > capacity) continue;
            // Only files: a folder created or renamed inside is not one.
            wchar_t wide[1300];
            char full[1300];
            std::memcpy(full, folder.name, folderLength);
            full[folderLength] = '/';
            std::memcpy(full + folderLength + 1, name, size_t(length) + 1);
            if (MultiByteToWideChar(CP_UTF8, 0, full, -1, wide, 1300) <= 0) continue;
            const DWORD attributes = GetFileAttributesW(wide);
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
            std::memcpy(path, full, folderLength + 1 + size_t(length) + 1);
            return true;
        }
    }
    return false;
}

void CloseFileWatch(FileWatch* watch) {
    if (!watch) return;
    for (int i = 0; i < watch->folderCount; ++i) {
        FileWatch::Folder& folder = watch->folders[i];
        CancelIoEx(folder.handle, &folder.overlapped);
        DWORD got = 0;
        GetOverlappedResult(folder.handle, &folder.overlapped, &got, TRUE);
        CloseHandle(folder.overlapped.hEvent);
        CloseHandle(folder.handle);
    }
    delete watch;
}

}  // namespace os
