// The line applets' frame geometry. Their images are assembled from single
// lines: from a top origin nothing is mirrored vertically and the height is
// not bounded by the sensor, so the buffer gets no y-offset; the offset and
// the image height go to the port's line trigger instead.
#include <cstdint>

#include "core/FgQdxWrapperImpl.h"
#include "core/StatusCode.h"
#include "handlers/Geometry.h"

namespace qvex {

using applet::DesignKey;

namespace {

// Lines per image of the gated multi-frame mode: the trigger gate ends it.
constexpr std::int32_t kGatedMultiFrameLines = 0x7FFFFF;

}  // namespace

void FgQdxWrapperImpl::checkLineScanExtentY(std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                                            std::uint32_t offset, std::uint32_t size) const {
    if (isBottomVantagePoint(vantagePoint) && std::uint64_t{offset} + size > sensorHeight) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
}

void FgQdxWrapperImpl::applyLineScanRoi(std::uint32_t port, const RegionGeometry& region,
                                        std::uint32_t previousVantagePoint,
                                        std::uint32_t bitsPerComponent) {
    writeBufferGeometry(port, region, previousVantagePoint, bitsPerComponent, false);
}

void FgQdxWrapperImpl::applyLineScanHeight(std::uint32_t port, std::uint32_t yOffset,
                                           std::uint32_t height, std::int32_t imageTriggerMode) {
    std::int32_t lines = 0;
    switch (imageTriggerMode) {
        case 0:  // free run
        case 2:  // asynchronous trigger
        case 5:  // gated
            lines = static_cast<std::int32_t>(height);
            break;
        case 6:  // gated multi-frame
            lines = kGatedMultiFrameLines;
            break;
        case 8:  // asynchronous multi-frame
            lines = record(port).imgTriggerAsyncHeight;
            break;
        default:
            raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
    // The offset is cleared first so that the trigger never sees the new
    // length at the old offset.
    const std::int32_t zero = 0;
    const auto offset = static_cast<std::int32_t>(yOffset);
    const auto imageHeight = static_cast<std::int32_t>(height);
    writeDesign(DesignKey::TriggerTriggerYOffset, port, &zero);
    writeDesign(DesignKey::TriggerTriggerYLength, port, &lines);
    writeDesign(DesignKey::TriggerTriggerYOffset, port, &offset);
    writeDesign(DesignKey::ImageHeightImageHeight, port, &imageHeight);
}

}  // namespace qvex
