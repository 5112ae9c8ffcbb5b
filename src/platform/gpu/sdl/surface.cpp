// The gpu layer's GL surface on SDL windows (surface.h): contexts of the
// kind the os layer asked SDL for, swaps, swap interval and full screen.

#include <SDL2/SDL.h>

#include "platform/gpu/objects.h"
#include "platform/gpu/process.h"
#include "platform/gpu/surface.h"
#include "platform/os/os.h"
#include "platform/os/sdl/window.h"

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

}  // namespace

void* ProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void* CreateContext(os::Window* osWindow, DriverType driverType, std::string* offered) {
    SDL_Window* window = os::SdlWindowOf(osWindow);
    KeepFreedHeap();
    return WithSoftwareRasterizer(driverType == DriverType::WARP, [&]() -> void* {
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            Warn("cannot create a GL 3.3 core context: %s", SDL_GetError());
            *offered = OfferedVersion(window);
        }
#ifdef _WIN32
        // Windows' GL library has only 1.1's calls: the rest come from the driver.
        const char* missing = nullptr;
        if (context && !gl::LoadGlCalls(&missing)) {
            Warn("the GL 3.3 core context lacks %s", missing);
            SDL_GL_DeleteContext(context);
            *offered = OfferedVersion(window);
            return nullptr;
        }
#endif
        return context;
    });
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
#ifdef _WIN32
    // The offscreen backend's windows are hidden ones on the display there:
    // full screen would change the real display's mode.
    if (os::ActiveBackend() == os::Backend::offscreen) return window ? S_OK : E_FAIL;
#endif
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
