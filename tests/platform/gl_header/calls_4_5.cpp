// Must not compile: the same edit through 4.5's direct state access and
// immutable storage, which the gpu layer's header leaves out.
#include "platform/gpu/gl.h"

void Edit(GLuint texture) {
    glTextureStorage2D(texture, 1, GL_RGBA8, 1, 1);
    glUniformBlockBinding(1, 0, 0);
}
