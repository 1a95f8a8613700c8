// The range updaters of the camera simulator. R is the simulator's highest
// pixel rate, K its line overhead (a clock's pixels), W its limit of width
// plus line gap.
#include <cstdint>

#include "handlers/Limits.h"
#include "handlers/simulator/Simulator.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

constexpr std::int64_t kSimulatorHeightLimit = 65536;  // height plus frame gap

// The simulator's values as its getters report them: the applied width, the
// gaps that the select mode keeps, the rates last set.
struct SimulatorValues {
    std::int32_t mode;
    std::int64_t width;
    std::int64_t lineGap;
    std::int64_t height;
    std::int64_t frameGap;
    double lineRate;
    double frameRate;
};

SimulatorValues simulatorValues(const Port& p) {
    const auto& r = p.values;
    const auto& s = p.state;
    const auto mode = r.cameraSimulatorSelectMode;
    return {mode,
            s.simulator.appliedSimWidth,
            mode == 0 ? std::int64_t{s.simulator.appliedSimLineGap} : 0,
            static_cast<std::uint32_t>(r.cameraSimulatorHeight),
            mode == 2 ? 0 : std::int64_t{s.simulator.appliedSimFrameGap},
            r.cameraSimulatorLineRate,
            r.cameraSimulatorFrameRate};
}

}  // namespace

void updateCameraSimulatorWidthMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_WIDTH), Word::Maximum, [&]() -> Limit {
        const auto s = simulatorValues(p);
        const auto& sim = p.description().cameraSimulator;
        const double overhead = static_cast<double>(s.lineGap) + sim.pixelsPerClock;
        Limit limit = std::int64_t{sim.widthLimit} - s.lineGap;
        if (s.mode == 1) {
            limit = smaller(limit, truncated(sim.maxPixelRate / s.lineRate - overhead));
        } else if (s.mode == 2) {
            limit = smaller(limit, truncated(sim.maxPixelRate /
                                                 (static_cast<double>(s.height) * s.frameRate) -
                                             overhead));
        }
        return limit;
    });
}

void updateCameraSimulatorLineGapMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_LINE_GAP), Word::Maximum, [&]() -> Limit {
        const auto s = simulatorValues(p);
        const auto& sim = p.description().cameraSimulator;
        const Limit room = std::int64_t{sim.widthLimit} - s.width;
        if (s.mode == 1) {
            return smaller(room, truncated(sim.maxPixelRate / s.lineRate -
                                           static_cast<double>(s.width) - sim.pixelsPerClock));
        }
        return s.mode == 2 ? Limit{0} : room;
    });
}

void updateCameraSimulatorHeightMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_HEIGHT), Word::Maximum, [&]() -> Limit {
        const auto s = simulatorValues(p);
        const auto& sim = p.description().cameraSimulator;
        const Limit room = kSimulatorHeightLimit - s.frameGap;
        if (s.mode != 2) {
            return room;
        }
        return smaller(room, truncated(sim.maxPixelRate /
                                       (static_cast<double>(s.width + sim.pixelsPerClock) *
                                        s.frameRate)));
    });
}

void updateCameraSimulatorFrameGapMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_FRAME_GAP), Word::Maximum, [&]() -> Limit {
        const auto s = simulatorValues(p);
        return s.mode == 0 ? kSimulatorHeightLimit - s.height : 0;
    });
}

void updateCameraSimulatorLineRateMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_LINERATE), Word::Maximum, [&] {
        const auto s = simulatorValues(p);
        const auto& sim = p.description().cameraSimulator;
        return sim.maxPixelRate / static_cast<double>(s.width + sim.pixelsPerClock);
    });
}

void updateCameraSimulatorFrameRateMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CAMERASIMULATOR_FRAMERATE), Word::Maximum, [&] {
        const auto s = simulatorValues(p);
        const auto& sim = p.description().cameraSimulator;
        return sim.maxPixelRate /
               (static_cast<double>(s.width + sim.pixelsPerClock) * static_cast<double>(s.height));
    });
}

}  // namespace qvex::handlers
