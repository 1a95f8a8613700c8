// What the geometry setters, the line-scan geometry and the range updaters
// share: a port's region as one snapshot, the pixel-format decoding and the
// rules of the vantage point.
#pragma once

#include <cstdint>

#include "handlers/PortParameters.h"

namespace qvex {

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

inline RegionGeometry regionOf(const PortParameters& r) {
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

}  // namespace qvex
