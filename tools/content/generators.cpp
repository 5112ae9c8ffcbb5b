// The table of picture kinds the content generator knows. A new kind: a file
// of its own with one Generate function, declared in picture.h, and one row here.

#include "picture.h"

namespace content {

const Generator kGenerators[] = {
    {"grain", GenerateGrain},
    {"screens", GenerateScreens},
    {"logo", GenerateLogo},
    {"filmstrip", GenerateFilmStrip},
};
const int kGeneratorCount = int(sizeof kGenerators / sizeof kGenerators[0]);

}  // namespace content
