// Window classes: a name and the window procedure its windows use.
//
// Names compare without regard to ASCII case, as Win32 class names do; atoms
// count up from 0xC000 like Win32's registered-class atoms.
#include "platform/os/internal.h"

#include <cstring>
#include <strings.h>

namespace os {
namespace {

constexpr int kMaxClasses = 16;
constexpr size_t kMaxNameLength = 255;
constexpr uint16_t kFirstAtom = 0xC000;

struct ClassEntry {
    char name[kMaxNameLength + 1];
    WindowProc proc;
    bool used;
};

ClassEntry classes[kMaxClasses];

bool ValidName(const char* name) {
    return name && name[0] != '\0' && std::strlen(name) <= kMaxNameLength;
}

}  // namespace

int detail::FindClass(const char* className) {
    if (!ValidName(className)) return -1;
    for (int i = 0; i < kMaxClasses; ++i)
        if (classes[i].used && strcasecmp(classes[i].name, className) == 0) return i;
    return -1;
}

WindowProc detail::ClassProc(int classIndex) { return classes[classIndex].proc; }

void detail::ResetClasses() {
    for (ClassEntry& entry : classes) entry = ClassEntry{};
}

uint16_t RegisterClass(const WindowClass* windowClass) {
    if (!windowClass || !windowClass->windowProc || !ValidName(windowClass->className))
        return 0;
    if (detail::FindClass(windowClass->className) >= 0) return 0;
    for (int i = 0; i < kMaxClasses; ++i) {
        ClassEntry& entry = classes[i];
        if (entry.used) continue;
        std::strcpy(entry.name, windowClass->className);
        entry.proc = windowClass->windowProc;
        entry.used = true;
        return static_cast<uint16_t>(kFirstAtom + i);
    }
    return 0;
}

// Fails while windows of the class still exist, as in Win32.
bool UnregisterClass(const char* className, Module* /*instance*/) {
    int index = detail::FindClass(className);
    if (index < 0 || detail::ClassInUse(index)) return false;
    classes[index] = ClassEntry{};
    return true;
}

}  // namespace os
