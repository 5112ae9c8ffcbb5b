// Planted: a back end's own header above the platform line.
#include "platform/os/sdl/window.h"
