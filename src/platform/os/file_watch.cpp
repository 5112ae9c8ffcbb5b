// File watching on Linux's inotify: one non-blocking descriptor per watch,
// one watch descriptor per folder, and a fixed buffer of events that
// NextChangedFile hands out one at a time. Only IN_CLOSE_WRITE (a file
// written and closed) and IN_MOVED_TO (a file renamed into the folder, as
// editors that save through a temporary file do) are asked for, so a file is
// reported when it is complete, never half written.
#include "platform/os/os.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

struct FileWatch {
    int descriptor = -1;
    int folderCount = 0;
    int watches[maxWatchedFolders] = {};
    char folders[maxWatchedFolders][256] = {};
    // Events read but not yet handed out: bytes [next, end) of buffer.
    alignas(inotify_event) char buffer[8192];
    size_t next = 0, end = 0;
};

FileWatch* WatchFolders(const char* const* folders, int count) {
    if (!folders || count <= 0) return nullptr;
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return nullptr;
    auto* watch = new FileWatch;
    watch->descriptor = descriptor;
    for (int i = 0; i < count && watch->folderCount < maxWatchedFolders; ++i) {
        if (!folders[i] || std::strlen(folders[i]) >= sizeof watch->folders[0]) continue;
        const int wd = inotify_add_watch(descriptor, folders[i],
                                         IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR);
        if (wd < 0) continue;
        watch->watches[watch->folderCount] = wd;
        std::strcpy(watch->folders[watch->folderCount], folders[i]);
        watch->folderCount += 1;
    }
    if (watch->folderCount == 0) {
        CloseFileWatch(watch);
        return nullptr;
    }
    return watch;
}

bool NextChangedFile(FileWatch* watch, char* path, size_t capacity) {
    if (!watch || !path || capacity == 0) return false;
    for (;;) {
        if (watch->next >= watch->end) {
            const ssize_t got = read(watch->descriptor, watch->buffer, sizeof watch->buffer);
            if (got <= 0) return false;  // EAGAIN: nothing waiting
            watch->next = 0;
            watch->end = size_t(got);
        }
        const auto* event = reinterpret_cast<const inotify_event*>(watch->buffer + watch->next);
        watch->next += sizeof(inotify_event) + event->len;
        if (event->len == 0 || !(event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))) continue;
        const char* folder = nullptr;
        for (int i = 0; i < watch->folderCount; ++i)
            if (watch->watches[i] == event->wd) folder = watch->folders[i];
        if (!folder) continue;
        const size_t folderLength = std::strlen(folder);
        const size_t nameLength = std::strlen(event->name);
        if (folderLength + 1 + nameLength + 1 > capacity) continue;
        std::memcpy(path, folder, folderLength);
        path[folderLength] = '/';
        std::memcpy(path + folderLength + 1, event->name, nameLength + 1);
        return true;
    }
}

void CloseFileWatch(FileWatch* watch) {
    if (!watch) return;
    if (watch->descriptor >= 0) close(watch->descriptor);
    delete watch;
}

}  // namespace os
