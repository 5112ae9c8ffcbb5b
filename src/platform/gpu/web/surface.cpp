// The gpu layer's GL surface in the browser (surface.h): a WebGL2 context
// on the page's canvas, with the extensions that let float targets be
// 32-bit when the browser has them. A swap yields to the browser until its
// next animation frame, which shows the canvas; that yield is also when the
// page's events reach the program. Full screen asks the browser to show
// the canvas alone, scaled to the screen; the picture keeps its size.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/gpu/objects.h"
#include "platform/gpu/surface.h"
#include "platform/os/web/canvas.h"

namespace gpu::surface {
namespace {

EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

EM_JS(void, RequestFullscreen, (), {
    var canvas = document.getElementById('canvas');
    if (!canvas.requestFullscreen || document.fullscreenElement === canvas) return;
    canvas.requestFullscreen().catch(function(error) {
        console.warn('full screen refused: ' + error.message);
    });
});

EM_JS(void, ExitFullscreen, (), {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen();
});

}  // namespace

void* ProcAddress(const char* /*name*/) { return nullptr; }

void* CreateContext(os::Window* window, DriverType /*driverType*/, std::string* offered) {
    const char* canvas = os::CanvasOf(window);
    if (!canvas) return nullptr;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        Warn("cannot create a WebGL2 context (%d)", int(context));
        attributes.majorVersion = 1;
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE older = emscripten_webgl_create_context(canvas, &attributes);
        if (older > 0) {
            *offered = "WebGL 1.0";
            emscripten_webgl_destroy_context(older);
        }
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    // 32-bit float targets where the browser renders, blends and filters them.
    for (const char* name : {"EXT_color_buffer_float", "EXT_float_blend", "OES_texture_float_linear"})
        emscripten_webgl_enable_extension(context, name);
    return reinterpret_cast<void*>(intptr_t(context));
}

void DeleteContext(os::Window* /*window*/, void* context) {
    const auto handle = EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(reinterpret_cast<intptr_t>(context));
    if (emscripten_webgl_get_current_context() == handle) emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(handle);
}

void DrawableSize(os::Window* window, int* width, int* height) {
    *width = *height = 0;
    if (const char* canvas = os::CanvasOf(window))
        emscripten_get_canvas_element_size(canvas, width, height);
}

// The browser draws at its display's pace: a swap waits for its next frame.
bool SetSwapInterval(int /*interval*/) { return true; }

void Swap(os::Window* /*window*/) { WaitForAnimationFrame(); }

HRESULT SetFullscreen(os::Window* /*window*/, bool fullscreen, const SwapChainDesc& /*desc*/) {
    if (fullscreen) RequestFullscreen();
    else ExitFullscreen();
    return S_OK;
}

}  // namespace gpu::surface
