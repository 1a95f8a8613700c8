// Sensor geometry, region of interest and pixel format of a camera port.
// Every setter checks its value against the port's other values and the
// buffer's room, keeps it, rewrites the port's whole buffer geometry (and,
// in the Bayer applets, the Bayer phase) and then lets the range updaters
// follow. Sums and products of extents are formed in 64 bits, so that no
// value a configuration load leaves in the record can wrap a check.
#include <cstdint>
#include <limits>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/geometry/BufferRoom.h"
#include "handlers/geometry/Geometry.h"

namespace qvex::handlers {

using applet::DesignKey;
using geometry::bitsPerPixelOf;

namespace {

// What a re-apply does beside the buffer writes.
enum RegionStep : unsigned {
    // Set when the horizontal extent rule is rechecked on the stored region after the value is
    // kept. The recheck applies the vantage point's own bound on offset plus width, which a
    // setter's room test alone does not cover.
    CheckX = 1u << 0,
    CheckY = 1u << 1,
    LineHeight = 1u << 2,  // line applets: the line trigger's image height
    BayerPhase = 1u << 3,  // Bayer applets
};

// Indexed by depth code minus one: code 1 gives 8 bits and code 5 gives 16. Each use first checks
// that the code lies in 1 to 5.
constexpr std::uint32_t kDepthBits[] = {8, 10, 12, 14, 16};  // depth codes 1 to 5
// Bayer order of the pixel-format order codes 1 (GR), 2 (RG), 3 (GB), 4 (BG).
constexpr std::int32_t kBayerOrders[] = {3, 2, 0, 1};
// Each buffer value is checked against this before it is written. A 64-bit sum such as x-offset
// plus width therefore raises rather than being cut down to 32 bits.
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Both comparators take 64-bit values, so callers can pass a sum of two 32-bit extents without
// wrapping. A value equal to the bound passes, and either comparator returns 0 when the value is
// allowed.
Status atLeast(std::uint64_t value, std::uint64_t minimum) {
    return value < minimum ? FG_ERROR_VALUE_NOT_ALLOWED : 0;
}

Status atMost(std::uint64_t value, std::uint64_t limit) {
    return value > limit ? FG_ERROR_VALUE_NOT_ALLOWED : 0;
}

// The pixel-format family a code must have in this applet's colour mode: 1 mono, 3 Bayer, 4 RGB.
// Any other mode gives 0, a family that cxpPixelFormatBits decodes to no bits.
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

bool isLineApplet(const Port& p) {
    return p.description().scan == applet::ScanType::Line;
}

// Re-applies the region as the record holds it when this runs. The requested extent checks raise
// before anything is written. Then come the buffer geometry (without the y-offset in line
// applets), the line trigger's height if asked, and in Bayer applets the phase.
void applyRegion(const Port& p, std::uint32_t previousVantagePoint, unsigned steps) {
    const auto& r = p.record;
    const auto g = regionOf(r);
    const bool line = isLineApplet(p);
    if ((steps & CheckX) != 0) {
        raiseIfFailed(checkRoiExtentX(p, g.vantagePoint, g.sensorWidth, g.xOffset, g.width));
    }
    if ((steps & CheckY) != 0) {
        // Line applets follow the line rule, where only a bottom origin bounds offset plus height.
        // Area applets always have a vertical bound.
        raiseIfFailed(
            line ? checkLineScanExtentY(g.vantagePoint, g.sensorHeight, g.yOffset, g.height)
                 : checkRoiExtentY(p, g.vantagePoint, g.sensorHeight, g.yOffset, g.height));
    }
    // The buffer takes bits per component, not per pixel, so an RGB code with depth code 3 writes
    // 12, the same as a mono one. A code the decoding does not know gives 0.
    const auto bits = cxpPixelFormatBits(g.pixelFormat).bitsPerComponent;
    if (line) {
        applyLineScanRoi(p, g, previousVantagePoint, bits);
        if ((steps & LineHeight) != 0) {
            applyLineScanHeight(p, g.yOffset, g.height, r.imgTriggerMode);
        }
    } else {
        applyRoi(p, g, previousVantagePoint, bits);
    }
    // The phase is computed from the order kept in the port state, so a geometry change keeps the
    // order the pixel format last set.
    if ((steps & BayerPhase) != 0 && p.description().colour == applet::ColourMode::Bayer) {
        applyBayerPhase(p, p.state.bayerOrder, g.vantagePoint);
    }
}

// The common path of the six region setters. The validator measures the new value against the
// record, and runSetter gets the re-apply and the limit update as its two steps. BayerPhase is
// always added, so any change of offset, extent or origin rewrites the phase.
template <typename Validate>
Status setRegionValue(Port& p, std::int32_t PortRecord::*field, std::int32_t value,
                      bool throwOnError, Validate&& validate, unsigned steps, unsigned limits) {
    // Only the vantage-point setter changes it: for every other setter this
    // is the current one.
    const auto previousVantagePoint = static_cast<std::uint32_t>(p.record.vantagePoint);
    // The vantage point is read before runSetter is called, so the vantage-point setter hands the
    // old origin to the mirror-write ordering.
    return runSetter(
        p.record.*field, value, throwOnError, validate,
        [&] { applyRegion(p, previousVantagePoint, steps | BayerPhase); },
        [&] { updateGeometryLimits(p, limits); });
}

// A width or x-offset must fit the room the other of the pair leaves, on the
// quantum; a height or y-offset likewise.
Status horizontalRoomFor(const Port& p, std::uint32_t value, std::uint32_t RegionGeometry::*other) {
    // Example from a top-left origin with an ROI limit of 4096 and an x-offset of 1000: a width up
    // to 3096 fits the room. With a quantum of 16, 3088 also passes the quantum, while 3096 fails
    // it (3096 % 16 = 8).
    const auto g = regionOf(p.record);
    const auto bits = bitsPerPixelOf(g);
    // With no known bit depth the DRAM room cannot be measured. The value is refused as an
    // unsupported mode rather than as out of range.
    if (bits == 0) {
        return FG_ERROR_UNSUPPORTED_MODE;
    }
    if (const Status s = atMost(value, roomLeft(geometry::horizontalRoom(p, g, bits), g.*other))) {
        return s;
    }
    // The same quantum applies when the x-offset is the value being checked.
    return value % p.description().geometry.widthQuantum != 0 ? FG_ERROR_WIDTH_QUANTUM : 0;
}

// There is no quantum vertically. Example from a bottom origin with a sensor height of 1000 and a
// y-offset of 200: a height up to 800 passes.
Status verticalRoomFor(const Port& p, std::uint32_t value, std::uint32_t RegionGeometry::*other) {
    const auto g = regionOf(p.record);
    if (bitsPerPixelOf(g) == 0) {  // the buffer is rewritten with the format's bits
        return FG_ERROR_UNSUPPORTED_MODE;
    }
    return atMost(value, geometry::verticalRoom(p, g, g.*other));
}

// ---- setters -------------------------------------------------------------------

Status setPixelFormat(Port& p, std::int32_t value, bool throwOnError) {
    // Decoded as unsigned, so a negative value yields field codes that fail the range tests below.
    const auto code = static_cast<std::uint32_t>(value);
    const auto validate = [&] {
        return checkPortTable(p, applet::ValueTableId::PixelFormat, value);
    };
    // Nothing is written until the family matches the colour mode and the depth code lies in 1 to
    // 5. A mismatch raises as unsupported.
    const auto apply = [&] {
        const auto depth = pixelFormatDepthCode(code);
        if (pixelFormatFamily(code) != pixelFamilyOf(p.description().colour) || depth < 1 ||
            depth > 5) {
            raise(FG_ERROR_UNSUPPORTED_MODE);
        }
        // Example: depth code 2 writes 10 whatever the family.
        p.writeInt(DesignKey::Buffer0PixelFormat, static_cast<std::int32_t>(kDepthBits[depth - 1]));
        // This setter does not change the vantage point, so the current one also serves as the
        // previous one.
        const auto vantagePoint = static_cast<std::uint32_t>(p.record.vantagePoint);
        if (p.description().colour == applet::ColourMode::Bayer) {
            const auto order = pixelFormatBayerOrderCode(code);
            if (order < 1 || order > 4) {
                raise(FG_ERROR_UNSUPPORTED_MODE);
            }
            // The code's order 1 to 4 is mapped through kBayerOrders; order code 1 stores Bayer
            // order 3. applyBayerPhase keeps that order for later re-applies.
            applyBayerPhase(p, kBayerOrders[order - 1], vantagePoint);
        }
        // Steps 0 means no extent checks, because the extents are unchanged. It also means no
        // second phase write, because the phase was just written with the new order.
        applyRegion(p, vantagePoint, 0);
    };
    // The bit depth feeds the DRAM room of both dimensions, so every limit is refreshed.
    return runSetter(p.record.pixelFormat, value, throwOnError, validate, apply,
                     [&] { updateGeometryLimits(p, AllGeometryLimits); });
}

// From a right origin offset plus width is bounded by the sensor width instead of the ROI limit.
// From a bottom origin offset plus height is bounded by the sensor height. So both extents are
// rechecked when the origin changes.
Status setVantagePoint(Port& p, std::int32_t value, bool throwOnError) {
    return setRegionValue(
        p, &PortRecord::vantagePoint, value, throwOnError,
        [&]() -> Status {
            if (const Status s = checkPortTable(p, applet::ValueTableId::VantagePoint, value)) {
                return s;
            }
            // as every re-apply needs
            return bitsPerPixelOf(regionOf(p.record)) == 0 ? FG_ERROR_UNSUPPORTED_MODE : 0;
        },
        CheckX | CheckY, AllGeometryLimits);
}

// From a right origin the sensor width bounds the region, so CheckX rechecks offset plus width
// against the new value.
Status setSensorWidth(Port& p, std::int32_t value, bool throwOnError) {
    const auto width = static_cast<std::uint32_t>(value);
    return setRegionValue(
        p, &PortRecord::sensorWidth, value, throwOnError,
        [&]() -> Status {
            if (const Status s = atLeast(width, p.description().geometry.minWidth)) {
                return s;
            }
            const auto g = regionOf(p.record);
            const auto bits = bitsPerPixelOf(g);
            if (bits == 0) {
                return FG_ERROR_UNSUPPORTED_MODE;
            }
            // From a bottom origin the DRAM extent is rounded down to the link parallelism before
            // it caps the width. An extent of 4100 with parallelism 8 caps the width at 4096.
            return atMost(width, geometry::sensorWidthCap(p, g, bits));
        },
        CheckX, SensorHeightMax | WidthMax | HeightMax | XOffsetMax | YOffsetMax);
}

// The DRAM cap here uses the stored sensor width as the other extent and applies only from a
// bottom origin. Otherwise the height limit alone bounds the value.
Status setSensorHeight(Port& p, std::int32_t value, bool throwOnError) {
    const auto height = static_cast<std::uint32_t>(value);
    return setRegionValue(
        p, &PortRecord::sensorHeight, value, throwOnError,
        [&]() -> Status {
            if (const Status s = atLeast(height, p.description().geometry.minHeight)) {
                return s;
            }
            const auto g = regionOf(p.record);
            const auto bits = bitsPerPixelOf(g);
            if (bits == 0) {
                return FG_ERROR_UNSUPPORTED_MODE;
            }
            return atMost(height, geometry::sensorHeightCap(p, g, bits));
        },
        CheckY, SensorWidthMax | WidthMax | HeightMax | XOffsetMax | YOffsetMax);
}

// Its own maximum depends only on the x-offset, so WidthMax is not among the limits refreshed.
Status setWidth(Port& p, std::int32_t value, bool throwOnError) {
    const auto width = static_cast<std::uint32_t>(value);
    return setRegionValue(
        p, &PortRecord::width, value, throwOnError,
        [&]() -> Status {
            if (const Status s = atLeast(width, p.description().geometry.minWidth)) {
                return s;
            }
            return horizontalRoomFor(p, width, &RegionGeometry::xOffset);
        },
        CheckX, SensorWidthMax | SensorHeightMax | HeightMax | XOffsetMax | YOffsetMax);
}

// There is no minimum, so 0 is a valid offset. XOffsetMax depends only on the width, so it is not
// refreshed here.
Status setXOffset(Port& p, std::int32_t value, bool throwOnError) {
    return setRegionValue(
        p, &PortRecord::xOffset, value, throwOnError,
        [&] {
            return horizontalRoomFor(p, static_cast<std::uint32_t>(value), &RegionGeometry::width);
        },
        CheckX, SensorWidthMax | SensorHeightMax | WidthMax);
}

// In line applets LineHeight also rewrites the line trigger's image height for the record's
// trigger mode.
Status setHeight(Port& p, std::int32_t value, bool throwOnError) {
    const auto height = static_cast<std::uint32_t>(value);
    return setRegionValue(
        p, &PortRecord::height, value, throwOnError,
        [&]() -> Status {
            if (const Status s = atLeast(height, p.description().geometry.minHeight)) {
                return s;
            }
            return verticalRoomFor(p, height, &RegionGeometry::yOffset);
        },
        CheckY | LineHeight, WidthMax | XOffsetMax | YOffsetMax);
}

// Line applets do not write the y-offset to the buffer. It reaches the line trigger through the
// LineHeight step instead.
Status setYOffset(Port& p, std::int32_t value, bool throwOnError) {
    return setRegionValue(
        p, &PortRecord::yOffset, value, throwOnError,
        [&] {
            return verticalRoomFor(p, static_cast<std::uint32_t>(value), &RegionGeometry::height);
        },
        CheckY | LineHeight, SensorHeightMax | HeightMax);
}

}  // namespace

// ---- the steps other families share ---------------------------------------------

Status checkRoiExtentX(const Port& p, std::uint32_t vantagePoint, std::uint32_t sensorWidth,
                       std::uint32_t offset, std::uint32_t size) {
    // From a left origin the buffer's own limit bounds the region; from a
    // right one the line is mirrored over the sensor's width.
    const bool left = vantagePoint == 0 || vantagePoint == 2;
    // The sum is formed in 64 bits. An offset of 4000000000 plus a width of 400000000 would wrap
    // in 32 bits and slip under the bound.
    return atMost(std::uint64_t{offset} + size,
                  left ? p.description().geometry.roiLimit : sensorWidth);
}

Status checkRoiExtentY(const Port& p, std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                       std::uint32_t offset, std::uint32_t size) {
    // From a bottom origin the frame is mirrored over the sensor height, so the region must lie
    // inside it. From a top origin only the height limit bounds the sum.
    return atMost(std::uint64_t{offset} + size, isBottomVantagePoint(vantagePoint)
                                                    ? sensorHeight
                                                    : p.description().geometry.heightLimit);
}

namespace {

// Each write raises before writing when its value exceeds 32 bits. A later write's failure
// therefore leaves the earlier ones in place.
void writeBufferGeometry(const Port& p, const RegionGeometry& region,
                         std::uint32_t previousVantagePoint, std::uint32_t bitsPerComponent,
                         bool withYOffset) {
    const auto v = region.vantagePoint;
    const auto write = [&](DesignKey key, std::uint64_t value) {
        raiseIfFailed(atMost(value, kMax32));
        p.writeInt(key, static_cast<std::int32_t>(value));
    };
    // From a right origin the buffer takes the whole sensor line. From a left one it takes only
    // the columns up to the region's end: an x-offset of 100 and a width of 640 write 740.
    write(DesignKey::Buffer0SensorWidth, isRightVantagePoint(v)
                                             ? region.sensorWidth
                                             : std::uint64_t{region.xOffset} + region.width);
    // Only a bottom origin gives the buffer the full frame height; any other origin writes one
    // line.
    const auto sensorHeight = isBottomVantagePoint(v) ? region.sensorHeight : 1u;
    const auto mirrors = [&] {
        write(DesignKey::Buffer0XMirror, isRightVantagePoint(v) ? 1u : 0u);
        write(DesignKey::Buffer0YMirror, isBottomVantagePoint(v) ? 1u : 0u);
    };
    // The frame height is in place before vertical mirroring starts, and
    // mirroring stops before the height falls to one line.
    if (previousVantagePoint == 0 || previousVantagePoint == 1) {
        // Coming from a top origin, the full height lands before a vertical mirror is switched on.
        write(DesignKey::Buffer0SensorHeight, sensorHeight);
        mirrors();
    } else {
        // Coming from a bottom origin, the mirror is switched off while the height still holds the
        // full frame.
        mirrors();
        write(DesignKey::Buffer0SensorHeight, sensorHeight);
    }
    write(DesignKey::Buffer0PixelFormat, bitsPerComponent);
    write(DesignKey::Buffer0XLength, region.width);
    write(DesignKey::Buffer0XOffset, region.xOffset);
    write(DesignKey::Buffer0YLength, region.height);
    if (withYOffset) {
        write(DesignKey::Buffer0YOffset, region.yOffset);
    }
}

}  // namespace

void applyRoi(const Port& p, const RegionGeometry& region, std::uint32_t previousVantagePoint,
              std::uint32_t bitsPerComponent) {
    writeBufferGeometry(p, region, previousVantagePoint, bitsPerComponent, true);
}

void applyLineScanRoi(const Port& p, const RegionGeometry& region,
                      std::uint32_t previousVantagePoint, std::uint32_t bitsPerComponent) {
    writeBufferGeometry(p, region, previousVantagePoint, bitsPerComponent, false);
}

// Kept until a Bayer pixel format is set; order 2 is what order code 2 maps to.
void startGeometry(PortState& state) {
    state.bayerOrder = 2;
}

void applyBayerPhase(const Port& p, std::int32_t bayerOrder, std::uint32_t vantagePoint) {
    // Kept first, so that later re-applies with the BayerPhase step use this order.
    p.state.bayerOrder = bayerOrder;
    const auto g = regionOf(p.record);
    const bool right = isRightVantagePoint(vantagePoint);
    const bool bottom = isBottomVantagePoint(vantagePoint);
    // Parities of the first column and line the buffer delivers, counted on
    // the sensor; a wrapped difference keeps its parity.
    const std::uint32_t px = (right ? g.sensorWidth - g.width - g.xOffset : g.xOffset) & 1u;
    const std::uint32_t py = (bottom ? g.sensorHeight - g.height - g.yOffset : g.yOffset) & 1u;
    // Example with order 2 from a right, top origin (vantage point 1), sensor width 1000, width
    // 640, x-offset 101 and y-offset 0. Then px = 259 & 1 = 1 and py = 0, and the phase is (2 ^ 1
    // ^ 0 ^ 1 ^ 0) & 3 = 2.
    const auto phase =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(bayerOrder) ^ (right ? 1u : 0u) ^
                                   (bottom ? 2u : 0u) ^ px ^ (py << 1)) &
                                  3u);
    // Both Bayer blocks get the same phase.
    p.writeInt(DesignKey::BayerWhiteBayerInit, phase);
    p.writeInt(DesignKey::BayerBayerBayerInit, phase);
}

// Each binding pairs a setter with the getter of the same record field.
constinit const HandlerBinding PixelFormat{setPixelFormat, getCached<&PortRecord::pixelFormat>};
constinit const HandlerBinding VantagePoint{setVantagePoint, getCached<&PortRecord::vantagePoint>};
constinit const HandlerBinding SensorWidth{setSensorWidth, getCached<&PortRecord::sensorWidth>};
constinit const HandlerBinding SensorHeight{setSensorHeight, getCached<&PortRecord::sensorHeight>};
constinit const HandlerBinding Width{setWidth, getCached<&PortRecord::width>};
constinit const HandlerBinding Height{setHeight, getCached<&PortRecord::height>};
constinit const HandlerBinding XOffset{setXOffset, getCached<&PortRecord::xOffset>};
constinit const HandlerBinding YOffset{setYOffset, getCached<&PortRecord::yOffset>};

}  // namespace qvex::handlers
