// The debug family: debug sources, inject and monitor. What the other
// families use of it.
#pragma once

#include <cstdint>

#include "handlers/Port.h"

namespace qvex::handlers {

// The first value record of a tree with the design id, depth first, or null.
const ParameterInfoNode* findDesignTreeNodeById(const ParameterInfoNode* root, std::int32_t id);

// The largest pixel value the selected monitoring source reports.
void updateDebugOutPixelMax(const Port& p) noexcept;

}  // namespace qvex::handlers
