// The camera simulator's size and timing. Its speed is set in one of three
// select modes (pixel frequency, line rate, frame rate); each mode's rate
// becomes a count of 8 ns clocks, and the sizes become line and frame
// counters. A size or gap setter checks the value against what the current
// timing leaves, the rate setters against what the current size leaves,
// with the same rules the range updaters show.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/simulator/Simulator.h"
#include "handlers/simulator/SimulatorTiming.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;
using namespace simulator;

namespace {

constexpr double kMaxPixelFrequency = 4000.0;  // MHz
constexpr double kMinRate = 0.1;               // lines or frames a second

// -6000 unless the value is within a limit the state gives.
Status withinLimit(std::uint32_t value, Limit limit) {
    return limit && std::int64_t{value} <= *limit ? 0 : FG_ERROR_VALUE_NOT_ALLOWED;
}

// A count of clocks, the nearest whole number of `clocks`.
std::int32_t clockCount(double clocks) {
    const double rounded = std::trunc(clocks + 0.5);
    if (!(rounded >= 0.0 && rounded <= 2147483647.0)) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
    return static_cast<std::int32_t>(rounded);
}

std::uint32_t appliedWidth(const Port& p) {
    return p.state.simulator.appliedSimWidth;
}

// The rate modes time a whole line: a sequence of that many clocks, one of
// them active.
void writeLinePeriod(const Port& p, std::int32_t lineClocks) {
    p.writeInt(DesignKey::CameraSimulatorPixelFrequencySequenceLengthImageWidth, lineClocks);
    p.writeInt(DesignKey::CameraSimulatorPixelFrequencyActivePixelNumber, 1);
}

// ---- rates -----------------------------------------------------------------------

Status setPixelFrequency(Port& p, double value, bool throwOnError) {
    std::int32_t active = 0;  // clocks of each sequence that carry pixels
    const auto validate = [&]() -> Status {
        if (const Status s = checkRange(value, 0.0, kMaxPixelFrequency)) {
            return s;
        }
        active = clockCount(value * 1000000.0 * kSequenceClocks * kTick /
                            static_cast<double>(pixelsPerClock(p)));
        // none would leave the simulator without pixels and the divisor
        // without a value
        return active == 0 || active > static_cast<std::int32_t>(kSequenceClocks)
                   ? FG_ERROR_VALUE_NOT_ALLOWED
                   : 0;
    };
    const auto apply = [&] {
        p.writeInt(DesignKey::CameraSimulatorPixelFrequencyActivePixelNumber, active);
        p.writeInt(DesignKey::CameraSimulatorPixelFrequencyRepeatPatDivisor,
                   static_cast<std::int32_t>(kSequenceClocks) / active);
        p.writeInt(DesignKey::CameraSimulatorPixelFrequencySequenceLengthImageWidth,
                   static_cast<std::int32_t>(kSequenceClocks));
        p.state.simulator.simFrameRate = camSimFrameRate(p, p.record.cameraSimulatorSelectMode);
    };
    return runSetter(p.record.cameraSimulatorPixelFrequency, value, throwOnError, validate, apply);
}

Status setLineRate(Port& p, double value, bool throwOnError) {
    return runSetter(
        p.record.cameraSimulatorLineRate, value, throwOnError,
        [&] { return checkRange(value, kMinRate, withRoundingNoise(lineRateMax(p))); },
        [&] {
            writeLinePeriod(p, clockCount(1.0 / (value * kTick)));
            applyCamSimWidth(p, appliedWidth(p), 0);
            p.state.simulator.simFrameRate = camSimFrameRate(p, p.record.cameraSimulatorSelectMode);
        },
        [&] {
            updateCameraSimulatorWidthMax(p);
            updateCameraSimulatorLineGapMax(p);
        });
}

Status setFrameRate(Port& p, double value, bool throwOnError) {
    const auto height = static_cast<std::uint32_t>(p.record.cameraSimulatorHeight);
    return runSetter(
        p.record.cameraSimulatorFrameRate, value, throwOnError,
        [&]() -> Status {
            // a frame of no lines has no line period
            if (height == 0) {
                return FG_ERROR_VALUE_NOT_ALLOWED;
            }
            return checkRange(value, kMinRate, withRoundingNoise(frameRateMax(p)));
        },
        [&] {
            writeLinePeriod(p, clockCount(1.0 / (value * kTick) / static_cast<double>(height)));
            applyCamSimWidth(p, appliedWidth(p), 0);
            applyCamSimHeight(p, height, 0);
            p.state.simulator.simFrameRate = camSimFrameRate(p, FrameRate);
        },
        [&] {
            updateCameraSimulatorWidthMax(p);
            updateCameraSimulatorHeightMax(p);
        });
}

// ---- sizes and gaps ----------------------------------------------------------------

Status setWidth(Port& p, std::int32_t value, bool throwOnError) {
    const auto width = static_cast<std::uint32_t>(value);
    return runSetter(
        p.record.cameraSimulatorWidth, value, throwOnError,
        [&] { return width == 0 ? FG_ERROR_VALUE_NOT_ALLOWED : withinLimit(width, widthMax(p)); },
        [&] { applyCamSimWidth(p, width, static_cast<std::uint32_t>(effective(p).lineGap)); },
        [&] {
            updateCameraSimulatorLineGapMax(p);
            updateCameraSimulatorHeightMax(p);
            updateCameraSimulatorLineRateMax(p);
            updateCameraSimulatorFrameRateMax(p);
        });
}

Status setLineGap(Port& p, std::int32_t value, bool throwOnError) {
    const auto gap = static_cast<std::uint32_t>(value);
    return runSetter(
        p.record.cameraSimulatorLineGap, value, throwOnError,
        [&] { return withinLimit(gap, lineGapMax(p)); },
        [&] { applyCamSimWidth(p, appliedWidth(p), gap); },
        [&] { updateCameraSimulatorWidthMax(p); });
}

Status setHeight(Port& p, std::int32_t value, bool throwOnError) {
    const auto height = static_cast<std::uint32_t>(value);
    return runSetter(
        p.record.cameraSimulatorHeight, value, throwOnError,
        [&] {
            return height == 0 ? FG_ERROR_VALUE_NOT_ALLOWED : withinLimit(height, heightMax(p));
        },
        [&] {
            applyCamSimHeight(p, height, static_cast<std::uint32_t>(effective(p).frameGap));
            // the frame rate stays; the line period follows the new height
            if (p.record.cameraSimulatorSelectMode == FrameRate) {
                raiseIfFailed(setFrameRate(p, p.record.cameraSimulatorFrameRate, true));
            }
        },
        [&] {
            updateCameraSimulatorWidthMax(p);
            updateCameraSimulatorFrameGapMax(p);
            updateCameraSimulatorFrameRateMax(p);
        });
}

Status setFrameGap(Port& p, std::int32_t value, bool throwOnError) {
    const auto gap = static_cast<std::uint32_t>(value);
    return runSetter(
        p.record.cameraSimulatorFrameGap, value, throwOnError,
        [&] { return withinLimit(gap, frameGapMax(p)); },
        [&] {
            applyCamSimHeight(p, static_cast<std::uint32_t>(p.record.cameraSimulatorHeight), gap);
        },
        [&] { updateCameraSimulatorHeightMax(p); });
}

// ---- select mode -----------------------------------------------------------------

// Read-write for what the mode sets, read-only for what follows from it.
void showTimingAccess(const Port& p, std::int32_t mode) {
    for (const auto& entry : sdk::simulatorTimingAccess) {
        if (auto* node = p.node(entry.id)) {
            node->access = entry.access[mode];
        }
    }
}

Status setSelectMode(Port& p, std::int32_t value, bool throwOnError) {
    const auto apply = [&] {
        const auto& r = p.record;
        p.writeInt(DesignKey::CameraSimulatorControlPixelClockMode,
                   value == PixelFrequency ? 0 : 1);
        // The stored sizes and gaps, not those in effect: a gap set in pixel
        // frequency mode returns with that mode, and a width a
        // configuration load stored takes effect.
        applyCamSimWidth(p, static_cast<std::uint32_t>(r.cameraSimulatorWidth),
                         static_cast<std::uint32_t>(r.cameraSimulatorLineGap));
        applyCamSimHeight(p, static_cast<std::uint32_t>(r.cameraSimulatorHeight),
                          static_cast<std::uint32_t>(r.cameraSimulatorFrameGap));
        switch (value) {
            case PixelFrequency:
                raiseIfFailed(setPixelFrequency(p, r.cameraSimulatorPixelFrequency, true));
                break;
            case LineRate:
                raiseIfFailed(
                    setLineRate(p, std::min(r.cameraSimulatorLineRate, lineRateMax(p)), true));
                break;
            default:
                // the frame rate the last timing change left
                raiseIfFailed(setFrameRate(p, p.state.simulator.simFrameRate, true));
                break;
        }
    };
    return runSetter(
        p.record.cameraSimulatorSelectMode, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::CameraSimulatorSelectMode, value); }, apply,
        [&] {
            // Only once the mode is in effect, so that a refused change
            // leaves the information showing the mode that runs.
            showTimingAccess(p, value);
            updateCameraSimulatorWidthMax(p);
            updateCameraSimulatorLineGapMax(p);
            updateCameraSimulatorHeightMax(p);
            updateCameraSimulatorFrameGapMax(p);
        });
}

// ---- getters: what the design runs -------------------------------------------------

void getWidth(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = static_cast<std::int32_t>(appliedWidth(p));
}
void getLineGap(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = static_cast<std::int32_t>(effective(p).lineGap);
}
void getFrameGap(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = static_cast<std::int32_t>(effective(p).frameGap);
}
void getPixelFrequency(Port& p, double* out) {
    requireOutput(out);
    *out = camSimPixelFrequency(p, p.record.cameraSimulatorSelectMode);
}
void getLineRate(Port& p, double* out) {
    requireOutput(out);
    *out = camSimLineRate(p, p.record.cameraSimulatorSelectMode);
}
void getFrameRate(Port& p, double* out) {
    requireOutput(out);
    *out = camSimFrameRate(p, p.record.cameraSimulatorSelectMode);
}

// The clocks of a pixel-frequency sequence that carry pixels and those that
// do not; the rate modes have no such split and leave the output as it is.
void getActive(Port& p, std::int32_t* out) {
    requireOutput(out);
    if (p.record.cameraSimulatorSelectMode == PixelFrequency) {
        *out = p.readInt(DesignKey::CameraSimulatorPixelFrequencyActivePixelNumber);
    }
}
void getPassive(Port& p, std::int32_t* out) {
    requireOutput(out);
    if (p.record.cameraSimulatorSelectMode == PixelFrequency) {
        *out = static_cast<std::int32_t>(kSequenceClocks) -
               p.readInt(DesignKey::CameraSimulatorPixelFrequencyActivePixelNumber);
    }
}

}  // namespace

void startSimulator(PortState& state, const applet::AppletDescription& description) {
    auto& simulator = state.simulator;
    simulator.appliedSimWidth = 1024;
    simulator.appliedSimLineGap = 0;
    simulator.appliedSimFrameGap = 0;
    simulator.simMaxPixelRate = description.cameraSimulator.maxPixelRate;
    simulator.simFrameRate = 10.0;
}

void startSimulatorLimits(const Port& p) {
    if (auto* node = p.node(sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY);
        node != nullptr && node->kind == PARAMETER_INFO_DOUBLE) {
        node->value.doubleLimits.maximum = maxPixelRate(p) / 1e6;  // MHz
    }
}

void adoptStoredFrameRate(const Port& p) noexcept {
    if (p.record.cameraSimulatorSelectMode == FrameRate) {
        p.state.simulator.simFrameRate = p.record.cameraSimulatorFrameRate;
    }
}

constinit const HandlerBinding CameraSimulatorPixelFrequency{setPixelFrequency, getPixelFrequency};
constinit const HandlerBinding CameraSimulatorLineRate{setLineRate, getLineRate};
constinit const HandlerBinding CameraSimulatorFrameRate{setFrameRate, getFrameRate};
constinit const HandlerBinding CameraSimulatorWidth{setWidth, getWidth};
constinit const HandlerBinding CameraSimulatorLineGap{setLineGap, getLineGap};
constinit const HandlerBinding CameraSimulatorHeight{setHeight,
                                                     getCached<&PortRecord::cameraSimulatorHeight>};
constinit const HandlerBinding CameraSimulatorFrameGap{setFrameGap, getFrameGap};
constinit const HandlerBinding CameraSimulatorSelectMode{
    setSelectMode, getCached<&PortRecord::cameraSimulatorSelectMode>};
constinit const HandlerBinding CameraSimulatorActive{{}, getActive};
constinit const HandlerBinding CameraSimulatorPassive{{}, getPassive};

}  // namespace qvex::handlers
