// The output-format family: output format, bit alignment, custom shift and
// the image selector. What the other families use of it.
#pragma once

#include "handlers/Port.h"

namespace qvex::handlers {

// Start step: the inputs of the output-format stage that the port's camera
// process lists of itself. Raises -2031 at the first text it cannot take.
void readOutputFormatInputs(const Port& p);

// The largest custom shift the cached output format leaves.
void updateCustomBitShiftRightMax(const Port& p) noexcept;

}  // namespace qvex::handlers
