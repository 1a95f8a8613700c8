// The debug family: the design's description of itself, read at start-up,
// and the debug sources, inject and monitor. What the others use of it.
#pragma once

#include <cstdint>

#include "handlers/Port.h"

namespace qvex::handlers {

// Reads what the design says of each camera process (its debug modules and
// output-format inputs), gives the ports their design-dependent start values
// and stops the area applets' camera triggers. Runs once, after the parameter
// information exists and before the defaults; a failure ends it silently and
// leaves what it has not reached at the applet's start values.
void readDesignDescription(AppletServices& applet) noexcept;

// The largest pixel value the selected monitoring source reports.
void updateDebugOutPixelMax(const Port& p) noexcept;

}  // namespace qvex::handlers
