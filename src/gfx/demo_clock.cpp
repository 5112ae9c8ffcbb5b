// The one instance of the demo clock; zero until the frame loop's first frame.

#include "gfx/demo_clock.h"

DemoClock demoClock{};
