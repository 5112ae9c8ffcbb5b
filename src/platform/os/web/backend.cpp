// The browser's backend: the page is the display. Init starts listening to
// the page's keys; there is no offscreen backend in the browser.
#include <cstdio>

#include "platform/os/internal.h"
#include "platform/os/web/internal.h"

struct os::Module {
    int unused;
};

namespace os {
namespace {

bool running = false;
Module programModule{};

void ResetState() {
    detail::ResetQueue();
    detail::ResetClasses();
    detail::ResetKeys();
    detail::ResetTicks();
    detail::ResetCursor();
    detail::ResetMessageBoxes();
    detail::ResetDialogs();
}

}  // namespace

bool detail::Running() { return running; }
bool detail::Offscreen() { return false; }

bool Init(Backend backend) {
    if (running) return backend == Backend::windowed;
    if (backend == Backend::offscreen) {
        std::fprintf(stderr, "os: the browser has no offscreen backend\n");
        return false;
    }
    ResetState();
    detail::ListenToPage();
    running = true;
    return true;
}

void Shutdown() {
    if (!running) return;
    detail::DestroyAllWindows();
    ResetState();
    running = false;
}

Backend ActiveBackend() { return Backend::windowed; }

Module* GetModuleHandle(const char* moduleName) {
    return moduleName ? nullptr : &programModule;
}

}  // namespace os
