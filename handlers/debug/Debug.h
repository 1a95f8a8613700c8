// The debug family: the design's description of itself, read at start-up,
// and the debug sources, inject and monitor. What the others use of it.
#pragma once

#include <cstdint>

#include "handlers/Port.h"

namespace qvex::handlers {

// Start step: the debug modules the port's camera process lists of itself.
// Raises -2031 at the first text it cannot take.
void readDebugEntries(const Port& p);

// The largest pixel value the selected monitoring source reports.
void updateDebugOutPixelMax(const Port& p) noexcept;

}  // namespace qvex::handlers
