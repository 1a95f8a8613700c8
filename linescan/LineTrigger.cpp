// The line trigger of a line applet's camera port: how lines are started
// (by the grabber's own period or by the external line input, free or
// gated), the ExSync output the camera gets, the external input with its
// debouncing and downscaler, the shaft encoder that filters two inputs into
// line pulses, and the software trigger input. Times are microsecond doubles
// that the design takes as they are; only their limits come from the 8 ns
// clock.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Limits.h"
#include "linescan/LineTrigger.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;
using namespace linescan;

namespace {

constexpr double kMinPeriod = 0.512;       // 64 ticks
constexpr double kMaxPeriod = 2097.144;    // 262143 ticks
constexpr double kMinExposure = 0.512;     // 64 ticks
constexpr double kMaxExposure = 1048.568;  // 131071 ticks
constexpr std::uint32_t kMaxDownscale = 255;
constexpr std::uint32_t kMaxCompensationCount = 0xFFFFF;

struct LineMode {
    std::int32_t mode;
    std::int32_t designValue;
    Access inputAccess;
};
constexpr LineMode kLineModes[] = {
    {1, 0, kReadOnly},   // grabber controlled
    {2, 1, kReadWrite},  // external trigger
    {6, 2, kReadOnly},   // gated, grabber controlled
    {5, 3, kReadWrite},  // gated, external trigger
};

// In the grabber-controlled modes the exposure cannot outlast the period.
bool exposureWithinPeriod(std::int32_t lineMode) {
    return lineMode == 1 || lineMode == 6;
}

void updateLineExposureMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_LINEEXPOSURE), Word::Maximum, [&] {
        const double period = p.record.linePeriode;
        if (!exposureWithinPeriod(p.record.lineTriggerMode) || period > kMaxExposure) {
            return kMaxExposure;
        }
        return period > DBL_MIN ? period : DBL_MIN;
    });
}

void updateLineTriggerDelayMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_LINETRIGGERDELAY), Word::Maximum, [&] {
        const double period = p.record.linePeriode;
        return period > DBL_MIN ? period : DBL_MIN;
    });
}

Access accessOf(const Port& p, std::int32_t id) {
    const auto* node = p.node(id);
    return node != nullptr ? static_cast<Access>(node->access) : kReadOnly;
}

// ---- line trigger and ExSync ----------------------------------------------------

Status setLineTriggerMode(Port& p, std::int32_t value, bool throwOnError) {
    const LineMode* mode = modeRow(kLineModes, value);
    return runSetter(
        p.record.lineTriggerMode, value, throwOnError,
        [&] {
            return mode == nullptr ? FG_ERROR_VALUE_NOT_ALLOWED
                                   : checkPortTable(p, ValueTableId::LineTriggerMode, value);
        },
        [&] { p.writeInt(DesignKey::TriggerTriggerLineTriggerMode, mode->designValue); },
        [&] {
            // The access follows only a mode the design took.
            setAccess(p, sdk::lineInputGroup, mode->inputAccess);
            if (p.record.shaftEncoderOn == 1) {
                setAccess(p, sdk::shaftEncoderGroup, mode->inputAccess);
            }
            updateLineExposureMax(p);
        });
}

Status setLinePeriode(Port& p, double value, bool throwOnError) {
    return runSetter(
        p.record.linePeriode, value, throwOnError,
        [&] { return checkRange(value, kMinPeriod, kMaxPeriod); },
        [&] { p.write(DesignKey::TriggerTriggerExsyncPeriod, &value); },
        [&] {
            // Exposure and delay keep their values; only their maxima follow.
            updateLineExposureMax(p);
            updateLineTriggerDelayMax(p);
        });
}

Status setLineExposure(Port& p, double value, bool throwOnError) {
    const double maximum = exposureWithinPeriod(p.record.lineTriggerMode)
                               ? std::min(p.record.linePeriode, kMaxExposure)
                               : kMaxExposure;
    return runSetter(
        p.record.lineExposure, value, throwOnError,
        [&] { return checkRange(value, kMinExposure, maximum); },
        [&] { p.write(DesignKey::TriggerTriggerExsyncExposure, &value); },
        [&] { updateLineExposureMax(p); });
}

Status setLineTriggerDelay(Port& p, double value, bool throwOnError) {
    return setAndWrite(p, p.record.lineTriggerDelay, value, throwOnError,
                       checkRange(value, 0.0, p.record.linePeriode),
                       DesignKey::TriggerTriggerExsync2Delay, value);
}

// ---- the external line input ----------------------------------------------------

Status setLineTriggerInSrc(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.lineTriggerInSrc, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::TriggerInputSource, value); },
        [&] {
            p.writeInt(DesignKey::TriggerTriggerLineTrgInSourceA, 0);
            p.writeInt(DesignKey::TriggerInputSignalLineTrgInSourceAInputSelect,
                       inputSelectValue(value));
        });
}

Status setLineTriggerDebouncing(Port& p, double value, bool throwOnError) {
    return runSetter(
        p.record.lineTriggerDebouncing, value, throwOnError,
        [&] { return checkRange(value, kMinDebouncing, kMaxDebouncing); },
        [&] {
            p.write(DesignKey::TriggerTriggerLineTrgDebouncingTime, &value);
            // The board's inputs share one prescaler, in 24 ns steps, halves
            // rounded up; the last port to set it decides.
            p.writeInt(DesignKey::TriggerInputsDebounce8PrescalePeriod,
                       static_cast<std::int32_t>(std::floor(value * 125.0 / 3.0 + 0.5)));
        });
}

// ---- software trigger -------------------------------------------------------------

// One pulse per accepted call: no mode, busy or count applies to it here.
Status setLineSoftwareTriggerPulse(Port& p, std::int32_t value, bool throwOnError) {
    return setAndWrite(p, p.record.sendSoftwareTrigger, value, throwOnError,
                       checkPortTable(p, ValueTableId::ApplyCommand, value),
                       DesignKey::TriggerTriggerSoftwareTrgPulse, 1);
}

// ---- shaft encoder ----------------------------------------------------------------

Status setShaftEncoderOn(Port& p, std::int32_t value, bool throwOnError) {
    const bool on = value == 1;
    return runSetter(
        p.record.shaftEncoderOn, value, throwOnError,
        [&] {
            if (const Status s = checkPortTable(p, ValueTableId::OnOff, value)) {
                return s;
            }
            // A configuration load can leave any filter mode in the record.
            return on ? checkPortTable(p, ValueTableId::ShaftEncoderMode, p.record.shaftEncoderMode)
                      : 0;
        },
        [&] {
            p.writeInt(DesignKey::TriggerTriggerEncoderABMode, on ? p.record.shaftEncoderMode : 0);
        },
        [&] {
            // Switched on, the encoder's settings are as writable as the
            // switch itself, which the line trigger mode decides.
            setAccess(p, sdk::shaftEncoderGroup,
                      on ? accessOf(p, sdk::FG_SHAFTENCODERON) : kReadOnly);
        });
}

Status setShaftEncoderMode(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.shaftEncoderMode, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::ShaftEncoderMode, value); },
        [&] {
            // An encoder that is off takes the mode when it is switched on.
            if (p.record.shaftEncoderOn != 0) {
                p.writeInt(DesignKey::TriggerTriggerEncoderABMode, value);
            }
        });
}

Status setShaftEncoderInSrc(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.shaftEncoderInSrc, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::TriggerInputSource, value); },
        [&] {
            p.writeInt(DesignKey::TriggerTriggerLineTrgInSourceB, 1);
            p.writeInt(DesignKey::TriggerInputSignalLineTrgInSourceBInputSelect,
                       inputSelectValue(value));
        });
}

}  // namespace

using P = PortRecord;
using K = DesignKey;
using T = ValueTableId;

constinit const HandlerBinding LineTriggerMode{setLineTriggerMode, getCached<&P::lineTriggerMode>};
constinit const HandlerBinding ExSyncOn =
    tableValue<&P::exsyncOn, T::OnOff, K::TriggerTriggerExsyncEnable>();
constinit const HandlerBinding LinePeriode{setLinePeriode, getCached<&P::linePeriode>};
constinit const HandlerBinding LineExposure{setLineExposure, getCached<&P::lineExposure>};
constinit const HandlerBinding LineTriggerDelay{setLineTriggerDelay,
                                                getCached<&P::lineTriggerDelay>};
constinit const HandlerBinding ExSyncPolarity =
    outputPolarity<&P::exsyncPolarity, K::TriggerTriggerExsyncPolarity>();
constinit const HandlerBinding LineTriggerInSrc{setLineTriggerInSrc,
                                                getCached<&P::lineTriggerInSrc>};
constinit const HandlerBinding LineTriggerInPolarity =
    tableValue<&P::lineTriggerInPolarity, T::LineInputPolarity,
               K::TriggerTriggerLineTrgInPolarity>();
constinit const HandlerBinding LineTriggerDebouncing{setLineTriggerDebouncing,
                                                     getCached<&P::lineTriggerDebouncing>};
constinit const HandlerBinding LineDownscale =
    rangeValue<&P::lineDownscale, 1, kMaxDownscale, K::TriggerTriggerLineTrgDownscaler>();
// The phase is not checked against the downscale.
constinit const HandlerBinding LineDownscaleInit =
    rangeValue<&P::lineDownscaleInit, 1, kMaxDownscale, K::TriggerTriggerLineTrgPhase>();
constinit const HandlerBinding SetSoftwareTrigger =
    tableValue<&P::setSoftwareTrigger, T::OutputPolarity, K::TriggerTriggerSoftwareTrgInput>();
constinit const HandlerBinding LineSoftwareTriggerPulse{setLineSoftwareTriggerPulse,
                                                        getCached<&P::sendSoftwareTrigger>};
constinit const HandlerBinding ShaftEncoderOn{setShaftEncoderOn, getCached<&P::shaftEncoderOn>};
constinit const HandlerBinding ShaftEncoderMode{setShaftEncoderMode,
                                                getCached<&P::shaftEncoderMode>};
constinit const HandlerBinding ShaftEncoderInSrc{setShaftEncoderInSrc,
                                                 getCached<&P::shaftEncoderInSrc>};
constinit const HandlerBinding ShaftEncoderLeading =
    tableValue<&P::shaftEncoderLeading, T::ShaftEncoderLeading, K::TriggerTriggerEncoderABLead>();
constinit const HandlerBinding ShaftEncoderCompensationEnable =
    tableValue<&P::shaftEncoderCompensationEnable, T::OnOff,
               K::TriggerTriggerEncoderCompensation>();
// Read back from the design, which counts on; the cached value is what was
// last set.
constinit const HandlerBinding ShaftEncoderCompensationCount{
    setRangeValue<&P::shaftEncoderCompensationCount, 0, kMaxCompensationCount,
                  K::TriggerTriggerEncoderCompensationCount>,
    readDesignValue<K::TriggerTriggerEncoderCompensationCount, std::int32_t>};

}  // namespace qvex::handlers
