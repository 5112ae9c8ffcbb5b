// The one compiled copy of stb_image_write (the header from Debian's
// libstb-dev), linked by everything that writes PNG or JPEG files: the
// content generator, the capture tool, tests and benchmarks. They include
// <stb/stb_image_write.h> alone and link the stb_image_write library.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
