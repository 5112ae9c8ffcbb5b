// File watching on Linux's inotify: one non-blocking descriptor per watch,
// one watch descriptor per folder, and a fixed buffer of events that
// NextChangedFile hands out one at a time. Only IN_CLOSE_WRITE (a file
// written and closed) and IN_MOVED_TO (a file renamed into the folder, as
// editors that save through a temporary file do) are asked for, so a file is
// reported when it is complete, never half written.
//
// A folder can also be replaced as a whole (moved away or deleted and made
// again, as git checkout and some editors do); its watch would then follow
// the old folder or end. So each folder's own removal or move
// (IN_DELETE_SELF, IN_MOVE_SELF) is watched too, and its parent folder for a
// folder of its name appearing (IN_CREATE, IN_MOVED_TO): the new folder is
// then watched in its place, reported by its name and '/', and every file in
// it reported as changed.
#include "platform/os/os.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace os {

namespace {

constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t kFolderEvents = kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// Added to what the parent is watched for already (it may be a watched
// folder itself: Data is the parent of Data/pictures).
constexpr uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_MASK_ADD;

}  // namespace

struct FileWatch {
    int descriptor = -1;
    int folderCount = 0;
    int watches[maxWatchedFolders] = {};        // -1 while the folder is gone
    int parentWatches[maxWatchedFolders] = {};  // the folder's parent, for its return
    char folders[maxWatchedFolders][256] = {};
    // Replaced folders still to be reported, and the one being listed.
    bool replaced[maxWatchedFolders] = {};
    int listing = -1;
    DIR* listed = nullptr;
    // Events read but not yet handed out: bytes [next, end) of buffer.
    alignas(inotify_event) char buffer[8192];
    size_t next = 0, end = 0;
};

namespace {

int WatchParent(int descriptor, const char* folder);

// The folder's parent as a path ("." for a bare name) and its last name.
void SplitFolder(const char* folder, char* parent, size_t capacity, const char** name) {
    const char* slash = std::strrchr(folder, '/');
    if (!slash) {
        std::snprintf(parent, capacity, ".");
        *name = folder;
        return;
    }
    std::snprintf(parent, capacity, "%.*s", int(slash - folder), folder);
    if (!parent[0]) std::snprintf(parent, capacity, "/");
    *name = slash + 1;
}

int WatchParent(int descriptor, const char* folder) {
    char parent[256];
    const char* name = nullptr;
    SplitFolder(folder, parent, sizeof parent, &name);
    return inotify_add_watch(descriptor, parent, kParentEvents);
}

// Watches folder i anew when the folder of its name is another than the one
// watched (its old watch, if any, is dropped). Folders inside it are new
// too and are watched anew.
void Rewatch(FileWatch* watch, int i) {
    const int wd = inotify_add_watch(watch->descriptor, watch->folders[i], kFolderEvents);
    if (wd == watch->watches[i]) return;  // the same folder: already watched, or still gone
    if (watch->watches[i] >= 0) inotify_rm_watch(watch->descriptor, watch->watches[i]);
    watch->watches[i] = wd;
    if (wd >= 0) watch->replaced[i] = true;
    const size_t length = std::strlen(watch->folders[i]);
    for (int k = 0; k < watch->folderCount; ++k)
        if (k != i && std::strncmp(watch->folders[k], watch->folders[i], length) == 0 &&
            watch->folders[k][length] == '/') {
            watch->parentWatches[k] = WatchParent(watch->descriptor, watch->folders[k]);
            Rewatch(watch, k);
        }
}

// A folder of the watch gone (deleted, or moved away: its watch would
// follow it) or a new one of its name made in its parent.
bool HandleFolderEvent(FileWatch* watch, const inotify_event* event) {
    for (int i = 0; i < watch->folderCount; ++i) {
        if (event->wd == watch->watches[i] && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
            inotify_rm_watch(watch->descriptor, watch->watches[i]);
            watch->watches[i] = -1;
            Rewatch(watch, i);  // it may be back already
            return true;
        }
        if (event->wd != watch->parentWatches[i] || event->len == 0 || !(event->mask & IN_ISDIR))
            continue;
        char parent[256];
        const char* name = nullptr;
        SplitFolder(watch->folders[i], parent, sizeof parent, &name);
        if (std::strcmp(event->name, name) == 0) Rewatch(watch, i);
    }
    return event->mask & (IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED);
}

// The next name to hand out for a replaced folder: the folder and '/', then
// its files. False when none is waiting.
bool NextReplacedName(FileWatch* watch, char* path, size_t capacity) {
    for (;;) {
        if (watch->listing < 0) {
            int i = 0;
            while (i < watch->folderCount && !watch->replaced[i]) ++i;
            if (i == watch->folderCount) return false;
            watch->replaced[i] = false;
            watch->listing = i;
            watch->listed = opendir(watch->folders[i]);
            if (std::snprintf(path, capacity, "%s/", watch->folders[i]) < int(capacity)) return true;
        }
        const dirent* entry = watch->listed ? readdir(watch->listed) : nullptr;
        if (!entry) {
            if (watch->listed) closedir(watch->listed);
            watch->listed = nullptr;
            watch->listing = -1;
            continue;
        }
        if (entry->d_type != DT_REG) continue;
        const int n = std::snprintf(path, capacity, "%s/%s", watch->folders[watch->listing], entry->d_name);
        if (n > 0 && size_t(n) < capacity) return true;
    }
}

}  // namespace

FileWatch* WatchFolders(const char* const* folders, int count) {
    if (!folders || count <= 0) return nullptr;
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return nullptr;
    auto* watch = new FileWatch;
    watch->descriptor = descriptor;
    for (int i = 0; i < count && watch->folderCount < maxWatchedFolders; ++i) {
        if (!folders[i] || std::strlen(folders[i]) >= sizeof watch->folders[0]) continue;
        const int wd = inotify_add_watch(descriptor, folders[i], kFolderEvents);
        if (wd < 0) continue;
        watch->watches[watch->folderCount] = wd;
        watch->parentWatches[watch->folderCount] = WatchParent(descriptor, folders[i]);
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
        if (NextReplacedName(watch, path, capacity)) return true;
        if (watch->next >= watch->end) {
            const ssize_t got = read(watch->descriptor, watch->buffer, sizeof watch->buffer);
            if (got <= 0) return false;  // EAGAIN: nothing waiting
            watch->next = 0;
            watch->end = size_t(got);
        }
        const auto* event = reinterpret_cast<const inotify_event*>(watch->buffer + watch->next);
        watch->next += sizeof(inotify_event) + event->len;
        if (HandleFolderEvent(watch, event)) continue;
        if (event->len == 0 || !(event->mask & kFileEvents) || (event->mask & IN_ISDIR)) continue;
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
    if (watch->listed) closedir(watch->listed);
    if (watch->descriptor >= 0) close(watch->descriptor);
    delete watch;
}

}  // namespace os
