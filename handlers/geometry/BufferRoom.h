// Inside the geometry family: the rooms and caps that both the setters and
// the range updaters measure a region against.
#pragma once

#include <cstdint>

#include "handlers/geometry/Geometry.h"

namespace qvex::handlers::geometry {

// Bits per pixel of the region's pixel format; 0 for a code the decoding does
// not know (the setters refuse it with -2075).
std::uint32_t bitsPerPixelOf(const RegionGeometry& region);

// The design's link parallelism of the port; raises -2031 when it has none.
std::uint32_t linkPixelParallelism(const Port& p);
std::uint32_t sensorWidthCap(const Port& p, const RegionGeometry& region,
                             std::uint32_t bitsPerPixel);
std::uint32_t sensorHeightCap(const Port& p, const RegionGeometry& region,
                              std::uint32_t bitsPerPixel);
std::uint32_t horizontalRoom(const Port& p, const RegionGeometry& region,
                             std::uint32_t bitsPerPixel);
std::uint32_t verticalRoom(const Port& p, const RegionGeometry& region, std::uint32_t used);

}  // namespace qvex::handlers::geometry
