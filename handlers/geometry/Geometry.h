// The geometry family: sensor geometry, region of interest and pixel format
// of a camera port, for area and line applets. What the other families use
// of it: a port's region as one snapshot, the pixel-format decoding, the
// rules of the vantage point, the buffer and Bayer-phase writes, the
// line-scan height step and the range updaters.
#pragma once

#include <cstdint>

#include "handlers/Port.h"
#include "registry/Status.h"

namespace qvex::handlers {

// The eight geometry values of a port, taken as the unsigned numbers that
// every comparison uses (a negative value counts as a very large one).
struct RegionGeometry {
    std::uint32_t pixelFormat;
    std::uint32_t vantagePoint;
    std::uint32_t sensorWidth;
    std::uint32_t sensorHeight;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t xOffset;
    std::uint32_t yOffset;
};

inline RegionGeometry regionOf(const PortRecord& r) {
    const auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    return {u(r.pixelFormat), u(r.vantagePoint), u(r.sensorWidth), u(r.sensorHeight),
            u(r.width),       u(r.height),       u(r.xOffset),     u(r.yOffset)};
}

// Right vantage points mirror each line, bottom ones the frame.
constexpr bool isRightVantagePoint(std::uint32_t v) {
    return v == 1 || v == 3;
}
constexpr bool isBottomVantagePoint(std::uint32_t v) {
    return v == 2 || v == 3;
}

// What is left of a room once `used` of it is taken; nothing when `used`
// reaches or passes it.
constexpr std::uint32_t roomLeft(std::uint32_t room, std::uint32_t used) {
    return used >= room ? 0u : room - used;
}

struct PixelFormatBits {
    std::uint32_t bitsPerComponent = 0;  // 0: a code the decoding does not know
    bool isRgb = false;                  // three components per pixel

    std::uint32_t bitsPerPixel() const { return isRgb ? bitsPerComponent * 3 : bitsPerComponent; }
};

// Decodes a CoaXPress pixel-format code of the mono, Bayer (up to 14 bits)
// and RGB families.
PixelFormatBits cxpPixelFormatBits(std::uint32_t code);

// The fields of a CoaXPress pixel-format code.
constexpr std::uint32_t pixelFormatFamily(std::uint32_t code) {
    return (code >> 8) & 0xFFu;
}
constexpr std::uint32_t pixelFormatBayerOrderCode(std::uint32_t code) {
    return (code >> 4) & 0xFu;
}
constexpr std::uint32_t pixelFormatDepthCode(std::uint32_t code) {
    return code & 0xFu;
}

// -6000 when offset + size leaves the room of the vantage point.
Status checkRoiExtentX(const Port& p, std::uint32_t vantagePoint, std::uint32_t sensorWidth,
                       std::uint32_t offset, std::uint32_t size);
Status checkRoiExtentY(const Port& p, std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                       std::uint32_t offset, std::uint32_t size);
// The line applets' vertical rule: only a bottom origin bounds the region.
Status checkLineScanExtentY(std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                            std::uint32_t offset, std::uint32_t size);

// The largest extent of one image dimension that the port's DRAM holds while
// the other is `lines`; 0 where the inputs give none.
std::uint32_t computeDramMaxExtent(const Port& p, std::uint32_t lines, std::uint32_t bitsPerPixel);

// Writes the port's buffer geometry; the previous vantage point orders the
// mirror writes. The line form leaves the y-offset to the line trigger.
void applyRoi(const Port& p, const RegionGeometry& region, std::uint32_t previousVantagePoint,
              std::uint32_t bitsPerComponent);
void applyLineScanRoi(const Port& p, const RegionGeometry& region,
                      std::uint32_t previousVantagePoint, std::uint32_t bitsPerComponent);
// The line trigger's image height and offset for an image-trigger mode.
void applyLineScanHeight(const Port& p, std::uint32_t yOffset, std::uint32_t height,
                         std::int32_t imageTriggerMode);
// Start step: the Bayer order a port starts with.
void startGeometry(PortState& state);

// Keeps the Bayer order and writes the phase the region's first pixel has.
void applyBayerPhase(const Port& p, std::int32_t bayerOrder, std::uint32_t vantagePoint);

// The limits of the geometry parameters that the range updaters keep, as a
// set; updateGeometryLimits runs them in this order.
enum GeometryLimit : unsigned {
    SensorWidthMax = 1u << 0,
    SensorHeightMax = 1u << 1,
    WidthMax = 1u << 2,
    HeightMax = 1u << 3,
    XOffsetMax = 1u << 4,
    YOffsetMax = 1u << 5,
    AllGeometryLimits = (1u << 6) - 1,
};

void updateGeometryLimits(const Port& p, unsigned limits) noexcept;
void updateSensorWidthMax(const Port& p) noexcept;
void updateSensorHeightMax(const Port& p) noexcept;
void updateWidthMax(const Port& p) noexcept;
void updateHeightMax(const Port& p) noexcept;
void updateXOffsetMax(const Port& p) noexcept;
void updateYOffsetMax(const Port& p) noexcept;

}  // namespace qvex::handlers
