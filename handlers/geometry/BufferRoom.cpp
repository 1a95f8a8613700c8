// The rooms a region must fit: the buffer's own limits, the sensor from a
// mirrored origin, and the DRAM where a whole frame passes through it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "handlers/geometry/BufferRoom.h"
#include "registry/Status.h"

namespace qvex::handlers {

using applet::DesignKey;

namespace {

constexpr std::uint32_t kDepthBits[] = {8, 10, 12, 14, 16};  // depth codes 1 to 5
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > kMax64 / b ? kMax64 : a * b;
}

// Half the words of a bank (the other half holds the frame being read out),
// times the word width and the banks, per pixel and per line of the other
// extent. A design whose widths overflow 64 bits still fits every frame.
std::uint32_t dramExtent(std::uint32_t addressBits, std::uint32_t dataBits, std::uint32_t banks,
                         std::uint32_t lines, std::uint32_t bitsPerPixel) {
    // An unknown pixel format or a design without data width leaves nothing to
    // divide by: then no extent fits.
    const std::int64_t divisor = std::int64_t{lines} + std::int64_t{dataBits} - 1;
    if (bitsPerPixel == 0 || divisor <= 0) {
        return 0;
    }
    const std::uint64_t words = addressBits == 0   ? 0
                                : addressBits > 64 ? kMax64
                                                   : std::uint64_t{1} << (addressBits - 1);
    const std::uint64_t capacity = saturatingProduct(saturatingProduct(words, dataBits), banks);
    const std::uint64_t extent = capacity / bitsPerPixel / static_cast<std::uint64_t>(divisor);
    return static_cast<std::uint32_t>(std::min(extent, kMax32));
}

}  // namespace

PixelFormatBits cxpPixelFormatBits(std::uint32_t code) {
    const auto depth = pixelFormatDepthCode(code);
    const auto order = pixelFormatBayerOrderCode(code);
    if (code > 0xFFFFu || depth < 1 || depth > 5) {
        return {};
    }
    const auto bits = kDepthBits[depth - 1];
    switch (pixelFormatFamily(code)) {
        case 1:
            return order == 0 ? PixelFormatBits{bits, false} : PixelFormatBits{};
        case 3:  // no 16-bit Bayer
            return order >= 1 && order <= 4 && depth <= 4 ? PixelFormatBits{bits, false}
                                                          : PixelFormatBits{};
        case 4:
            return order == 0 ? PixelFormatBits{bits, true} : PixelFormatBits{};
        default:
            return {};
    }
}

std::uint32_t computeDramMaxExtent(const Port& p, std::uint32_t lines, std::uint32_t bitsPerPixel) {
    const std::int32_t addressBits = p.readInt(DesignKey::Buffer0DramDramA0RamAddressWidth);
    const std::int32_t dataBits = p.readInt(DesignKey::Buffer0DramDramA0RamDataWidth);
    return dramExtent(static_cast<std::uint32_t>(addressBits), static_cast<std::uint32_t>(dataBits),
                      p.description().geometry.dramBanks, lines, bitsPerPixel);
}

namespace geometry {

std::uint32_t bitsPerPixelOf(const RegionGeometry& region) {
    return cxpPixelFormatBits(region.pixelFormat).bitsPerPixel();
}

std::uint32_t linkPixelParallelism(const Port& p) {
    const std::int32_t parallelism = p.readInt(DesignKey::Buffer0LinkPixelSpaceParallelism);
    // No sensor width can be rounded to a parallelism the design does not have.
    if (parallelism <= 0) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    return static_cast<std::uint32_t>(parallelism);
}

// From a bottom origin the whole frame passes through the DRAM before it is
// mirrored, so the DRAM bounds the sensor; the design reads run for every
// vantage point, so that their failure does not depend on it.
std::uint32_t sensorWidthCap(const Port& p, const RegionGeometry& region,
                             std::uint32_t bitsPerPixel) {
    const auto parallelism = linkPixelParallelism(p);
    const auto dram =
        computeDramMaxExtent(p, region.sensorHeight, bitsPerPixel) / parallelism * parallelism;
    const auto& limits = p.description().geometry;
    const auto cap =
        isRightVantagePoint(region.vantagePoint) ? limits.rightSensorWidthCap : limits.roiLimit;
    return isBottomVantagePoint(region.vantagePoint) ? std::min(dram, cap) : cap;
}

std::uint32_t sensorHeightCap(const Port& p, const RegionGeometry& region,
                              std::uint32_t bitsPerPixel) {
    const auto limit = p.description().geometry.heightLimit;
    const auto dram = std::min(computeDramMaxExtent(p, region.sensorWidth, bitsPerPixel), limit);
    return isBottomVantagePoint(region.vantagePoint) ? dram : limit;
}

std::uint32_t horizontalRoom(const Port& p, const RegionGeometry& region,
                             std::uint32_t bitsPerPixel) {
    const auto roiLimit = p.description().geometry.roiLimit;
    auto room = roiLimit;
    if (isBottomVantagePoint(region.vantagePoint)) {
        room = computeDramMaxExtent(p, region.sensorHeight, bitsPerPixel);
    }
    return isRightVantagePoint(region.vantagePoint) ? region.sensorWidth : std::min(room, roiLimit);
}

std::uint32_t verticalRoom(const Port& p, const RegionGeometry& region, std::uint32_t used) {
    const auto limit = p.description().geometry.heightLimit;
    if (isBottomVantagePoint(region.vantagePoint)) {
        return roomLeft(region.sensorHeight, used);
    }
    // Line-scan images from a top origin are not cut from a frame: their
    // height and offset each reach the limit on their own.
    if (p.description().scan == applet::ScanType::Line) {
        return limit;
    }
    return roomLeft(limit, used);
}

}  // namespace geometry
}  // namespace qvex::handlers
