// Clean: the library stays under the platform line, gfx calls down.
#include <string>

#include "platform/inflate/inflate.h"
