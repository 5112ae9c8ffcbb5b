// The GL call pointers on Windows, whose opengl32.dll exports only OpenGL
// 1.1 (gl.h, gl_calls.h), loaded through the window system's GL proc
// lookup, which finds the 1.1 calls in the library and the rest in the
// driver.
#include "platform/gpu/gl.h"
#include "platform/gpu/surface.h"

namespace gpu::gl {

#define BREVANTIS_GL_CALL(name, type) type name = nullptr;
#include "platform/gpu/gl_calls.h"
#undef BREVANTIS_GL_CALL

bool LoadGlCalls(const char** missing) {
#define BREVANTIS_GL_CALL(name, type)                                         \
    name = reinterpret_cast<type>(surface::ProcAddress(#name));             \
    if (!name) {                                                             \
        *missing = #name;                                                    \
        return false;                                                        \
    }
#include "platform/gpu/gl_calls.h"
#undef BREVANTIS_GL_CALL
    return true;
}

}  // namespace gpu::gl
