/*
 * Derives the camera simulator's rates and setter limits from the record's select mode, the
 * applied sizes in the port's simulator state and the applet's pixels per clock, and writes the
 * design's line and frame counters. Every rate and limit starts from effective, so a gap the mode
 * ignores counts as 0 everywhere. The applies store the applied sizes that later calls read, after
 * their design writes.
 */
#include "handlers/simulator/SimulatorTiming.h"

#include "registry/Status.h"

namespace qvex::handlers::simulator {

using applet::DesignKey;

namespace {

std::uint32_t readCount(const Port& p, DesignKey key) {
    return static_cast<std::uint32_t>(p.readInt(key));
}

std::int64_t widthLimit(const Port& p) {
    return p.description().cameraSimulator.widthLimit;
}

// Rounds up to a multiple of perClock: 1001 pixels at 4 per clock give 1004, while 1000 stays
// 1000.
std::uint64_t toWholeClocks(std::uint64_t pixels, std::uint64_t perClock) {
    return pixels % perClock == 0 ? pixels : (pixels / perClock) * perClock + perClock;
}

}  // namespace

Effective effective(const Port& p) {
    const auto mode = p.record.cameraSimulatorSelectMode;
    const auto& s = p.state.simulator;
    // Outside pixel-frequency mode the line gap counts as 0, and in frame-rate mode the frame gap
    // does too; the height comes from the record, not from the simulator state.
    return {mode, s.appliedSimWidth, mode == PixelFrequency ? std::int64_t{s.appliedSimLineGap} : 0,
            static_cast<std::uint32_t>(p.record.cameraSimulatorHeight),
            mode == FrameRate ? 0 : std::int64_t{s.appliedSimFrameGap}};
}

std::int64_t pixelsPerClock(const Port& p) {
    return p.description().cameraSimulator.pixelsPerClock;
}

double maxPixelRate(const Port& p) {
    return p.state.simulator.simMaxPixelRate;
}

double camSimPixelFrequency(const Port& p, std::int32_t mode) {
    if (mode != PixelFrequency) {
        return maxPixelRate(p) / 1000000.0;
    }
    // The active pixels are spread over a 2000-clock sequence: 1000 active at 4 per clock give 2
    // pixels a tick, which is 250e6 a second, or 250 MHz.
    const auto active = readCount(p, DesignKey::CameraSimulatorPixelFrequencyActivePixelNumber);
    return static_cast<double>(active) * static_cast<double>(pixelsPerClock(p)) / 2000.0 / kTick /
           1000000.0;
}

double camSimLineRate(const Port& p, std::int32_t mode) {
    const auto e = effective(p);
    switch (mode) {
        case PixelFrequency:
            return camSimPixelFrequency(p, PixelFrequency) * 1000000.0 /
                   static_cast<double>(e.width + e.lineGap);
        case LineRate:
            return 1.0 /
                   (static_cast<double>(readCount(
                        p, DesignKey::CameraSimulatorPixelFrequencySequenceLengthImageWidth)) *
                    kTick);
        // A line takes width / pixels-per-clock ticks: 1024 pixels at 4 per clock are 256 ticks,
        // about 488281 lines a second.
        case FrameRate:
            return static_cast<double>(pixelsPerClock(p)) / (static_cast<double>(e.width) * kTick);
        default:
            raise(FG_ERROR_UNSUPPORTED_MODE);
    }
}

double camSimFrameRate(const Port& p, std::int32_t mode) {
    const auto e = effective(p);
    const auto frameLines = static_cast<double>(e.height + e.frameGap);
    switch (mode) {
        case PixelFrequency:
            return camSimPixelFrequency(p, PixelFrequency) * 1000000.0 /
                   (static_cast<double>(e.width + e.lineGap) * frameLines);
        case LineRate:
            return camSimLineRate(p, LineRate) / frameLines;
        case FrameRate:
            // The frame gap is 0 in this mode, so a frame is height lines of the counter's ticks
            // each.
            return 1.0 /
                   (static_cast<double>(readCount(
                        p, DesignKey::CameraSimulatorPixelFrequencySequenceLengthImageWidth)) *
                    static_cast<double>(e.height) * kTick);
        default:
            raise(FG_ERROR_UNSUPPORTED_MODE);
    }
}

Limit widthMax(const Port& p) {
    const auto e = effective(p);
    const auto overhead = static_cast<double>(e.lineGap) + static_cast<double>(pixelsPerClock(p));
    const Limit room = widthLimit(p) - e.lineGap;
    // In the rate modes the gap is already 0, so a line of width plus pixels per clock must fit in
    // maxPixelRate / rate pixels: 500e6 / 100000 = 5000 leaves a width of 4996 at 4 per clock.
    if (e.mode == LineRate) {
        return smaller(room, truncated(maxPixelRate(p) / camSimLineRate(p, LineRate) - overhead));
    }
    if (e.mode == FrameRate) {
        return smaller(room, truncated(maxPixelRate(p) / (static_cast<double>(e.height) *
                                                          camSimFrameRate(p, FrameRate)) -
                                       overhead));
    }
    return room;
}

Limit lineGapMax(const Port& p) {
    const auto e = effective(p);
    const Limit room = widthLimit(p) - e.width;
    if (e.mode == LineRate) {
        return smaller(
            room, truncated(maxPixelRate(p) / camSimLineRate(p, LineRate) -
                            static_cast<double>(e.width) - static_cast<double>(pixelsPerClock(p))));
    }
    // Frame-rate mode keeps no line gap, so only 0 is accepted there.
    return e.mode == FrameRate ? Limit{0} : room;
}

Limit heightMax(const Port& p) {
    const auto e = effective(p);
    const Limit room = kFrameLimit - e.frameGap;
    // Only frame-rate mode ties the height to the rate: each line then costs width plus one
    // clock's pixels.
    if (e.mode != FrameRate) {
        return room;
    }
    return smaller(room,
                   truncated(maxPixelRate(p) / (static_cast<double>(e.width + pixelsPerClock(p)) *
                                                camSimFrameRate(p, FrameRate))));
}

Limit frameGapMax(const Port& p) {
    const auto e = effective(p);
    // A height of 1000 lines leaves a gap of up to 64536; the other modes keep no frame gap.
    return e.mode == PixelFrequency ? kFrameLimit - e.height : 0;
}

double lineRateMax(const Port& p) {
    return maxPixelRate(p) / static_cast<double>(effective(p).width + pixelsPerClock(p));
}

double frameRateMax(const Port& p) {
    const auto e = effective(p);
    return maxPixelRate(p) /
           (static_cast<double>(e.width + pixelsPerClock(p)) * static_cast<double>(e.height));
}

void applyCamSimWidth(const Port& p, std::uint32_t width, std::uint32_t lineGap) {
    const auto perClock = static_cast<std::uint64_t>(pixelsPerClock(p));
    // Width and gap are rounded separately, then checked as a 64-bit sum: 1001 and 10 at 4 per
    // clock become 1004 and 12, writing 254 and 251.
    const auto w = toWholeClocks(width, perClock);
    const auto g = toWholeClocks(lineGap, perClock);
    if (w + g > static_cast<std::uint64_t>(widthLimit(p))) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
    // The whole line in clocks, and the clock at which its gap begins.
    p.writeInt(DesignKey::CameraSimulatorSizeImageWidth,
               static_cast<std::int32_t>((w + g) / perClock));
    p.writeInt(DesignKey::CameraSimulatorLineGapNumber, static_cast<std::int32_t>(w / perClock));
    // The rounded values are kept, so getters and limits see 1004, not 1001.
    p.state.simulator.appliedSimWidth = static_cast<std::uint32_t>(w);
    p.state.simulator.appliedSimLineGap = static_cast<std::uint32_t>(g);
}

void applyCamSimHeight(const Port& p, std::uint32_t height, std::uint32_t frameGap) {
    const std::uint64_t lines = std::uint64_t{height} + frameGap;
    if (lines > static_cast<std::uint64_t>(kFrameLimit)) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
    // The whole frame in lines, and the line at which its gap begins.
    p.writeInt(DesignKey::CameraSimulatorSizeImageHeight, static_cast<std::int32_t>(lines));
    p.writeInt(DesignKey::CameraSimulatorFrameGapNumber, static_cast<std::int32_t>(height));
    // Only the gap is kept here; the height reaches effective through the record. A height of 1000
    // lines and a gap of 24 write 1024 and 1000.
    p.state.simulator.appliedSimFrameGap = frameGap;
}

}  // namespace qvex::handlers::simulator
