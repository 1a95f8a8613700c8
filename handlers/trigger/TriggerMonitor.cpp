// The monitoring side of the trigger block: the input statistics (which
// input is watched, its pulse count and frequencies, their clears), the
// input levels, the period-limit flag, the software trigger's busy flag, the
// queue fill level and its event thresholds. Nothing here sets a generator.
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/trigger/AreaTrigger.h"
#include "handlers/trigger/TriggerBlock.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;

namespace trigger {

namespace {

constexpr std::int32_t kMinThreshold = 2;
constexpr std::int32_t kMaxThreshold = 2047;

// One read of the status word carries several flags; each caller picks its own with statusFlag,
// such as the period-limit flag or the queue-full flag.
std::uint32_t monitoringStatus(const Port& p) {
    return readWord(p, DesignKey::TriggerMonitoringReadQueueStatusStatus);
}

// Rejects a level outside 2 to 2047 through checkRange, then writes it unchanged to the design
// word Key; the on and off thresholds both use this template, each with its own record field and
// key.
template <std::int32_t PortRecord::*Field, DesignKey Key>
Status setThreshold(Port& p, std::int32_t level, bool throwOnError) {
    return runSetter(
        p.record.*Field, level, throwOnError,
        [&] { return checkRange(level, kMinThreshold, kMaxThreshold); },
        [&] { writeWord(p, Key, static_cast<std::uint32_t>(level)); });
}

// Each command toggles the design's clear value.
Status setTriggerInStatsMinMaxFrequencyClear(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.triggerInStatsMinMaxFrequencyClear, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::ApplyCommand, value); },
        [&] {
            const auto key = DesignKey::TriggerTriggerCamInputStatisticsClearMinMaxValue;
            // The current value is read back from the design, not from the record, so each command
            // flips it: a 0 becomes 1 and a 1 becomes 0, even when the same command value is sent
            // twice.
            writeWord(p, key, readWord(p, key) == 0 ? 1u : 0u);
        });
}

// A frequency from a period the statistics measured, in ticks.
template <DesignKey Key>
void getFrequency(Port& p, double* out) {
    // The output pointer is checked before the design word is read.
    requireOutput(out);
    *out = frequencyOf(readWord(p, Key));
}

// Generator and synchronized mode keep to their own period.
void getTriggerExceededPeriodLimits(Port& p, std::int32_t* out) {
    requireOutput(out);
    // Modes 1 and 3 report 0 without reading the status word; every other mode value reads the
    // flag from the design.
    const auto mode = p.record.areaTriggerMode;
    *out = mode == 1 || mode == 3 ? 0 : statusFlag(monitoringStatus(p), p, kPeriodLimitFlag);
}

void getSoftwareTriggerIsBusy(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = softwareTriggerIsBusy(p);
}

}  // namespace

// Busy until the generator has reached its maximum and the queue is empty.
std::int32_t softwareTriggerIsBusy(const Port& p) {
    // Outside software mode, the flag is 0 without any design read.
    if (p.record.areaTriggerMode != 4) {
        return 0;
    }
    const auto reached =
        readWord(p, DesignKey::TriggerTriggerCamGeneratorsGeneratorMaximumReachedStatus);
    const auto queued = readWord(p, DesignKey::TriggerTriggerCamGeneratorsQueueValueStatus);
    // Busy while the generator has not reached its maximum or the queue still holds pulses; for
    // example, reached 1 with queued 0 gives 0, and reached 1 with queued 3 gives 1.
    return reached == 0 || queued != 0 ? 1 : 0;
}

}  // namespace trigger

using namespace trigger;

// The fill level is chosen in this order: 0 for modes 1 and 3 or state 1, then the full queue size
// when the full flag is set, then the queue counter, then 1 or 0 depending on the generator's
// state.
void getTriggerQueueFillLevel(Port& p, std::int32_t* out) {
    requireOutput(out);
    const auto mode = p.record.areaTriggerMode;
    if (mode == 1 || mode == 3 || p.record.triggerState == 1) {
        *out = 0;
        return;
    }
    // The full flag takes precedence over the counter, whose value is not read in that case.
    if (statusFlag(monitoringStatus(p), p, kQueueFullFlag)) {
        *out = static_cast<std::int32_t>(kQueueSize);
        return;
    }
    const auto queued = readWord(p, DesignKey::TriggerTriggerCamGeneratorsQueueValueStatus);
    if (queued != 0) {
        *out = static_cast<std::int32_t>(queued);
        return;
    }
    // With the queue empty, a pulse the generator is still working on counts.
    const auto reached =
        readWord(p, DesignKey::TriggerTriggerCamGeneratorsGeneratorMaximumReachedStatus);
    *out = reached == 0 ? 1 : 0;
}

// The empty setter makes this flag read-only; each get reads the live status word.
constinit const HandlerBinding TriggerExceededPeriodLimits{{}, getTriggerExceededPeriodLimits};
constinit const HandlerBinding TriggerExceededPeriodLimitsClear{
    setClearCommand<&PortRecord::triggerExceededPeriodLimitsClear,
                    DesignKey::TriggerMonitoringClearOverrideCamMode>,
    getCached<&PortRecord::triggerExceededPeriodLimitsClear>};
// The input levels come straight from the design on every get; no value is cached in the port
// record.
constinit const HandlerBinding Gpi{
    {}, readDesignValue<DesignKey::TriggerTriggerInputInputStatusStatus, std::int32_t>};
constinit const HandlerBinding FrontGpi{
    {}, readDesignValue<DesignKey::TriggerTriggerInputInputStatusFrontGPIStatus, std::int32_t>};
constinit const HandlerBinding SoftwareTriggerIsBusy{{}, getSoftwareTriggerIsBusy};
constinit const HandlerBinding TriggerInStatsSource{
    setInputSource<&PortRecord::triggerInStatsSource,
                   DesignKey::TriggerTriggerCamStatisticsSelectSelectValue>,
    getCached<&PortRecord::triggerInStatsSource>};
// The polarity is checked against its value table before it reaches the design's invert word.
constinit const HandlerBinding TriggerInStatsPolarity{
    setTableValue<&PortRecord::triggerInStatsPolarity, ValueTableId::TriggerInputPolarity,
                  DesignKey::TriggerTriggerCamStatisticsSelectPolarityInvert>,
    getCached<&PortRecord::triggerInStatsPolarity>};
constinit const HandlerBinding TriggerInStatsPulseCount{
    {}, readDesignValue<DesignKey::TriggerTriggerCamInputStatisticsReadPulsesStatus, std::int32_t>};
constinit const HandlerBinding TriggerInStatsPulseCountClear{
    setClearCommand<&PortRecord::triggerInStatsPulseCountClear,
                    DesignKey::TriggerTriggerCamInputStatisticsClearPulsesMode>,
    getCached<&PortRecord::triggerInStatsPulseCountClear>};
// The current frequency comes from the last measured period.
constinit const HandlerBinding TriggerInStatsFrequency{
    {}, getFrequency<DesignKey::TriggerTriggerCamInputStatisticsReadPeriodStatus>};
// The smallest frequency comes from the longest period, and the other way round.
constinit const HandlerBinding TriggerInStatsMinFrequency{
    {}, getFrequency<DesignKey::TriggerTriggerCamInputStatisticsReadMaxStatus>};
constinit const HandlerBinding TriggerInStatsMaxFrequency{
    {}, getFrequency<DesignKey::TriggerTriggerCamInputStatisticsReadMinStatus>};
constinit const HandlerBinding TriggerInStatsMinMaxFrequencyClear{
    setTriggerInStatsMinMaxFrequencyClear,
    getCached<&PortRecord::triggerInStatsMinMaxFrequencyClear>};
// Read-only; the level is computed on each get by getTriggerQueueFillLevel above.
constinit const HandlerBinding TriggerQueueFillLevel{{}, getTriggerQueueFillLevel};
constinit const HandlerBinding TriggerQueueFillLevelEventOnThreshold{
    setThreshold<&PortRecord::triggerQueueFillLevelEventOnThreshold,
                 DesignKey::TriggerTriggerCamHystOnLevelNumber>,
    getCached<&PortRecord::triggerQueueFillLevelEventOnThreshold>};
// The off threshold accepts the same 2 to 2047 range as the on threshold.
constinit const HandlerBinding TriggerQueueFillLevelEventOffThreshold{
    setThreshold<&PortRecord::triggerQueueFillLevelEventOffThreshold,
                 DesignKey::TriggerTriggerCamHystOffLevelNumber>,
    getCached<&PortRecord::triggerQueueFillLevelEventOffThreshold>};

}  // namespace qvex::handlers
