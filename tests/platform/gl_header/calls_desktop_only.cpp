// Must not compile for ES alone: a viewport's depth range through desktop
// GL's double-precision call, and a staging read through buffer mapping,
// which ES 3.0 has but WebGL2 does not.
#include "platform/gpu/gl.h"

void Read(GLuint buffer) {
    glDepthRange(0.0, 1.0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, 4, GL_MAP_READ_BIT);
}
