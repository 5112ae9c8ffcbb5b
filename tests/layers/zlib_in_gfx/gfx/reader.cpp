// Planted: a library header in angle brackets above the platform line.
#include <zlib.h>
