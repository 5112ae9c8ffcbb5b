// Windows on SDL: creation, destruction, showing and client size (the slots,
// lookups and border metrics are window_table.cpp's).
//
// A window is an SDL window created with SDL_WINDOW_OPENGL (the gpu layer
// creates its context on it). Callers give Win32 outer sizes; the border below
// is taken off again so the client area is what AdjustWindowRect started from.
#include "platform/os/internal.h"
#include "platform/os/sdl/window.h"

#include <SDL.h>

#include <algorithm>

namespace os {
namespace {

using detail::kMaxWindows;
using detail::windows;

int nextSlot = 0;  // slots are handed out in turn so a freed one is reused last

Window* FreeSlot() {
    for (int i = 0; i < kMaxWindows; ++i) {
        Window& slot = windows[(nextSlot + i) % kMaxWindows];
        if (!slot.live) {
            nextSlot = (nextSlot + i + 1) % kMaxWindows;
            return &slot;
        }
    }
    return nullptr;
}

void Free(Window* window) {
    SDL_DestroyWindow(window->sdl);
    *window = Window{};
}

}  // namespace

Window* detail::WindowOfSdlId(uint32_t sdlId) {
    for (Window& slot : windows)
        if (slot.live && slot.sdlId == sdlId) return &slot;
    return nullptr;
}

void detail::DestroyAllWindows() {
    for (Window& slot : windows)
        if (slot.live) Free(&slot);
    nextSlot = 0;
}

Window* CreateWindow(uint32_t /*exStyle*/, const char* className, const char* title,
                     uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                     Window* /*parent*/, void* menu, Module* /*instance*/, void* /*param*/) {
    if (!detail::Running() || width <= 0 || height <= 0) return nullptr;
    int classIndex = detail::FindClass(className);
    if (classIndex < 0) return nullptr;
    Window* window = FreeSlot();
    if (!window) return nullptr;

    // Menus are never drawn, but their bar is taken off as Win32 would.
    const detail::WindowBorder border = detail::BorderOf(style, menu != nullptr);
    int clientWidth = std::max(1, width - border.left - border.right);
    int clientHeight = std::max(1, height - border.top - border.bottom);
    int left = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_CENTERED) : x + border.left;
    int top = y == CW_USEDEFAULT ? int(SDL_WINDOWPOS_CENTERED) : y + border.top;

    const bool hidden = detail::kHiddenOffscreenWindows && detail::Offscreen();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (hidden || !(style & WS_VISIBLE)) flags |= SDL_WINDOW_HIDDEN;
    if (style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;

    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", left, top, clientWidth, clientHeight,
                                       flags);
    if (!sdl) return nullptr;
    *window = Window{sdl, SDL_GetWindowID(sdl), detail::ClassProc(classIndex), classIndex,
                     true, false, false, hidden && (style & WS_VISIBLE)};
    return window;
}

bool DestroyWindow(Window* window) {
    if (!detail::LiveWindow(window) || window->destroying) return false;
    window->destroying = true;
    window->proc(window, WM_DESTROY, 0, 0);
    // Whatever is still queued for the window, or was posted to it just now,
    // goes with it.
    detail::DropWindowMessages(window);
    Free(window);
    return true;
}

// Returns whether the window was visible before, as Win32 does.
bool ShowWindow(Window* window, int showCommand) {
    if (!detail::LiveWindow(window)) return false;
    if (detail::kHiddenOffscreenWindows && detail::Offscreen()) {
        const bool wasVisible = window->shownOffscreen;
        window->shownOffscreen = showCommand != SW_HIDE;
        return wasVisible;
    }
    bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (showCommand == SW_HIDE)
        SDL_HideWindow(window->sdl);
    else
        SDL_ShowWindow(window->sdl);
    return wasVisible;
}

bool GetClientRect(Window* window, Rect* rect) {
    if (!detail::LiveWindow(window) || !rect) return false;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    *rect = Rect{0, 0, width, height};
    return true;
}

SDL_Window* SdlWindowOf(Window* window) {
    return detail::LiveWindow(window) ? window->sdl : nullptr;
}

}  // namespace os
