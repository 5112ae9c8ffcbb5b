// Planted: a library header in quotes above the platform line.
#include "SDL.h"
