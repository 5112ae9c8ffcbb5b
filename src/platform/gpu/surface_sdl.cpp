// The gpu layer's GL surface on SDL windows (surface.h): contexts of the
// kind the os layer asked SDL for, swaps, swap interval and full screen.

#include <SDL2/SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>

#include "platform/gpu/objects.h"
#include "platform/gpu/surface.h"
#include "platform/os/sdl_window.h"

namespace gpu::surface {
namespace {

// The version string of the best context the driver makes when 3.3 core is
// refused ("3.1 Mesa 22.3.6"), or empty when it makes none. A core request
// for 3.2 gets the highest core version the driver has; failing that, its
// default context. The attributes asked for are restored.
std::string OfferedVersion(SDL_Window* window) {
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    static const int kTries[2][3] = {{3, 2, SDL_GL_CONTEXT_PROFILE_CORE}, {2, 1, 0}};
    std::string offered;
    for (const auto& t : kTries) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t[2]);
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) continue;
#ifdef _WIN32
        const char* missing = nullptr;
        if (!gl::LoadGlCalls(&missing)) {
            SDL_GL_DeleteContext(context);
            continue;
        }
#endif
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (version) offered = version;
        SDL_GL_DeleteContext(context);
        if (!offered.empty()) break;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    return offered;
}

// A software rasterizer keeps each frame's draws in 64 KB blocks of the C
// heap and frees them once the frame is drawn. glibc would hand the freed top
// of the heap back to the kernel each time and fault it in again on the next
// frame, page by page: on a virtual machine that is most of the main
// thread's time. The heap keeps what it has instead, up to a few frames' worth.
void KeepFreedHeap() {
#ifdef __GLIBC__
    constexpr int kKeptBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

// Mesa's software rasterizer is chosen through its environment switch;
// Windows has no such switch (the WARP request gets the driver's context).
#ifdef _WIN32
void SetSoftwareSwitch(const char*) {}
#else
void SetSoftwareSwitch(const char* value) {
    if (value) setenv("LIBGL_ALWAYS_SOFTWARE", value, 1);
    else unsetenv("LIBGL_ALWAYS_SOFTWARE");
}
#endif

}  // namespace

void* ProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void* CreateContext(os::Window* osWindow, DriverType driverType, std::string* offered) {
    SDL_Window* window = os::SdlWindowOf(osWindow);
    KeepFreedHeap();
    // The software rasterizer is Mesa's, chosen through its environment
    // switch for the time of the context's creation.
    const char* previous = getenv("LIBGL_ALWAYS_SOFTWARE");
    std::string saved = previous ? previous : "";
    if (driverType == DriverType::WARP) SetSoftwareSwitch("1");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Warn("cannot create a GL 3.3 core context: %s", SDL_GetError());
        *offered = OfferedVersion(window);
    }
    if (driverType == DriverType::WARP) SetSoftwareSwitch(previous ? saved.c_str() : nullptr);
#ifdef _WIN32
    const char* missing = nullptr;
    if (context && !gl::LoadGlCalls(&missing)) {
        Warn("the GL 3.3 core context lacks %s", missing);
        SDL_GL_DeleteContext(context);
        *offered = OfferedVersion(window);
        return nullptr;
    }
#endif
    return context;
}

void DeleteContext(os::Window* window, void* context) {
    SDL_GL_MakeCurrent(os::SdlWindowOf(window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void DrawableSize(os::Window* window, int* width, int* height) {
    SDL_GL_GetDrawableSize(os::SdlWindowOf(window), width, height);
}

bool SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void Swap(os::Window* window) { SDL_GL_SwapWindow(os::SdlWindowOf(window)); }

HRESULT SetFullscreen(os::Window* osWindow, bool fullscreen, const SwapChainDesc& desc) {
    SDL_Window* window = os::SdlWindowOf(osWindow);
    if (!fullscreen) return SDL_SetWindowFullscreen(window, 0) == 0 ? S_OK : E_FAIL;
    SDL_DisplayMode wanted{};
    wanted.w = int(desc.width);
    wanted.h = int(desc.height);
    wanted.refresh_rate = desc.refreshRate.denominator
                              ? int(desc.refreshRate.numerator / desc.refreshRate.denominator)
                              : 60;
    SDL_DisplayMode closest{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest))
        SDL_SetWindowDisplayMode(window, &closest);
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        Warn("full screen refused: %s", SDL_GetError());
        return DXGI_ERROR_UNSUPPORTED;
    }
    return S_OK;
}

}  // namespace gpu::surface
