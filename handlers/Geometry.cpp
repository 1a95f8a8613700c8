// Sensor geometry, region of interest and pixel format of a camera port.
// Every setter checks its value against the port's other values and the
// buffer's room, keeps it, rewrites the port's whole buffer geometry (and,
// in the Bayer applets, the Bayer phase) and then lets the range updaters
// follow. Sums and products of extents are formed in 64 bits, so that no
// value a configuration load leaves in the record can wrap a check.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/FgQdxWrapperImpl.h"
#include "core/StatusCode.h"
#include "handlers/Contract.h"
#include "handlers/Geometry.h"
#include "handlers/Handlers.h"

namespace qvex {

using applet::DesignKey;

namespace {

// What a re-apply does beside the buffer writes.
enum RegionStep : unsigned {
    // Runs checkRoiExtentX on the stored region before anything is written, so a region that no
    // longer fits the horizontal limits fails instead of being applied.
    CheckX = 1u << 0,
    // Runs the vertical extent check, either the line-scan one or checkRoiExtentY depending on the
    // applet's scan type.
    CheckY = 1u << 1,
    LineHeight = 1u << 2,  // line applets: the line trigger's image height
    BayerPhase = 1u << 3,  // Bayer applets
};

// Indexed by depth code minus one. For example, depth code 3 gives 12 bits per component. Callers
// bound the code to 1..5 before indexing.
constexpr std::uint32_t kDepthBits[] = {8, 10, 12, 14, 16};  // depth codes 1 to 5
// Bayer order of the pixel-format order codes 1 (GR), 2 (RG), 3 (GB), 4 (BG).
constexpr std::int32_t kBayerOrders[] = {3, 2, 0, 1};
// The saturation value of saturatingProduct and of the DRAM word count.
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
// The ceiling that DRAM extents are clamped to and that any buffer register value must not exceed.
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Both checks raise FG_ERROR_VALUE_NOT_ALLOWED. Their arguments are 64 bits wide, so callers can
// pass sums of two 32-bit values without wrapping.
void requireAtLeast(std::uint64_t value, std::uint64_t minimum) {
    if (value < minimum) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
}

void requireAtMost(std::uint64_t value, std::uint64_t limit) {
    if (value > limit) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
}

// Returns kMax64 instead of wrapping when a*b would overflow. A zero b gives 0 without dividing.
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
    // An address width of 64 still shifts (1<<63). Only widths above 64, including a negative
    // design value cast to unsigned, saturate.
    const std::uint64_t words = addressBits == 0   ? 0
                                : addressBits > 64 ? kMax64
                                                   : std::uint64_t{1} << (addressBits - 1);
    // Worked example: address width 28, data width 512, 2 banks gives 2^27 × 512 × 2 = 2^37 bits.
    const std::uint64_t capacity = saturatingProduct(saturatingProduct(words, dataBits), banks);
    // Continuing the example at 8 bits per pixel and 1024 lines: 2^37 / 8 / (1024+512-1) =
    // 11192097 pixels.
    const std::uint64_t extent = capacity / bitsPerPixel / static_cast<std::uint64_t>(divisor);
    // A saturated capacity can still leave a quotient beyond 32 bits, so the result is clamped
    // rather than truncated.
    return static_cast<std::uint32_t>(std::min(extent, kMax32));
}

// Maps the applet's colour mode to the family byte that setPixelFormat requires in a code. Any
// mode outside the switch yields 0.
std::uint32_t pixelFamilyOf(applet::ColourMode colour) {
    switch (colour) {
        case applet::ColourMode::Gray:
            return 1;
        case applet::ColourMode::Bayer:
            return 3;
        case applet::ColourMode::Rgb:
            return 4;
    }
    return 0;
}

// The getters hand back the record's value as stored, after requireOutput has checked the output
// pointer.
void copyCached(std::int32_t value, std::int32_t* out) {
    requireOutput(out);
    *out = value;
}

}  // namespace

// Codes are laid out as family byte, order nibble, depth nibble. For example, 0x0312 is Bayer,
// order 1, depth 2, giving 10 bits. 0x0405 is RGB at 16 bits, giving 48 bits per pixel. Any
// rejection returns bitsPerComponent 0.
PixelFormatBits cxpPixelFormatBits(std::uint32_t code) {
    const auto depth = pixelFormatDepthCode(code);
    const auto order = pixelFormatBayerOrderCode(code);
    // Rejecting depths outside 1..5 here keeps kDepthBits indexed in range for every family.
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

// ---- the operations the setters and updaters share --------------------------

void FgQdxWrapperImpl::checkRoiExtentX(std::uint32_t vantagePoint, std::uint32_t sensorWidth,
                                       std::uint32_t offset, std::uint32_t size) const {
    // From a left origin the buffer's own limit bounds the region; from a
    // right one the line is mirrored over the sensor's width.
    const bool left = vantagePoint == 0 || vantagePoint == 2;
    // The offset is widened before the sum, so offset 0xFFFFFFFF plus size 2 exceeds the limit
    // instead of wrapping to 1.
    requireAtMost(std::uint64_t{offset} + size,
                  left ? description_.geometry.roiLimit : sensorWidth);
}

// A bottom origin mirrors the whole frame, so the region must fit the sensor height. Otherwise the
// buffer's height limit bounds it.
void FgQdxWrapperImpl::checkRoiExtentY(std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                                       std::uint32_t offset, std::uint32_t size) const {
    requireAtMost(std::uint64_t{offset} + size, isBottomVantagePoint(vantagePoint)
                                                    ? sensorHeight
                                                    : description_.geometry.heightLimit);
}

// Reads the port's RAM address and data widths from the design. `lines` is the other extent
// (sensor height for widths, sensor width for heights). Design values are cast to unsigned as
// read.
std::uint32_t FgQdxWrapperImpl::computeDramMaxExtent(std::uint32_t port, std::uint32_t lines,
                                                     std::uint32_t bitsPerPixel) {
    std::int32_t addressBits = 0;
    std::int32_t dataBits = 0;
    readDesign(DesignKey::Buffer0DramDramA0RamAddressWidth, port, &addressBits);
    readDesign(DesignKey::Buffer0DramDramA0RamDataWidth, port, &dataBits);
    return dramExtent(static_cast<std::uint32_t>(addressBits), static_cast<std::uint32_t>(dataBits),
                      description_.geometry.dramBanks, lines, bitsPerPixel);
}

// Rewrites every buffer register of the port from one region snapshot. Each value is checked
// against 32 bits before its own write, so a value that does not fit stops the sequence at that
// register.
void FgQdxWrapperImpl::writeBufferGeometry(std::uint32_t port, const RegionGeometry& region,
                                           std::uint32_t previousVantagePoint,
                                           std::uint32_t bitsPerComponent, bool withYOffset) {
    const auto v = region.vantagePoint;
    const auto write = [&](DesignKey key, std::uint64_t value) {
        requireAtMost(value, kMax32);
        const auto word = static_cast<std::int32_t>(value);
        writeDesign(key, port, &word);
    };
    // A right origin mirrors each line over the full sensor width. A left one only needs the line
    // up to the region's right edge, formed in 64 bits.
    write(DesignKey::Buffer0SensorWidth, isRightVantagePoint(v)
                                             ? region.sensorWidth
                                             : std::uint64_t{region.xOffset} + region.width);
    // Without a bottom origin the buffer holds a single line, because no frame has to be stored
    // for vertical mirroring.
    const auto sensorHeight = isBottomVantagePoint(v) ? region.sensorHeight : 1u;
    const auto mirrors = [&] {
        write(DesignKey::Buffer0XMirror, isRightVantagePoint(v) ? 1u : 0u);
        write(DesignKey::Buffer0YMirror, isBottomVantagePoint(v) ? 1u : 0u);
    };
    // The frame height is in place before vertical mirroring starts, and
    // mirroring stops before the height falls to one line.
    if (previousVantagePoint == 0 || previousVantagePoint == 1) {
        write(DesignKey::Buffer0SensorHeight, sensorHeight);
        mirrors();
    } else {
        mirrors();
        write(DesignKey::Buffer0SensorHeight, sensorHeight);
    }
    // The format register takes bits per component, not bits per pixel.
    write(DesignKey::Buffer0PixelFormat, bitsPerComponent);
    write(DesignKey::Buffer0XLength, region.width);
    write(DesignKey::Buffer0XOffset, region.xOffset);
    write(DesignKey::Buffer0YLength, region.height);
    // applyRoi always passes true.
    if (withYOffset) {
        write(DesignKey::Buffer0YOffset, region.yOffset);
    }
}

void FgQdxWrapperImpl::applyRoi(std::uint32_t port, const RegionGeometry& region,
                                std::uint32_t previousVantagePoint,
                                std::uint32_t bitsPerComponent) {
    writeBufferGeometry(port, region, previousVantagePoint, bitsPerComponent, true);
}

// Stores the order in the record before reading the snapshot, so later re-applies use it.
void FgQdxWrapperImpl::applyBayerPhase(std::uint32_t port, std::int32_t bayerOrder,
                                       std::uint32_t vantagePoint) {
    auto& r = record(port);
    r.bayerOrder = bayerOrder;
    const auto g = regionOf(r);
    const bool right = isRightVantagePoint(vantagePoint);
    const bool bottom = isBottomVantagePoint(vantagePoint);
    // Parities of the first column and line the buffer delivers, counted on
    // the sensor; a wrapped difference keeps its parity.
    const std::uint32_t px = (right ? g.sensorWidth - g.width - g.xOffset : g.xOffset) & 1u;
    const std::uint32_t py = (bottom ? g.sensorHeight - g.height - g.yOffset : g.yOffset) & 1u;
    // Each mirror flips one bit of the 2×2 phase, and each odd start column or line flips it
    // again. Masking with 3 keeps the result a phase code.
    const auto phase =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(bayerOrder) ^ (right ? 1u : 0u) ^
                                   (bottom ? 2u : 0u) ^ px ^ (py << 1)) &
                                  3u);
    // The same phase goes to both Bayer design keys of the port.
    writeDesign(DesignKey::BayerWhiteBayerInit, port, &phase);
    writeDesign(DesignKey::BayerBayerBayerInit, port, &phase);
}

// Raises FG_ERROR_UNSUPPORTED_MODE for a code the decoder rejects. RGB formats count three
// components, so 8-bit RGB gives 24.
std::uint32_t FgQdxWrapperImpl::knownBitsPerPixel(const RegionGeometry& region) {
    const auto pixel = cxpPixelFormatBits(region.pixelFormat);
    if (pixel.bitsPerComponent == 0) {
        raise(FG_ERROR_UNSUPPORTED_MODE);
    }
    return pixel.bitsPerPixel();
}

// Raises FG_ERROR_RUNTIME_UNAVAILABLE when the design reports zero or a negative parallelism.
// sensorWidthCap later divides by this value.
std::uint32_t FgQdxWrapperImpl::linkPixelParallelism(std::uint32_t port) {
    std::int32_t parallelism = 0;
    readDesign(DesignKey::Buffer0LinkPixelSpaceParallelism, port, &parallelism);
    // No sensor width can be rounded to a parallelism the design does not have.
    if (parallelism <= 0) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    return static_cast<std::uint32_t>(parallelism);
}

// From a bottom origin the whole frame passes through the DRAM before it is
// mirrored, so the DRAM bounds the sensor; the design reads run for every
// vantage point, so that their failure does not depend on it.
std::uint32_t FgQdxWrapperImpl::sensorWidthCap(std::uint32_t port, const RegionGeometry& region,
                                               std::uint32_t bitsPerPixel) {
    const auto parallelism = linkPixelParallelism(port);
    // Rounds the DRAM extent down to whole parallelism groups. For example, 1003 with parallelism
    // 8 gives 1000.
    const auto dram =
        computeDramMaxExtent(port, region.sensorHeight, bitsPerPixel) / parallelism * parallelism;
    const auto& limits = description_.geometry;
    const auto cap =
        isRightVantagePoint(region.vantagePoint) ? limits.rightSensorWidthCap : limits.roiLimit;
    // Only a bottom origin lets the DRAM lower the cap. Otherwise the vantage point's own cap
    // applies.
    return isBottomVantagePoint(region.vantagePoint) ? std::min(dram, cap) : cap;
}

std::uint32_t FgQdxWrapperImpl::sensorHeightCap(std::uint32_t port, const RegionGeometry& region,
                                                std::uint32_t bitsPerPixel) {
    const auto limit = description_.geometry.heightLimit;
    // The DRAM extent is computed for every origin and bounded by the height limit. Only a bottom
    // origin uses it.
    const auto dram = std::min(computeDramMaxExtent(port, region.sensorWidth, bitsPerPixel), limit);
    return isBottomVantagePoint(region.vantagePoint) ? dram : limit;
}

// Returns the width available for offset plus width. A right origin is bounded by the sensor
// width, which sensorWidthCap already bounded.
std::uint32_t FgQdxWrapperImpl::horizontalRoom(std::uint32_t port, const RegionGeometry& region,
                                               std::uint32_t bitsPerPixel) {
    const auto roiLimit = description_.geometry.roiLimit;
    auto room = roiLimit;
    // The DRAM is read only for a bottom origin, and the result never exceeds roiLimit.
    if (isBottomVantagePoint(region.vantagePoint)) {
        room = computeDramMaxExtent(port, region.sensorHeight, bitsPerPixel);
    }
    return isRightVantagePoint(region.vantagePoint) ? region.sensorWidth : std::min(room, roiLimit);
}

std::uint32_t FgQdxWrapperImpl::verticalRoom(const RegionGeometry& region,
                                             std::uint32_t used) const {
    const auto limit = description_.geometry.heightLimit;
    // A bottom origin cuts the region out of a stored frame of the sensor's height.
    if (isBottomVantagePoint(region.vantagePoint)) {
        return roomLeft(region.sensorHeight, used);
    }
    // Line-scan images from a top origin are not cut from a frame: their
    // height and offset each reach the limit on their own.
    if (description_.scan == applet::ScanType::Line) {
        return limit;
    }
    // Area-scan images from a top origin share the height limit between offset and height.
    return roomLeft(limit, used);
}

// ---- setters -------------------------------------------------------------------

void FgQdxWrapperImpl::applyRegion(std::uint32_t port, std::uint32_t previousVantagePoint,
                                   unsigned steps) {
    // One snapshot of the record serves the checks and every write that follows, so all of them
    // see the same values.
    const auto& r = record(port);
    const auto g = regionOf(r);
    const bool line = description_.scan == applet::ScanType::Line;
    if ((steps & CheckX) != 0) {
        checkRoiExtentX(g.vantagePoint, g.sensorWidth, g.xOffset, g.width);
    }
    if ((steps & CheckY) != 0) {
        if (line) {
            checkLineScanExtentY(g.vantagePoint, g.sensorHeight, g.yOffset, g.height);
        } else {
            checkRoiExtentY(g.vantagePoint, g.sensorHeight, g.yOffset, g.height);
        }
    }
    // An unknown code gives 0 bits here. Setters that re-apply run knownBitsPerPixel first.
    const auto bits = cxpPixelFormatBits(g.pixelFormat).bitsPerComponent;
    if (line) {
        applyLineScanRoi(port, g, previousVantagePoint, bits);
        // Only the height and y-offset setters pass LineHeight, so the trigger's image height
        // follows their values.
        if ((steps & LineHeight) != 0) {
            applyLineScanHeight(port, g.yOffset, g.height, r.imgTriggerMode);
        }
    } else {
        applyRoi(port, g, previousVantagePoint, bits);
    }
    // The step is ignored in non-Bayer applets, so setters can always pass it.
    if ((steps & BayerPhase) != 0 && description_.colour == applet::ColourMode::Bayer) {
        applyBayerPhase(port, r.bayerOrder, g.vantagePoint);
    }
}

// The shared path for the seven region setters: `validate` checks the new value, and the apply
// re-runs applyRegion with the setter's checks. The range updaters in `limits` then run only when
// runSetter reports success.
template <typename Validate>
void FgQdxWrapperImpl::setRegionValue(std::uint32_t port, std::int32_t PortParameters::*field,
                                      std::int32_t value, bool throwOnError, Validate&& validate,
                                      unsigned steps, unsigned limits) {
    auto& r = record(port);
    // Only the vantage-point setter changes it: for every other setter this
    // is the current one.
    const auto previousVantagePoint = static_cast<std::uint32_t>(r.vantagePoint);
    // BayerPhase is always added because any change of origin, size or offset can change the
    // parity of the first delivered pixel.
    if (runSetter(r.*field, value, throwOnError, std::forward<Validate>(validate),
                  [&] { applyRegion(port, previousVantagePoint, steps | BayerPhase); })) {
        updateGeometryLimits(port, limits);
    }
}

// Changing the format changes bits per pixel, and so every DRAM-bounded extent. That is why all
// limits are recomputed afterwards.
void FgQdxWrapperImpl::setPixelFormat(std::uint32_t port, std::int32_t value, bool throwOnError) {
    auto& r = record(port);
    const auto code = static_cast<std::uint32_t>(value);
    const auto validate = [&] {
        requireTableValue(
            applet::valueTable(applet::ValueTableId::PixelFormat, static_cast<std::int32_t>(port)),
            value);
    };
    const auto apply = [&] {
        const auto depth = pixelFormatDepthCode(code);
        // The code's family must match the applet's colour mode. For example, an RGB code in a
        // gray applet raises FG_ERROR_UNSUPPORTED_MODE before anything is written.
        if (pixelFormatFamily(code) != pixelFamilyOf(description_.colour) || depth < 1 ||
            depth > 5) {
            raise(FG_ERROR_UNSUPPORTED_MODE);
        }
        const auto bits = static_cast<std::int32_t>(kDepthBits[depth - 1]);
        writeDesign(DesignKey::Buffer0PixelFormat, port, &bits);
        const auto vantagePoint = static_cast<std::uint32_t>(r.vantagePoint);
        // The phase is applied here directly from the new code's order, which is why the
        // applyRegion call that follows passes no BayerPhase step.
        if (description_.colour == applet::ColourMode::Bayer) {
            const auto order = pixelFormatBayerOrderCode(code);
            if (order < 1 || order > 4) {
                raise(FG_ERROR_UNSUPPORTED_MODE);
            }
            applyBayerPhase(port, kBayerOrders[order - 1], vantagePoint);
        }
        // Steps 0 means no extent checks: the format does not move the region, but the whole
        // buffer geometry is rewritten with the new bits.
        applyRegion(port, vantagePoint, 0);
    };
    if (runSetter(r.pixelFormat, value, throwOnError, validate, apply)) {
        updateGeometryLimits(port, AllGeometryLimits);
    }
}

// Both extent checks run because a new origin swaps which limits the existing region is measured
// against.
void FgQdxWrapperImpl::setVantagePoint(std::uint32_t port, std::int32_t value, bool throwOnError) {
    setRegionValue(
        port, &PortParameters::vantagePoint, value, throwOnError,
        [&] {
            requireTableValue(applet::valueTable(applet::ValueTableId::VantagePoint,
                                                 static_cast<std::int32_t>(port)),
                              value);
            // Running this in validation makes an unknown format fail before the new origin is
            // applied.
            knownBitsPerPixel(regionOf(record(port)));  // as every re-apply needs
        },
        CheckX | CheckY, AllGeometryLimits);
}

// Below minWidth, or above what the vantage point and, for a bottom origin, the DRAM allow, raises
// FG_ERROR_VALUE_NOT_ALLOWED.
void FgQdxWrapperImpl::setSensorWidth(std::uint32_t port, std::int32_t value, bool throwOnError) {
    const auto width = static_cast<std::uint32_t>(value);
    setRegionValue(
        port, &PortParameters::sensorWidth, value, throwOnError,
        [&] {
            requireAtLeast(width, description_.geometry.minWidth);
            const auto g = regionOf(record(port));
            requireAtMost(width, sensorWidthCap(port, g, knownBitsPerPixel(g)));
        },
        CheckX, SensorHeightMax | WidthMax | HeightMax | XOffsetMax | YOffsetMax);
}

// Mirrors setSensorWidth: the DRAM is measured with the current sensor width as the other extent.
void FgQdxWrapperImpl::setSensorHeight(std::uint32_t port, std::int32_t value, bool throwOnError) {
    const auto height = static_cast<std::uint32_t>(value);
    setRegionValue(
        port, &PortParameters::sensorHeight, value, throwOnError,
        [&] {
            requireAtLeast(height, description_.geometry.minHeight);
            const auto g = regionOf(record(port));
            requireAtMost(height, sensorHeightCap(port, g, knownBitsPerPixel(g)));
        },
        CheckY, SensorWidthMax | WidthMax | HeightMax | XOffsetMax | YOffsetMax);
}

// For example, with room 4096 and x offset 1000, a width up to 3096 passes the room check. A width
// of 3090 then fails a quantum of 8 with FG_ERROR_WIDTH_QUANTUM.
void FgQdxWrapperImpl::requireHorizontalRoom(std::uint32_t port, std::uint32_t value,
                                             std::uint32_t RegionGeometry::*other) {
    const auto g = regionOf(record(port));
    requireAtMost(value, roomLeft(horizontalRoom(port, g, knownBitsPerPixel(g)), g.*other));
    // The quantum applies to both the width and the x offset, since both go through this check.
    if (value % description_.geometry.widthQuantum != 0) {
        raise(FG_ERROR_WIDTH_QUANTUM);
    }
}

void FgQdxWrapperImpl::requireVerticalRoom(std::uint32_t port, std::uint32_t value,
                                           std::uint32_t RegionGeometry::*other) {
    const auto g = regionOf(record(port));
    knownBitsPerPixel(g);  // the buffer is rewritten with the format's bits
    // For example, with area scan, a top origin, height limit 2048 and y offset 48, heights up to
    // 2000 pass.
    requireAtMost(value, verticalRoom(g, g.*other));
}

// Width and x offset each reserve room against the other, so their sum stays within
// horizontalRoom.
void FgQdxWrapperImpl::setWidth(std::uint32_t port, std::int32_t value, bool throwOnError) {
    const auto width = static_cast<std::uint32_t>(value);
    setRegionValue(
        port, &PortParameters::width, value, throwOnError,
        [&] {
            requireAtLeast(width, description_.geometry.minWidth);
            requireHorizontalRoom(port, width, &RegionGeometry::xOffset);
        },
        CheckX, SensorWidthMax | SensorHeightMax | HeightMax | XOffsetMax | YOffsetMax);
}

// The x offset has no minimum; its only bounds are the room left by the width and the quantum.
void FgQdxWrapperImpl::setXOffset(std::uint32_t port, std::int32_t value, bool throwOnError) {
    setRegionValue(
        port, &PortParameters::xOffset, value, throwOnError,
        [&] {
            requireHorizontalRoom(port, static_cast<std::uint32_t>(value), &RegionGeometry::width);
        },
        CheckX, SensorWidthMax | SensorHeightMax | WidthMax);
}

// LineHeight makes line applets re-apply the trigger's image height with the new value.
void FgQdxWrapperImpl::setHeight(std::uint32_t port, std::int32_t value, bool throwOnError) {
    const auto height = static_cast<std::uint32_t>(value);
    setRegionValue(
        port, &PortParameters::height, value, throwOnError,
        [&] {
            requireAtLeast(height, description_.geometry.minHeight);
            requireVerticalRoom(port, height, &RegionGeometry::yOffset);
        },
        CheckY | LineHeight, WidthMax | XOffsetMax | YOffsetMax);
}

// Like setHeight, but the y offset is bounded by the room left after the height, with no minimum.
void FgQdxWrapperImpl::setYOffset(std::uint32_t port, std::int32_t value, bool throwOnError) {
    setRegionValue(
        port, &PortParameters::yOffset, value, throwOnError,
        [&] {
            requireVerticalRoom(port, static_cast<std::uint32_t>(value), &RegionGeometry::height);
        },
        CheckY | LineHeight, SensorHeightMax | HeightMax);
}

// ---- getters: the cached values --------------------------------------------------

void FgQdxWrapperImpl::getPixelFormat(std::uint32_t port, std::int32_t* out) {
    // No getter reads the design: each returns the value the last successful or loaded setting
    // left in the record, signed as stored.
    copyCached(record(port).pixelFormat, out);
}

void FgQdxWrapperImpl::getVantagePoint(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).vantagePoint, out);
}

void FgQdxWrapperImpl::getSensorWidth(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).sensorWidth, out);
}

void FgQdxWrapperImpl::getSensorHeight(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).sensorHeight, out);
}

void FgQdxWrapperImpl::getWidth(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).width, out);
}

void FgQdxWrapperImpl::getHeight(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).height, out);
}

void FgQdxWrapperImpl::getXOffset(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).xOffset, out);
}

void FgQdxWrapperImpl::getYOffset(std::uint32_t port, std::int32_t* out) {
    copyCached(record(port).yOffset, out);
}

// Every geometry parameter binds the 32-bit setter and getter forms and leaves the array forms
// empty.
const handlers::HandlerBinding handlers::PixelFormat{&FgQdxWrapperImpl::setPixelFormat,
                                                     &FgQdxWrapperImpl::getPixelFormat};
const handlers::HandlerBinding handlers::VantagePoint{&FgQdxWrapperImpl::setVantagePoint,
                                                      &FgQdxWrapperImpl::getVantagePoint};
const handlers::HandlerBinding handlers::SensorWidth{&FgQdxWrapperImpl::setSensorWidth,
                                                     &FgQdxWrapperImpl::getSensorWidth};
const handlers::HandlerBinding handlers::SensorHeight{&FgQdxWrapperImpl::setSensorHeight,
                                                      &FgQdxWrapperImpl::getSensorHeight};
const handlers::HandlerBinding handlers::Width{&FgQdxWrapperImpl::setWidth,
                                               &FgQdxWrapperImpl::getWidth};
const handlers::HandlerBinding handlers::Height{&FgQdxWrapperImpl::setHeight,
                                                &FgQdxWrapperImpl::getHeight};
const handlers::HandlerBinding handlers::XOffset{&FgQdxWrapperImpl::setXOffset,
                                                 &FgQdxWrapperImpl::getXOffset};
const handlers::HandlerBinding handlers::YOffset{&FgQdxWrapperImpl::setYOffset,
                                                 &FgQdxWrapperImpl::getYOffset};

}  // namespace qvex
