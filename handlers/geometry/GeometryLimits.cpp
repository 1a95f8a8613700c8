// The range updaters of the geometry parameters: the largest sensor, region
// and offset that the setters would accept now.
#include <cstdint>
#include <utility>

#include "handlers/Limits.h"
#include "handlers/geometry/BufferRoom.h"
#include "handlers/geometry/Geometry.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

// The region's bits per pixel; a format the decoding does not know ends the
// update.
std::uint32_t knownBits(const RegionGeometry& g) {
    // A zero would give a DRAM room of 0 and so a maximum of 0. It is raised as unsupported
    // instead.
    const auto bits = geometry::bitsPerPixelOf(g);
    if (bits == 0) {
        raise(FG_ERROR_UNSUPPORTED_MODE);
    }
    return bits;
}

}  // namespace

// Runs the selected updaters in table order, sensor extents before region extents and offsets. A
// mask of WidthMax | XOffsetMax runs updateWidthMax and then updateXOffsetMax.
void updateGeometryLimits(const Port& p, unsigned limits) noexcept {
    using Updater = void (*)(const Port&) noexcept;
    static constexpr std::pair<GeometryLimit, Updater> kUpdaters[] = {
        {SensorWidthMax, updateSensorWidthMax},
        {SensorHeightMax, updateSensorHeightMax},
        {WidthMax, updateWidthMax},
        {HeightMax, updateHeightMax},
        {XOffsetMax, updateXOffsetMax},
        {YOffsetMax, updateYOffsetMax},
    };
    for (const auto& [limit, update] : kUpdaters) {
        if ((limits & limit) != 0) {
            update(p);
        }
    }
}

void updateSensorWidthMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_SENSORWIDTH), Word::Maximum, [&]() -> Limit {
        const auto g = regionOf(p.record);
        // The same cap the sensor-width setter measures against, so the maximum matches what that
        // setter accepts.
        return geometry::sensorWidthCap(p, g, knownBits(g));
    });
}

void updateSensorHeightMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_SENSORHEIGHT), Word::Maximum, [&]() -> Limit {
        const auto g = regionOf(p.record);
        return geometry::sensorHeightCap(p, g, knownBits(g));
    });
}

void updateWidthMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_WIDTH), Word::Maximum, [&]() -> Limit {
        const auto g = regionOf(p.record);
        // The room the current x-offset leaves: a horizontal room of 4096 and an offset of 1000
        // give 3096. The width quantum is not applied to this maximum.
        return roomLeft(geometry::horizontalRoom(p, g, knownBits(g)), g.xOffset);
    });
}

void updateXOffsetMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_XOFFSET), Word::Maximum, [&]() -> Limit {
        const auto g = regionOf(p.record);
        // The same room with the roles swapped: the stored width is what the offset must leave
        // room for.
        return roomLeft(geometry::horizontalRoom(p, g, knownBits(g)), g.width);
    });
}

void updateHeightMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_HEIGHT), Word::Maximum, [&]() -> Limit {
        const auto g = regionOf(p.record);
        // No bit depth is read. From a bottom origin the sensor height bounds the sum; otherwise
        // the height limit does.
        return geometry::verticalRoom(p, g, g.yOffset);
    });
}

void updateYOffsetMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_YOFFSET), Word::Maximum, [&]() -> Limit {
        const auto g = regionOf(p.record);
        // In line applets from a top origin this is the whole height limit, whatever the height.
        return geometry::verticalRoom(p, g, g.height);
    });
}

}  // namespace qvex::handlers
