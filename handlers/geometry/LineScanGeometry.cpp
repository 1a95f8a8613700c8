// The line applets' frame geometry. Their images are assembled from single
// lines: from a top origin nothing is mirrored vertically and the height is
// not bounded by the sensor, so the buffer gets no y-offset; the offset and
// the image height go to the port's line trigger instead.
#include <cstdint>

#include "handlers/geometry/Geometry.h"

namespace qvex::handlers {

using applet::DesignKey;

namespace {

// Lines per image of the gated multi-frame mode: the trigger gate ends it.
constexpr std::int32_t kGatedMultiFrameLines = 0x7FFFFF;

}  // namespace

Status checkLineScanExtentY(std::uint32_t vantagePoint, std::uint32_t sensorHeight,
                            std::uint32_t offset, std::uint32_t size) {
    return isBottomVantagePoint(vantagePoint) && std::uint64_t{offset} + size > sensorHeight
               ? FG_ERROR_VALUE_NOT_ALLOWED
               : 0;
}

void applyLineScanHeight(const Port& p, std::uint32_t yOffset, std::uint32_t height,
                         std::int32_t imageTriggerMode) {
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
            lines = p.record.imgTriggerAsyncHeight;
            break;
        default:
            raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
    // The offset is cleared first so that the trigger never sees the new
    // length at the old offset.
    p.writeInt(DesignKey::TriggerTriggerYOffset, 0);
    p.writeInt(DesignKey::TriggerTriggerYLength, lines);
    p.writeInt(DesignKey::TriggerTriggerYOffset, static_cast<std::int32_t>(yOffset));
    p.writeInt(DesignKey::ImageHeightImageHeight, static_cast<std::int32_t>(height));
}

}  // namespace qvex::handlers
