// The OpenGL that platform/gpu is written against: 3.3 core, nothing later.
// Debian's glcorearb.h declares every version; its sections for 4.0 and up
// are skipped by defining their guards first, so a call or enum that 3.3
// lacks (direct state access, clip control, texture storage, ...) does not
// compile. The extensions the layer may use are loaded by name where used.
// The same subset, less a few 3.3 calls noted where they are made, is what
// OpenGL ES 3.0 and WebGL2 offer.
#pragma once

#define GL_VERSION_4_0 1
#define GL_VERSION_4_1 1
#define GL_VERSION_4_2 1
#define GL_VERSION_4_3 1
#define GL_VERSION_4_4 1
#define GL_VERSION_4_5 1
#define GL_VERSION_4_6 1
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
