// Compiles: calls that OpenGL 3.3 core has.
#include "platform/gpu/gl.h"

void Edit(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glUniformBlockBinding(1, 0, 0);
}
