#include <zlib.h>

#include "platform/inflate/inflate.h"
