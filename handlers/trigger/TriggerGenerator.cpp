// The trigger block's input and generators: the input source, polarity,
// debounce and divider; the frame-rate generator's rate, pulse multiplier and
// queue; the four pulse-form generators' divider, delay and width. Every
// pulse-form generator must fit inside the trigger period, so the rate,
// delay, width and downscale setters check the timing before they write.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/Limits.h"
#include "handlers/trigger/AreaTrigger.h"
#include "handlers/trigger/TriggerBlock.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;

namespace trigger {

namespace {

constexpr double kMaxDelay = 34000000.0;  // microseconds
constexpr double kMinWidth = 1.0;
constexpr double kMaxWidth = 68000000.0;
constexpr double kMinDebounce = 0.048;
constexpr double kMaxDebounce = 1.512;
constexpr std::int32_t kMaxMultiplyPulses = 65535;
constexpr std::uint32_t kMaxInputDownscale = 2147483647;
constexpr std::uint32_t kMaxPulseFormGenDownscale = 7;
// What the SDK reports for a pulse-form generator downscale that the pulse
// timing does not allow.
constexpr Status kDownscaleNotAttainable = -2078;
// The shortest period: with the queue off the output rate is not limited.
constexpr std::uint32_t kUnlimitedPeriod = 10;

constexpr std::array kDelayKeys = {
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator0DelayDelayWidth,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator1DelayDelayWidth,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator2DelayDelayWidth,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator3DelayDelayWidth,
};
constexpr std::array kWidthKeys = {
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator0WidthWidth,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator1WidthWidth,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator2WidthWidth,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator3WidthWidth,
};
constexpr std::array kDownscaleKeys = {
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator0DownscaleDownscale,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator1DownscaleDownscale,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator2DownscaleDownscale,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator3DownscaleDownscale,
};
constexpr std::array kSelectedPulseKeys = {
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator0DownscaleSelectedPulse,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator1DownscaleSelectedPulse,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator2DownscaleSelectedPulse,
    DesignKey::TriggerTriggerCamPulseFormGeneratorsPulseFormGenerator3DownscaleSelectedPulse,
};
constexpr std::uint32_t kGenerators = kDelayKeys.size();

// ---- pulse timing ------------------------------------------------------------

// The delay ticks written: the design takes no delay of 0 ticks.
std::uint64_t delayTicks(double delay) {
    return std::max<std::uint64_t>(ticksOf(delay), 1);
}

// A pulse-form generator fits a trigger period while its delay and its width,
// spread over its downscale, stay below it; equality does not fit. It is
// judged in ticks: the pulses are the whole ticks the design holds, and the
// downscale's periods take the period's length in ticks, n / ((f × 8) × 1e-9).
// That length is a whole number of ticks at many rates, yet computes a few
// units in the last place to either side of it, and a rate read back through
// its period lands a few units away from the rate set. Within that noise the
// length is the whole number, so a pulse of exactly the period never fits,
// however the rate was reached. A downscale of 0 (left by a configuration
// load) fits nothing; a rate whose period is no number fits nothing either.
bool fits(double rate, std::uint32_t downscale, std::uint64_t delay, std::uint64_t width) {
    if (downscale == 0) {
        return false;
    }
    const double periods = wholeWithinNoise(static_cast<double>(downscale) * periodTicks(rate));
    return static_cast<double>(std::max(delay, width)) < periods;
}

std::uint64_t delayTicksOf(const Port& p, std::uint32_t g) {
    return readWord(p, kDelayKeys[g]);
}
std::uint64_t widthTicksOf(const Port& p, std::uint32_t g) {
    return readWord(p, kWidthKeys[g]);
}
std::uint32_t downscaleOf(const Port& p, std::uint32_t g) {
    return static_cast<std::uint32_t>(p.record.pulseFormGenDownscale[g]);
}
// The rate whose period every check of a generator's own setting judges:
// the cached rate, the very value the rate setter judged when it took it.
double cachedRate(const Port& p) {
    return p.record.triggerFramesPerSecond;
}

// Whether all four generators fit the period of a rate, with the delays and
// widths the design holds.
bool checkPulseTiming(const Port& p, double rate) {
    for (std::uint32_t g = 0; g < kGenerators; ++g) {
        const auto delay = delayTicksOf(p, g);
        const auto width = widthTicksOf(p, g);
        if (!fits(rate, downscaleOf(p, g), delay, width)) {
            return false;
        }
    }
    return true;
}

bool checkPulseFormGenDownscale(const Port& p, std::uint32_t g, std::uint32_t downscale) {
    const auto delay = delayTicksOf(p, g);
    const auto width = widthTicksOf(p, g);
    return fits(cachedRate(p), downscale, delay, width);
}

// A candidate delay or width is checked as the design will hold it, rounded
// to ticks, since every later check reads it back so: a value that fits
// only before rounding would make the next restart fail.
bool checkPulseFormGenDelay(const Port& p, std::uint32_t g, std::uint64_t ticks) {
    const auto width = widthTicksOf(p, g);
    return fits(cachedRate(p), downscaleOf(p, g), ticks, width);
}

bool checkPulseFormGenWidth(const Port& p, std::uint32_t g, std::uint64_t ticks) {
    const auto delay = delayTicksOf(p, g);
    return fits(cachedRate(p), downscaleOf(p, g), delay, ticks);
}

// ---- rate, delay, width --------------------------------------------------------

void getTriggerFramesPerSecond(Port& p, double* out) {
    requireOutput(out);
    *out = heldRate(p.record.triggerFramesPerSecond);
}

// A delay or width is written only where its generator still fits.
void writePulseTicks(const Port& p, bool fits, DesignKey key, std::uint64_t ticks) {
    if (!fits) {
        raise(FG_ERROR_RATE_NOT_ATTAINABLE);
    }
    writeWord(p, key, static_cast<std::uint32_t>(ticks));
}

template <std::uint32_t G>
Status setPulseFormGenDelay(Port& p, double delay, bool throwOnError) {
    return runSetter(
        p.record.pulseFormGenDelay[G], delay, throwOnError,
        [&] { return checkRange(delay, 0.0, kMaxDelay); },
        [&] {
            const auto ticks = delayTicks(delay);
            writePulseTicks(p, checkPulseFormGenDelay(p, G, ticks), kDelayKeys[G], ticks);
        });
}

template <std::uint32_t G>
Status setPulseFormGenWidth(Port& p, double width, bool throwOnError) {
    return runSetter(
        p.record.pulseFormGenWidth[G], width, throwOnError,
        [&]() -> Status {
            if (const Status s = checkRange(width, kMinWidth, kMaxWidth)) {
                return s;
            }
            // The design's width holds 32 bits of ticks, about 34.36 s.
            return ticksOf(width) > std::numeric_limits<std::uint32_t>::max()
                       ? FG_ERROR_VALUE_NOT_ALLOWED
                       : 0;
        },
        [&] {
            const auto ticks = ticksOf(width);
            writePulseTicks(p, checkPulseFormGenWidth(p, G, ticks), kWidthKeys[G], ticks);
        });
}

// The delay and width getters answer what the design holds.
template <std::uint32_t G>
void getPulseFormGenDelay(Port& p, double* out) {
    requireOutput(out);
    *out = microsecondsOf(delayTicksOf(p, G));
}

template <std::uint32_t G>
void getPulseFormGenWidth(Port& p, double* out) {
    requireOutput(out);
    *out = microsecondsOf(widthTicksOf(p, G));
}

// ---- input -----------------------------------------------------------------------

// One prescaler step is 24 ns; both ports share the one debounce.
Status setTriggerInDebounce(Port& p, double debounce, bool throwOnError) {
    return runSetter(
        p.record.triggerInDebounce, debounce, throwOnError,
        [&] { return checkRange(debounce, kMinDebounce, kMaxDebounce); },
        [&] {
            writeWord(p, DesignKey::TriggerTriggerInputDebounce8PrescalePeriod,
                      static_cast<std::uint32_t>((debounce * 1000.0) / 24.0 + 0.5));
        });
}

void getTriggerInDebounce(Port& p, double* out) {
    requireOutput(out);
    const auto prescaler = readWord(p, DesignKey::TriggerTriggerInputDebounce8PrescalePeriod);
    *out = ((static_cast<double>(prescaler) * 8.0) * 3.0) / 1000.0;
}

// ---- dividers ----------------------------------------------------------------------

// The phase picks one pulse of each downscale series, so it stays below the
// downscale. The bounds are formed in 64 bits: a configuration load may
// leave any 32-bit value in the partner field.
Status checkDownscale(std::int32_t downscale, std::int32_t phase, std::uint32_t maximum) {
    const std::uint64_t value = static_cast<std::uint32_t>(downscale);
    if (value < std::uint64_t{static_cast<std::uint32_t>(phase)} + 1) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    return value > maximum ? FG_ERROR_VALUE_NOT_ALLOWED : 0;
}

Status checkPhase(std::int32_t phase, std::int32_t downscale) {
    return std::int64_t{static_cast<std::uint32_t>(phase)} >
                   std::int64_t{static_cast<std::uint32_t>(downscale)} - 1
               ? FG_ERROR_VALUE_NOT_ALLOWED
               : 0;
}

// The design counts the selected pulse from 1.
std::uint32_t selectedPulse(std::int32_t phase) {
    return static_cast<std::uint32_t>(phase) + 1;
}

Status setTriggerInDownscale(Port& p, std::int32_t downscale, bool throwOnError) {
    return runSetter(
        p.record.triggerInDownscale, downscale, throwOnError,
        [&] {
            return checkDownscale(downscale, p.record.triggerInDownscalePhase, kMaxInputDownscale);
        },
        [&] {
            writeWord(p, DesignKey::TriggerTriggerCamDownscaleDownscaleDownscale,
                      static_cast<std::uint32_t>(downscale));
        },
        [&] { updateTriggerInDownscalePhaseMax(p); });
}

Status setTriggerInDownscalePhase(Port& p, std::int32_t phase, bool throwOnError) {
    return runSetter(
        p.record.triggerInDownscalePhase, phase, throwOnError,
        [&] { return checkPhase(phase, p.record.triggerInDownscale); },
        [&] {
            writeWord(p, DesignKey::TriggerTriggerCamDownscaleDownscaleSelectedPulse,
                      selectedPulse(phase));
        },
        [&] { updateTriggerInDownscaleMin(p); });
}

template <std::uint32_t G>
Status setPulseFormGenDownscale(Port& p, std::int32_t downscale, bool throwOnError) {
    return runSetter(
        p.record.pulseFormGenDownscale[G], downscale, throwOnError,
        [&] {
            return checkDownscale(downscale, p.record.pulseFormGenDownscalePhase[G],
                                  kMaxPulseFormGenDownscale);
        },
        [&] {
            if (!checkPulseFormGenDownscale(p, G, static_cast<std::uint32_t>(downscale))) {
                raise(kDownscaleNotAttainable);
            }
            writeWord(p, kDownscaleKeys[G], static_cast<std::uint32_t>(downscale));
        },
        [&] { updateTriggerPulseFormGenDownscalePhaseMax(p, G); });
}

template <std::uint32_t G>
Status setPulseFormGenDownscalePhase(Port& p, std::int32_t phase, bool throwOnError) {
    return runSetter(
        p.record.pulseFormGenDownscalePhase[G], phase, throwOnError,
        [&] { return checkPhase(phase, p.record.pulseFormGenDownscale[G]); },
        [&] { writeWord(p, kSelectedPulseKeys[G], selectedPulse(phase)); },
        [&] { updateTriggerPulseFormGenDownscaleMin(p, G); });
}

template <std::uint32_t G>
void getPulseFormGenDownscale(Port& p, std::int32_t* out) {
    copyCached(p.record.pulseFormGenDownscale[G], out);
}

template <std::uint32_t G>
void getPulseFormGenDownscalePhase(Port& p, std::int32_t* out) {
    copyCached(p.record.pulseFormGenDownscalePhase[G], out);
}

// ---- generator -------------------------------------------------------------------

Status setTriggerMultiplyPulses(Port& p, std::int32_t pulses, bool throwOnError) {
    const auto previous = static_cast<std::uint32_t>(p.record.triggerMultiplyPulses);
    return runSetter(
        p.record.triggerMultiplyPulses, pulses, throwOnError,
        [&] { return checkRange(pulses, 1, kMaxMultiplyPulses); },
        [&] {
            const auto value = static_cast<std::uint32_t>(pulses);
            // Ordered so that the selected pulse never passes the downscale
            // between the two writes.
            if (previous < value) {
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsSequenceDownscale, value);
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsSequenceSelectedPulse, value);
            } else {
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsSequenceSelectedPulse, value);
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsSequenceDownscale, value);
            }
            writeWord(p, DesignKey::TriggerTriggerCamGeneratorsClearDownscaleMode, 2);
        });
}

// In generator mode the generator's own period governs and nothing is
// written; otherwise the queue with its output-rate limit is switched.
Status setTriggerQueueMode(Port& p, std::int32_t mode, bool throwOnError) {
    return runSetter(
        p.record.triggerQueueMode, mode, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::OnOff, mode); },
        [&] {
            if (p.record.areaTriggerMode == 1) {
                return;
            }
            if (mode == 0) {
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsGeneratorMinimumPeriodNumber,
                          kUnlimitedPeriod);
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsQueueQueueFullValueNumber, 1);
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsQueueQueueEnabledSelect, 0);
            } else {
                reapplyRate(p);
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsQueueQueueFullValueNumber,
                          kQueueSize);
                writeWord(p, DesignKey::TriggerTriggerCamGeneratorsQueueQueueEnabledSelect, 1);
            }
        },
        [&] { updateSendSoftwareTriggerMax(p); });
}

// The rate setter, judging the pulse timing on the period of `judged`.
Status applyRate(Port& p, double rate, double judged, bool throwOnError) {
    return runSetter(
        p.record.triggerFramesPerSecond, rate, throwOnError,
        [&] { return checkRange(rate, kMinRate, kMaxRate); },
        [&] {
            if (!checkPulseTiming(p, judged)) {
                raise(FG_ERROR_RATE_NOT_ATTAINABLE);
            }
            writeWord(p, DesignKey::TriggerTriggerCamGeneratorsGeneratorMinimumPeriodNumber,
                      minimumPeriod(rate));
        });
}

}  // namespace

Status setTriggerFramesPerSecond(Port& p, double rate, bool throwOnError) {
    return applyRate(p, rate, rate, throwOnError);
}

// The generator gets the rate it holds, as the getter reports it, but the
// timing is judged on the cached rate that the generators' settings were
// judged on, so that a restart refuses no setting the setters took.
void reapplyRate(const Port& p) {
    Port port = p;
    const double cached = cachedRate(p);
    raiseIfFailed(applyRate(port, std::clamp(heldRate(cached), kMinRate, kMaxRate),
                            std::clamp(cached, kMinRate, kMaxRate), true));
}

}  // namespace trigger

using namespace trigger;

constinit const HandlerBinding TriggerFramesPerSecond{setTriggerFramesPerSecond,
                                                      getTriggerFramesPerSecond};
constinit const HandlerBinding TriggerInDebounce{setTriggerInDebounce, getTriggerInDebounce};
constinit const HandlerBinding TriggerInSrc{
    setInputSource<&PortRecord::triggerInSrc, DesignKey::TriggerTriggerCamInputSelectSelectValue>,
    getCached<&PortRecord::triggerInSrc>};
constinit const HandlerBinding TriggerInPolarity{
    setTableValue<&PortRecord::triggerInPolarity, ValueTableId::TriggerInputPolarity,
                  DesignKey::TriggerTriggerCamInputSelectPolarityInvert>,
    getCached<&PortRecord::triggerInPolarity>};
constinit const HandlerBinding TriggerInDownscale{setTriggerInDownscale,
                                                  getCached<&PortRecord::triggerInDownscale>};
constinit const HandlerBinding TriggerInDownscalePhase{
    setTriggerInDownscalePhase, getCached<&PortRecord::triggerInDownscalePhase>};
constinit const HandlerBinding TriggerMultiplyPulses{setTriggerMultiplyPulses,
                                                     getCached<&PortRecord::triggerMultiplyPulses>};
constinit const HandlerBinding TriggerQueueMode{setTriggerQueueMode,
                                                getCached<&PortRecord::triggerQueueMode>};

constinit const HandlerBinding TriggerPulseFormGen0Downscale{setPulseFormGenDownscale<0>,
                                                             getPulseFormGenDownscale<0>};
constinit const HandlerBinding TriggerPulseFormGen0DownscalePhase{setPulseFormGenDownscalePhase<0>,
                                                                  getPulseFormGenDownscalePhase<0>};
constinit const HandlerBinding TriggerPulseFormGen0Delay{setPulseFormGenDelay<0>,
                                                         getPulseFormGenDelay<0>};
constinit const HandlerBinding TriggerPulseFormGen0Width{setPulseFormGenWidth<0>,
                                                         getPulseFormGenWidth<0>};
constinit const HandlerBinding TriggerPulseFormGen1Downscale{setPulseFormGenDownscale<1>,
                                                             getPulseFormGenDownscale<1>};
constinit const HandlerBinding TriggerPulseFormGen1DownscalePhase{setPulseFormGenDownscalePhase<1>,
                                                                  getPulseFormGenDownscalePhase<1>};
constinit const HandlerBinding TriggerPulseFormGen1Delay{setPulseFormGenDelay<1>,
                                                         getPulseFormGenDelay<1>};
constinit const HandlerBinding TriggerPulseFormGen1Width{setPulseFormGenWidth<1>,
                                                         getPulseFormGenWidth<1>};
constinit const HandlerBinding TriggerPulseFormGen2Downscale{setPulseFormGenDownscale<2>,
                                                             getPulseFormGenDownscale<2>};
constinit const HandlerBinding TriggerPulseFormGen2DownscalePhase{setPulseFormGenDownscalePhase<2>,
                                                                  getPulseFormGenDownscalePhase<2>};
constinit const HandlerBinding TriggerPulseFormGen2Delay{setPulseFormGenDelay<2>,
                                                         getPulseFormGenDelay<2>};
constinit const HandlerBinding TriggerPulseFormGen2Width{setPulseFormGenWidth<2>,
                                                         getPulseFormGenWidth<2>};
constinit const HandlerBinding TriggerPulseFormGen3Downscale{setPulseFormGenDownscale<3>,
                                                             getPulseFormGenDownscale<3>};
constinit const HandlerBinding TriggerPulseFormGen3DownscalePhase{setPulseFormGenDownscalePhase<3>,
                                                                  getPulseFormGenDownscalePhase<3>};
constinit const HandlerBinding TriggerPulseFormGen3Delay{setPulseFormGenDelay<3>,
                                                         getPulseFormGenDelay<3>};
constinit const HandlerBinding TriggerPulseFormGen3Width{setPulseFormGenWidth<3>,
                                                         getPulseFormGenWidth<3>};

}  // namespace qvex::handlers
