// The area-trigger family. What the other families use of it: the range
// updaters of the dividers and the software-trigger count.
#pragma once

#include <cstdint>

#include "handlers/Port.h"

namespace qvex::handlers {

void updateTriggerInDownscaleMin(const Port& p) noexcept;
void updateTriggerInDownscalePhaseMax(const Port& p) noexcept;
void updateSendSoftwareTriggerMax(const Port& p) noexcept;
// Pulse-form generators 0 to 3; another generator changes nothing.
void updateTriggerPulseFormGenDownscaleMin(const Port& p, std::uint32_t generator) noexcept;
void updateTriggerPulseFormGenDownscalePhaseMax(const Port& p, std::uint32_t generator) noexcept;

}  // namespace qvex::handlers
