// Starting and stopping the two backends, and the program's module handle.
//
// Both backends are SDL video: windowed uses the display's driver, offscreen
// forces SDL's "offscreen" driver (GL through an EGL pbuffer, no display).
// Windows has no EGL: there the offscreen backend runs on the system's
// driver, every window hidden (window.cpp), with a WGL context on it.
#include "platform/os/internal.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct os::Module {
    int unused;
};

namespace os {
namespace {

bool running = false;
Backend active = Backend::windowed;
Module programModule{};

// What the gpu layer's context needs; must be set before any window exists.
// BREVANTIS_GL=es3 asks for OpenGL ES 3.0 instead of desktop 3.3 core: the
// gpu layer's ES dialect (the browser's WebGL2), tried natively.
void SetGlAttributes() {
    const char* dialect = std::getenv("BREVANTIS_GL");
    const bool es = dialect && std::strcmp(dialect, "es3") == 0;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The gpu layer draws depth and stencil into textures of its own; the
    // window's picture needs neither (draws into it test no depth).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifndef NDEBUG
    // Debug builds: GL's own messages reach the debug output (gpu layer).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
}

void ResetState() {
    detail::ResetQueue();
    detail::ResetClasses();
    detail::ResetKeys();
    detail::ResetTicks();
    detail::ResetCursor();
    detail::ResetMessageBoxes();
    detail::ResetDialogs();
}

// SDL falls back to drivers without a display when none is reachable.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void StopSdlVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Other layers may still use SDL (audio); only the last user ends it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

bool detail::Running() { return running; }
bool detail::Offscreen() { return running && active == Backend::offscreen; }

bool Init(Backend backend) {
    if (running) return backend == active;

    if (backend == Backend::offscreen && !detail::kHiddenOffscreenWindows)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);

    // SDL would turn SIGINT and SIGTERM into its quit event, which only the
    // frame loop reads: the programs install handlers of their own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* name = backend == Backend::offscreen ? "offscreen" : "windowed";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "os: cannot start the %s backend: %s\n", name, SDL_GetError());
        return false;
    }
    if (backend == Backend::windowed && !HasDisplay()) {
        std::fprintf(stderr, "os: cannot start the windowed backend: no display\n");
        StopSdlVideo();
        return false;
    }
    SetGlAttributes();
    // Keys arrive as key events; SDL's text input (and its IME) is not used.
    SDL_StopTextInput();

    ResetState();
    running = true;
    active = backend;
    return true;
}

void Shutdown() {
    if (!running) return;
    detail::DestroyAllWindows();
    ResetState();
    running = false;
    StopSdlVideo();
}

Backend ActiveBackend() { return active; }

Module* GetModuleHandle(const char* moduleName) {
    return moduleName ? nullptr : &programModule;
}

}  // namespace os
