// The trigger block's monitoring through the exports: input statistics and
// their clears, the queue thresholds, and the status values read from the
// design (fill level, busy, period limit, missing frame).
#include <limits>

#include "TriggerTest.h"

namespace qvex::test {
namespace {

// Adds nothing to the shared fixture; it only groups the monitoring tests.
class MonitorTest : public TriggerTest {};

// The cases fit hertz = 125000000 / ticks: 125000 ticks give 1000 and 250000 give 500, while a
// period of 0 answers infinity rather than failing.
TEST_F(MonitorTest, StatisticsPeriodsInTicksAreAnsweredAsFrequencies) {
    const auto stats = cam(1) + "InputStatistics_";
    struct Case {
        std::int32_t id;
        std::string read;
        std::uint32_t ticks;
        double hertz;
    };
    const Case cases[] = {
        {id::kFrequency, "ReadPeriod_Status", 125000, 1000.0},
        {id::kFrequency, "ReadPeriod_Status", 0, std::numeric_limits<double>::infinity()},
        // The smallest frequency is the longest period's.
        {id::kMinFrequency, "ReadMax_Status", 250000, 500.0},
        {id::kMaxFrequency, "ReadMin_Status", 125000, 1000.0},
    };
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read + " " + std::to_string(c.ticks));
        // One applet serves every case, so each preset must land before its get. The exact double
        // comparison holds because every expected value, infinity included, is exact.
        preset(stats + c.read, c.ticks);
        EXPECT_EQ(getDouble(a, c.id, 1), c.hertz);
    }
}

// A value with mixed set and clear bits, 0xA5, must come back as 165, so none of these getters may
// shift, mask or scale the design value.
TEST_F(MonitorTest, DesignCountersAndLevelsAreAnsweredAsTheyAre) {
    struct Case {
        std::int32_t id;
        std::string name;
    };
    const Case cases[] = {
        {id::kGpi, trig() + "TriggerInput_InputStatus_Status"},
        {id::kFrontGpi, trig() + "TriggerInput_InputStatusFrontGPI_Status"},
        {id::kInputPulseCount, cam(1) + "InputStatistics_ReadPulses_Status"},
        {id::kOutPulseCount, cam(1) + "OutputStatistics_ReadPulses_Status"},
    };
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preset(c.name, 0xA5u);
        EXPECT_EQ(get(a, c.id, 1), 0xA5);
    }
}

// Each step clears the journal first, so a refused request must make no write at all. Source 16 is
// written as select 8, while 8 itself is refused. Polarity 2 is refused. Thresholds 1 and 2048 are
// refused, while 5 and 10 are accepted.
TEST_F(MonitorTest, StatisticsSelectionThresholdsAndClears) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    const auto c1 = cam(1);
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // The pulse clears write mode 2, while the min/max clear flips its value. The period-limit and
    // missing-frame clears go to the shared monitoring block under camera 1's name. Each clear
    // accepts 1 and refuses the other value tried, 0 or 2.
    runSteps(
        a,
        {
            {{id::kStatsSource, 16, 1}, 0, {c1 + "StatisticsSelect_Select_Value=8"}},
            {{id::kStatsSource, 8, 1}, refused, {}},
            {{id::kStatsPolarity, 1, 1}, 0, {c1 + "StatisticsSelect_Polarity_Invert=1"}},
            {{id::kStatsPolarity, 2, 1}, refused, {}},
            {{id::kOnThreshold, 1, 1}, refused, {}},
            {{id::kOffThreshold, 2048, 1}, refused, {}},
            // The two thresholds are not bound to each other.
            {{id::kOnThreshold, 5, 1}, 0, {c1 + "Hysteresis_OnLevel_Number=5"}},
            {{id::kOffThreshold, 10, 1}, 0, {c1 + "Hysteresis_OffLevel_Number=10"}},
            // Each min/max clear toggles the design's clear value.
            {{id::kMinMaxClear, 1, 1}, 0, {c1 + "InputStatistics_ClearMinMax_Value=1"}},
            {{id::kMinMaxClear, 1, 1}, 0, {c1 + "InputStatistics_ClearMinMax_Value=0"}},
            {{id::kMinMaxClear, 0, 1}, refused, {}},
            {{id::kInputPulseCountClear, 1, 1}, 0, {c1 + "InputStatistics_ClearPulses_Mode=2"}},
            {{id::kInputPulseCountClear, 2, 1}, refused, {}},
            {{id::kPeriodLimitsClear, 1, 1}, 0, {monitoring() + "ClearOverrideCam1_Mode=2"}},
            {{id::kOutPulseCountClear, 1, 1}, 0, {c1 + "OutputStatistics_ClearPulses_Mode=2"}},
            {{id::kMissingFrameClear, 1, 1}, 0, {monitoring() + "ClearMissingFrame_Cam1_Mode=2"}},
            {{id::kMissingFrameClear, 0, 1}, refused, {}},
        });
    // The getters answer the last accepted values, not the refused ones: source 16 rather than 8,
    // and polarity 1 rather than 2.
    EXPECT_EQ(get(a, id::kStatsSource, 1), 16);
    EXPECT_EQ(get(a, id::kStatsPolarity, 1), 1);
    EXPECT_EQ(get(a, id::kOnThreshold, 1), 5);
    EXPECT_EQ(get(a, id::kOffThreshold, 1), 10);
    // Every clear answers 1 here, even the min/max clear whose design value was toggled back to 0,
    // so these getters answer the last request rather than the design value.
    for (const auto clear : {id::kMinMaxClear, id::kInputPulseCountClear, id::kPeriodLimitsClear,
                             id::kOutPulseCountClear, id::kMissingFrameClear}) {
        EXPECT_EQ(get(a, clear, 1), 1) << clear;
    }
}

// Status values that depend on the mode: a port in a mode without the
// value answers 0 without reading the design.
TEST_F(MonitorTest, StatusValuesFollowTheModeAndTheStatusWord) {
    // Camera c's generator names; the queue value and the maximum flag are preset on the port's
    // own camera.
    const auto generators = [](std::uint32_t c) { return cam(c) + "Generators_"; };
    struct Case {
        const char* what;
        std::int32_t id;
        std::uint32_t port;
        std::vector<Request> setup;
        std::uint32_t status;
        std::uint32_t queueValue;
        std::uint32_t maximumReached;
        std::int32_t value;
        bool reads;
    };
    // The cases tie 0x02 and 0x10 in the status word to the full queues of cameras 0 and 1, 0x01
    // and 0x08 to their period limits, and 0x04 and 0x20 to their missing frames. For fill level
    // and period limit a port looks only at its own camera's bit, so 0x02 on port 1 answers 0. A
    // full queue answers 2040. Otherwise a nonzero queue value is answered as it is, and an empty
    // queue answers 1 until the maximum is reached. Busy answers 1 if the queue holds pulses or
    // the maximum is not reached.
    const Case cases[] = {
        {"fill level of a full queue", id::kQueueFillLevel, 0, into(0, 2, 0), 0x02, 5, 1, 2040,
         true},
        {"fill level of camera 1's full queue", id::kQueueFillLevel, 1, into(1, 2, 0), 0x10, 0, 1,
         2040, true},
        {"fill level of camera 0's full queue on port 1", id::kQueueFillLevel, 1, into(1, 2, 0),
         0x02, 0, 1, 0, true},
        {"fill level of queued pulses", id::kQueueFillLevel, 0, into(0, 2, 0), 0, 7, 1, 7, true},
        {"fill level of a pulse in work", id::kQueueFillLevel, 0, into(0, 2, 0), 0, 0, 0, 1, true},
        {"fill level when idle", id::kQueueFillLevel, 0, into(0, 2, 0), 0, 0, 1, 0, true},
        {"fill level in generator mode", id::kQueueFillLevel, 0, into(0, 1, 0), 0x02, 7, 0, 0,
         false},
        {"fill level after an async stop", id::kQueueFillLevel, 0, into(0, 2, 1), 0x02, 7, 0, 0,
         false},
        {"fill level after a sync stop", id::kQueueFillLevel, 0, into(0, 4, 2), 0, 7, 0, 7, true},
        {"fill level in synchronized mode", id::kQueueFillLevel, 1, into(1, 3, 0), 0x10, 7, 0, 0,
         false},
        {"period limit of camera 1 on port 0", id::kPeriodLimits, 0, into(0, 2), 0x08, 0, 0, 0,
         true},
        {"period limit of camera 1", id::kPeriodLimits, 1, into(1, 2), 0x08, 0, 0, 1, true},
        {"period limit of camera 0", id::kPeriodLimits, 0, into(0, 4), 0x01, 0, 0, 1, true},
        {"period limit in generator mode", id::kPeriodLimits, 0, {}, 0x01, 0, 0, 0, false},
        {"period limit in synchronized mode", id::kPeriodLimits, 1, into(1, 3), 0x08, 0, 0, 0,
         false},
        {"missing frame of both cameras", id::kMissingFrame, 0, {}, 0x24, 0, 0, 1, true},
        {"missing frame of both cameras on port 1", id::kMissingFrame, 1, {}, 0x24, 0, 0, 1, true},
        {"missing frame of camera 0 on port 1", id::kMissingFrame, 1, {}, 0x04, 0, 0, 0, true},
        {"busy in generator mode", id::kSoftwareTriggerBusy, 0, {}, 0, 3, 0, 0, false},
        {"busy in external mode", id::kSoftwareTriggerBusy, 0, into(0, 2), 0, 3, 0, 0, false},
        {"busy before the maximum", id::kSoftwareTriggerBusy, 0, into(0, 4), 0, 0, 0, 1, true},
        {"busy with queued pulses", id::kSoftwareTriggerBusy, 0, into(0, 4), 0, 3, 1, 1, true},
        {"idle", id::kSoftwareTriggerBusy, 0, into(0, 4), 0, 0, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Running the set-up again for each case gives every case its own fixture, so one case's
        // presets do not carry into the next applet.
        SetUp();
        preset(monitoring() + "ReadQueueStatus_Status", c.status);
        preset(generators(c.port) + "QueueValue_Status", c.queueValue);
        preset(generators(c.port) + "Generator_MaximumReached_Status", c.maximumReached);
        StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
        setAll(a, c.setup);
        // Clearing after the setup requests leaves only the get's own reads in the journal, which
        // is what the reads flag is compared against.
        sim::clearJournal();
        EXPECT_EQ(get(a, c.id, c.port), c.value);
        EXPECT_EQ(!readsSinceClear().empty(), c.reads);
    }
}

// A one-camera applet reads the status word of process 1. There 0x06 gives a full queue (2040) and
// a missing frame (1) but no period limit, because bit 0x01 is clear.
TEST_F(MonitorTest, OneCameraAppletsReadTheirStatusInProcessOne) {
    preset(monitoring(1) + "ReadQueueStatus_Status", 0x06);
    StartedApplet a(AppletLibrary::named("Quobel"), 0, kSkipDefaults);
    setAll(a, into(0, 2, 0));
    EXPECT_EQ(get(a, id::kQueueFillLevel), 2040);
    EXPECT_EQ(get(a, id::kMissingFrame), 1);
    EXPECT_EQ(get(a, id::kPeriodLimits), 0);
}

}  // namespace
}  // namespace qvex::test
