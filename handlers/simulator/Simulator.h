// The camera-simulator family. What the other families use of it: the range
// updaters of the simulator's sizes and rates.
#pragma once

#include "handlers/Port.h"

namespace qvex::handlers {

void updateCameraSimulatorWidthMax(const Port& p) noexcept;
void updateCameraSimulatorLineGapMax(const Port& p) noexcept;
void updateCameraSimulatorHeightMax(const Port& p) noexcept;
void updateCameraSimulatorFrameGapMax(const Port& p) noexcept;
void updateCameraSimulatorLineRateMax(const Port& p) noexcept;
void updateCameraSimulatorFrameRateMax(const Port& p) noexcept;

}  // namespace qvex::handlers
