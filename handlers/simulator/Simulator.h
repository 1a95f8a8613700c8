// The camera-simulator family. What the other families use of it: the range
// updaters of the simulator's sizes and rates, and what a configuration load
// needs of it.
#pragma once

#include "handlers/Port.h"

namespace qvex::handlers {

// Start steps: the simulator as a port starts, and the pixel frequency's
// upper limit that the applet's pixel rate gives, once the parameter
// information exists.
void startSimulator(PortState& state, const applet::AppletDescription& description);
void startSimulatorLimits(const Port& p);

void updateCameraSimulatorWidthMax(const Port& p) noexcept;
void updateCameraSimulatorLineGapMax(const Port& p) noexcept;
void updateCameraSimulatorHeightMax(const Port& p) noexcept;
void updateCameraSimulatorFrameGapMax(const Port& p) noexcept;
void updateCameraSimulatorLineRateMax(const Port& p) noexcept;
void updateCameraSimulatorFrameRateMax(const Port& p) noexcept;

// A configuration load stores the simulator's sizes, gaps and rates without
// their setters; the select mode's setter then applies the stored sizes and
// gaps, and in frame-rate mode the rate the last timing change left. Called
// between the two, this makes that rate the stored one, so that the file's
// frame rate is not lost.
void adoptStoredFrameRate(const Port& p) noexcept;

}  // namespace qvex::handlers
