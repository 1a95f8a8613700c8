// The output-format family: output format, bit alignment, custom shift and
// the image selector. What the other families use of it.
#pragma once

#include "handlers/Port.h"

namespace qvex::handlers {

// The largest custom shift the cached output format leaves.
void updateCustomBitShiftRightMax(const Port& p) noexcept;

}  // namespace qvex::handlers
