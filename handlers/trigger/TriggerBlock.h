// What the files of the area-trigger family share among themselves: the
// trigger block's time base, the rate setter that the restarts re-run, and
// the status reads that more than one handler needs. Not for other families.
#pragma once

#include <cstdint>
#include <limits>

#include "handlers/Contract.h"
#include "handlers/Port.h"
#include "handlers/ValueTable.h"
#include "handlers/trigger/TriggerCommon.h"
#include "registry/Status.h"

namespace qvex::handlers::trigger {

// The trigger design counts in ticks of 8 ns. Every conversion is evaluated
// in double, step by step in the order written, so that the values written
// are the same on every build.
inline constexpr double kMinRate = 0.0291038304567337;  // a period of 2^32 ticks
inline constexpr double kMaxRate = 12500000.0;          // a period of 10 ticks

// Period ticks of a frame rate, not truncated.
inline double periodTicks(double rate) {
    return 1.0 / ((rate * 8.0) * 1e-9);
}
// The generator's minimum-period value: the truncated period less 9.
inline std::uint32_t minimumPeriod(double rate) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(periodTicks(rate)) - 9);
}
// The rate as the generator holds it: the rate after a round trip through its
// period (equal to it or a few units in the last place away).
inline double heldRate(double rate) {
    return 1.0 / ((periodTicks(rate) * 8.0) * 1e-9);
}
// Microseconds to ticks, rounded half up.
inline std::uint64_t ticksOf(double microseconds) {
    return static_cast<std::uint64_t>((microseconds * 1000.0) * 0.125 + 0.5);
}
inline double microsecondsOf(std::uint64_t ticks) {
    return static_cast<double>(ticks * 8) / 1000.0;
}
// A frequency of a period in ticks; a period of 0 is an infinite frequency.
inline double frequencyOf(std::uint32_t ticks) {
    return ticks == 0 ? std::numeric_limits<double>::infinity()
                      : 1.0 / ((static_cast<double>(ticks) * 8.0) * 1e-9);
}

// Port p drives trigger camera p; the monitoring status word holds three
// flags per camera from bit 3c: period limit, queue full, missing frame.
inline bool statusFlag(std::uint32_t status, const Port& p, std::uint32_t flag) {
    return ((status >> (3 * p.index + flag)) & 1u) != 0;
}
inline constexpr std::uint32_t kPeriodLimitFlag = 0;
inline constexpr std::uint32_t kQueueFullFlag = 1;
inline constexpr std::uint32_t kMissingFrameFlag = 2;

// The queue's size as the queue-mode setter programs it: also the most
// software pulses one call may send with the queue on.
inline constexpr std::uint32_t kQueueSize = 2040;

// One unsigned 32-bit design value.
inline std::uint32_t readWord(const Port& p, applet::DesignKey key) {
    std::uint32_t value = 0;
    p.read(key, &value);
    return value;
}
inline void writeWord(const Port& p, applet::DesignKey key, std::uint32_t value) {
    p.write(key, &value);
}

// The trigger input's source and the statistics' source: the table of
// trigger inputs, written as select values.
template <std::int32_t PortRecord::*Field, applet::DesignKey Key>
Status setInputSource(Port& p, std::int32_t source, bool throwOnError) {
    return runSetter(
        p.record.*Field, source, throwOnError,
        [&] { return checkPortTable(p, applet::ValueTableId::TriggerInputSource, source); },
        [&] { writeWord(p, Key, static_cast<std::uint32_t>(inputSelectValue(source))); });
}

// A clear command: only FG_APPLY is accepted, and the design's clear takes
// the command value 2.
template <std::int32_t PortRecord::*Field, applet::DesignKey Key>
Status setClearCommand(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.*Field, value, throwOnError,
        [&] { return checkPortTable(p, applet::ValueTableId::ApplyCommand, value); },
        [&] { writeWord(p, Key, 2); });
}

// FG_TRIGGER_FRAMESPERSECOND's setter.
Status setTriggerFramesPerSecond(Port& p, double rate, bool throwOnError);

// Runs the rate setter again with the rate the generator holds, so that the
// generator gets its period back after the queue was cleared; the pulse
// timing is judged on the cached rate, as every setter judged it. Both are
// kept inside the setter's range: the smallest rate's round trip lands just
// below it.
void reapplyRate(const Port& p);

// 1 while the software trigger is still sending (only in software mode).
std::int32_t softwareTriggerIsBusy(const Port& p);

}  // namespace qvex::handlers::trigger
