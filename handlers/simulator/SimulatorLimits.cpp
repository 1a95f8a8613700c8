// The range updaters of the camera simulator: the limits the setters check,
// shown in the parameter information.
#include "handlers/Limits.h"
#include "handlers/simulator/Simulator.h"
#include "handlers/simulator/SimulatorTiming.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

// The maximum is handed over as a callback that reads the port's current state; in pixel-frequency
// mode widthMax subtracts the applied line gap, so it moves with each gap change.
void updateCameraSimulatorWidthMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_WIDTH), Word::Maximum,
                [&] { return simulator::widthMax(p); });
}

void updateCameraSimulatorLineGapMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_LINE_GAP), Word::Maximum,
                [&] { return simulator::lineGapMax(p); });
}

// heightMax depends on the rate only in frame-rate mode; otherwise it is 65536 less the frame gap.
void updateCameraSimulatorHeightMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_HEIGHT), Word::Maximum,
                [&] { return simulator::heightMax(p); });
}

// In line-rate and frame-rate modes frameGapMax gives 0, so only a gap of 0 remains.
void updateCameraSimulatorFrameGapMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_FRAME_GAP), Word::Maximum,
                [&] { return simulator::frameGapMax(p); });
}

// The two rate maxima come back as plain doubles rather than Limit values.
void updateCameraSimulatorLineRateMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_LINERATE), Word::Maximum,
                [&] { return simulator::lineRateMax(p); });
}

void updateCameraSimulatorFrameRateMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_FRAMERATE), Word::Maximum,
                [&] { return simulator::frameRateMax(p); });
}

}  // namespace qvex::handlers
