// The image trigger of a line applet's camera port, which decides when an
// image of assembled lines begins and how many lines it gets, and the flash
// output that follows it.
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/geometry/Geometry.h"
#include "linescan/LineTrigger.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;
using namespace linescan;

namespace {

// Largest gate and strobe delay, passed to rangeValue with a minimum of 0, so both accept 0 to
// 65535.
constexpr std::uint32_t kMaxLineDelay = 0xFFFF;
// Largest asynchronous image height: 1 << 24 = 16777216 lines, the smallest being 1.
constexpr std::uint32_t kMaxAsyncHeight = 1u << 24;
// Image trigger source meaning software triggering rather than a physical input.
constexpr std::int32_t kSoftwareTrigger = -1;
// The only mode in which the async height is writable, and the only one in which its setter writes
// it to the design.
constexpr std::int32_t kAsyncMultiFrame = 8;

// A row per accepted image trigger mode: the SDK value, the design's trigger mode it becomes, and
// the maximum gated height written with it.
struct ImageMode {
    std::int32_t mode;
    std::int32_t designValue;
    std::int32_t maxGatedHeight;
};
// Modes 2 and 8 share a row's design values; 8 differs only by the access it gives the async
// height and by the mode applyLineScanHeight receives.
constexpr ImageMode kImageModes[] = {
    {0, 0, 0},                 // free run
    {2, 1, 0},                 // asynchronous trigger
    {kAsyncMultiFrame, 1, 0},  // asynchronous, several images per trigger
    {5, 2, 0},                 // gated
    {6, 2, 1},                 // gated, several images per gate
};

Status setImgTriggerMode(Port& p, std::int32_t value, bool throwOnError) {
    // modeRow gives null for a value without a row, which the check turns into
    // FG_ERROR_VALUE_NOT_ALLOWED.
    const ImageMode* mode = modeRow(kImageModes, value);
    return runSetter(
        p.record.imgTriggerMode, value, throwOnError,
        [&] {
            return mode == nullptr ? FG_ERROR_VALUE_NOT_ALLOWED
                                   : checkPortTable(p, ValueTableId::ImageTriggerMode, value);
        },
        [&] {
            p.writeInt(DesignKey::TriggerTriggerImgTriggerMode, mode->designValue);
            p.writeInt(DesignKey::TriggerTriggerMaxGatedHeight, mode->maxGatedHeight);
            // The cached offset and height are applied again with the new mode, which is one of
            // applyLineScanHeight's inputs.
            applyLineScanHeight(p, static_cast<std::uint32_t>(p.record.yOffset),
                                static_cast<std::uint32_t>(p.record.height), value);
        },
        [&] {
            // The access follows only a mode the design took.
            // The input is writable in every mode but free run.
            setAccess(p, sdk::imageInputGroup, value == 0 ? kReadOnly : kReadWrite);
            // For example, leaving mode 8 for mode 2 makes the async height read-only again.
            setAccess(p, sdk::FG_IMGTRIGGER_ASYNC_HEIGHT,
                      value == kAsyncMultiFrame ? kReadWrite : kReadOnly);
        });
}

Status setImgTriggerAsyncHeight(Port& p, std::int32_t value, bool throwOnError) {
    // The range test sees the value as unsigned, so -1 becomes 4294967295 and fails the 1 to
    // 16777216 range.
    return runSetter(
        p.record.imgTriggerAsyncHeight, value, throwOnError,
        [&] { return checkRange(static_cast<std::uint32_t>(value), 1u, kMaxAsyncHeight); },
        [&] {
            // Other modes take it when they change to this one.
            if (p.record.imgTriggerMode == kAsyncMultiFrame) {
                // The offset goes to 0 before the new length is written and back to the cached
                // yOffset after it, so the length is written while the offset is 0.
                p.writeInt(DesignKey::TriggerTriggerYOffset, 0);
                p.writeInt(DesignKey::TriggerTriggerYLength, value);
                p.writeInt(DesignKey::TriggerTriggerYOffset, p.record.yOffset);
            }
        });
}

Status setImgTriggerInSrc(Port& p, std::int32_t value, bool throwOnError) {
    const bool software = value == kSoftwareTrigger;
    return runSetter(
        p.record.imgTriggerInSrc, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::ImageTriggerSource, value); },
        [&] {
            // A software trigger writes design source 4 with input select 0; any other source that
            // passes the table writes 2, with the select inputSelectValue gives for it.
            p.writeInt(DesignKey::TriggerTriggerImgTrgInSource, software ? 4 : 2);
            p.writeInt(DesignKey::TriggerInputSignalImgTrgInSourceInputSelect,
                       software ? 0 : inputSelectValue(value));
        });
}

// Only the line input's debouncing sets the shared prescaler.
Status setImgTriggerDebouncing(Port& p, double value, bool throwOnError) {
    return setAndWrite(p, p.record.imgTriggerDebouncing, value, throwOnError,
                       checkRange(value, kMinDebouncing, kMaxDebouncing),
                       DesignKey::TriggerTriggerImgTrgDebouncingTime, value);
}

}  // namespace

using P = PortRecord;
using K = DesignKey;
using T = ValueTableId;

// Each getCached binding is given the same PortRecord member that its setter updates.
constinit const HandlerBinding ImgTriggerMode{setImgTriggerMode, getCached<&P::imgTriggerMode>};
constinit const HandlerBinding ImgTriggerAsyncHeight{setImgTriggerAsyncHeight,
                                                     getCached<&P::imgTriggerAsyncHeight>};
// Read-only: there is no setter, and each read takes the busy flag from the design as an int32.
constinit const HandlerBinding ImgTriggerIsBusy{
    {}, readDesignValue<K::TriggerTriggerImgTrgIsBusy, std::int32_t>};
constinit const HandlerBinding ImgTriggerOn =
    tableValue<&P::imgTriggerOn, T::OnOff, K::TriggerTriggerImgTriggerEnable>();
constinit const HandlerBinding ImgTriggerInSrc{setImgTriggerInSrc, getCached<&P::imgTriggerInSrc>};
constinit const HandlerBinding ImgTriggerInPolarity =
    tableValue<&P::imgTriggerInPolarity, T::LineInputPolarity, K::TriggerTriggerImgTrgInPolarity>();
constinit const HandlerBinding ImgTriggerDebouncing{setImgTriggerDebouncing,
                                                    getCached<&P::imgTriggerDebouncing>};
constinit const HandlerBinding ImgTriggerGateDelay =
    rangeValue<&P::imgTriggerGateDelay, 0, kMaxLineDelay, K::TriggerTriggerImgTrgDelay>();
constinit const HandlerBinding FlashOn =
    tableValue<&P::flashOn, T::OnOff, K::TriggerTriggerFlashEnable>();
constinit const HandlerBinding FlashPolarity =
    outputPolarity<&P::flashPolarity, K::TriggerTriggerFlashPolarity>();
constinit const HandlerBinding StrobePulseDelay =
    rangeValue<&P::strobePulseDelay, 0, kMaxLineDelay, K::TriggerTriggerFlashDelay>();

}  // namespace qvex::handlers
