// The OpenGL that platform/gpu is written against: 3.3 core, nothing later.
// Debian's glcorearb.h declares every version; its sections for 4.0 and up
// are skipped by defining their guards first, so a call or enum that 3.3
// lacks (direct state access, clip control, texture storage, ...) does not
// compile. The extensions the layer may use are loaded by name where used.
// The same subset, less a few 3.3 calls noted where they are made, is what
// OpenGL ES 3.0 and WebGL2 offer.
//
// Built with BREVANTIS_GL_ES_ONLY (for ES 3.0 / WebGL2 alone, as the browser
// will be, and by ctest's gl_header.es_3_0 check of the layer), the header is
// ES 3.0's own and buffer mapping, which WebGL2 lacks, does not compile
// either. The layer's desktop-only code sits between #if BREVANTIS_DESKTOP_GL
// and #endif and is left out then, so a desktop call on a path that ES takes
// does not compile.
#pragma once

#ifdef BREVANTIS_GL_ES_ONLY
#define BREVANTIS_DESKTOP_GL 0
#include <GLES3/gl3.h>
#ifndef APIENTRY
#define APIENTRY GL_APIENTRY
#endif
#pragma GCC poison glMapBufferRange glUnmapBuffer glFlushMappedBufferRange
#else
#define BREVANTIS_DESKTOP_GL 1
#define GL_VERSION_4_0 1
#define GL_VERSION_4_1 1
#define GL_VERSION_4_2 1
#define GL_VERSION_4_3 1
#define GL_VERSION_4_4 1
#define GL_VERSION_4_5 1
#define GL_VERSION_4_6 1
#ifdef _WIN32
// Windows' opengl32.dll exports OpenGL 1.1 alone: every call is a pointer,
// loaded by LoadGlCalls (win32/gl_loader.cpp) once a context is current
// (gl_calls.h lists them).
// APIENTRY given first keeps the header from including windows.h, whose
// macros would clash with this layer's names.
#define APIENTRY __stdcall
#include <GL/glcorearb.h>
namespace gpu::gl {
#define BREVANTIS_GL_CALL(name, type) extern type name;
#include "platform/gpu/gl_calls.h"
#undef BREVANTIS_GL_CALL
// False, naming the first missing call in *missing, when the current
// context lacks one.
bool LoadGlCalls(const char** missing);
}  // namespace gpu::gl
#define BREVANTIS_GL_CALL(name, type) using gpu::gl::name;
#include "platform/gpu/gl_calls.h"
#undef BREVANTIS_GL_CALL
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
#endif
