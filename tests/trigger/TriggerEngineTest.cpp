// What no export shows of the area trigger: the software trigger's waits, a
// failure with throwOnError unset, the parameter information the setters
// change, and record values a configuration load can leave unchecked.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "EngineApplet.h"
#include "handlers/Bindings.h"
#include "handlers/trigger/AreaTrigger.h"
#include "registry/SdkId.h"

namespace qvex::test {
namespace {

using handlers::HandlerBinding;
using templates::platform::Duration;

// Drives the handlers through an EngineApplet, so that records, node access and limits can be read
// directly.
class TriggerEngineTest : public AppletTest {};

// Calls the binding's double setter directly; std::get throws std::bad_variant_access if the
// binding holds another kind of setter.
Status setDouble(const EngineApplet& engine, const HandlerBinding& binding, std::uint32_t port,
                 double value) {
    auto p = engine.port(port);
    return std::get<handlers::SetDouble>(binding.set)(p, value, true);
}

// Counts the design writes in the journal since it was last cleared.
std::size_t designWriteCount() {
    return callsOf("Fg_setParameterWithType").size();
}

// The sleeper stands in for the wait and records each duration together with the write count at
// that moment. With 3 pulses, the i-th wait must follow exactly i + 1 writes, so each pulse is one
// design write followed by one 80 ns wait. The setup makes no wait at all.
TEST_F(TriggerEngineTest, EverySoftwarePulseIsFollowedByAWaitOf80Nanoseconds) {
    sim::presetValue(
        "Device1_Process2_Trigger_TriggerCam0_Generators_Generator_MaximumReached_Status", 1);
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    struct Wait {
        std::int64_t seconds;
        std::int32_t nanoseconds;
        std::size_t writesBefore;
    };
    std::vector<Wait> waits;
    engine->setSleeper([&](const Duration& d) {
        waits.push_back({d.seconds, d.nanoseconds, designWriteCount()});
    });
    ASSERT_EQ(engine.set(handlers::TriggerQueueMode, 0, 1), 0);
    ASSERT_EQ(engine.set(handlers::AreaTriggerMode, 0, 4), 0);
    ASSERT_EQ(engine.set(handlers::TriggerState, 0, 0), 0);
    EXPECT_TRUE(waits.empty());
    // Clearing here makes the write counts start at the first pulse.
    sim::clearJournal();
    ASSERT_EQ(engine.set(handlers::SendSoftwareTrigger, 0, 3), 0);
    ASSERT_EQ(waits.size(), 3u);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_EQ(waits[i].seconds, 0);
        EXPECT_EQ(waits[i].nanoseconds, 80);
        EXPECT_EQ(waits[i].writesBefore, i + 1);
    }
}

// The clear-mode write is forced to fail. The set must return the error when throwOnError is false
// and throw it when true, and in both cases the record keeps mode 1.
TEST_F(TriggerEngineTest, FailureWithoutThrowOnErrorIsReturnedAfterTheRollBack) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    ASSERT_EQ(engine.set(handlers::TriggerState, 0, 0), 0);
    sim::forceResult("Device1_Process2_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode",
                     sim::Direction::Set, sim::kIndexOutOfRange);
    EXPECT_EQ(engine.set(handlers::AreaTriggerMode, 0, 2, false), sim::kIndexOutOfRange);
    EXPECT_EQ(engine.port0().areaTriggerMode, 1);
    EXPECT_EQ(thrownBy([&] { engine.set(handlers::AreaTriggerMode, 0, 2, true); }),
              sim::kIndexOutOfRange);
    EXPECT_EQ(engine.port0().areaTriggerMode, 1);

    // A board output keeps its word and the port's field.
    sim::forceResult("Device1_Process2_Trigger_TriggerOutput_SelectOutput_Select2_Polarity_Invert",
                     sim::Direction::Set, sim::kIndexOutOfRange);
    // Code 6 on port 1 with a refused invert write leaves 5 both in record 1 and in the shared
    // word.
    EXPECT_EQ(engine.set(handlers::TriggerOutSelectGpo2, 1, 6, false), sim::kIndexOutOfRange);
    EXPECT_EQ(engine.object().record(1).triggerOutSelectGpo[2], 5);
    EXPECT_EQ(engine.object().sharedState().outputSelects[2], 5);
}

// The software trigger is closed in external mode only; every transition
// opens the port's trigger parameters again, a failed one changes nothing.
TEST_F(TriggerEngineTest,
       TransitionsOpenTheTriggerParametersExceptTheSoftwareTriggerInExternalMode) {
    // close sets access 0 on the listed nodes. After a change to external mode (2) they answer 7
    // while the software trigger answers 1, and mode 3 opens the software trigger to 7.
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    const std::vector<std::int32_t> others = {
        sdk::FG_AREATRIGGERMODE,    sdk::FG_TRIGGER_FRAMESPERSECOND,
        sdk::FG_TRIGGERQUEUE_MODE,  sdk::FG_TRIGGER_PULSEFORMGEN3_WIDTH,
        sdk::FG_TRIGGERCAMERA_GPO7, sdk::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR};
    const auto access = [&](std::int32_t id) {
        const auto* node = engine.port(1).node(id);
        // -1 marks an id that has no node on port 1.
        return node == nullptr ? -1 : node->access;
    };
    const auto close = [&] {
        for (const auto id : others) {
            // close dereferences the nodes, so every listed id must have a node on port 1.
            engine.port(1).node(id)->access = 0;
        }
        engine.port(1).node(sdk::FG_SENDSOFTWARETRIGGER)->access = 0;
    };
    close();
    ASSERT_EQ(engine.set(handlers::AreaTriggerMode, 1, 2), 0);
    EXPECT_EQ(access(sdk::FG_SENDSOFTWARETRIGGER), 1);
    for (const auto id : others) {
        EXPECT_EQ(access(id), 7) << id;
    }
    ASSERT_EQ(engine.set(handlers::TriggerState, 1, 2), 0);  // the same state again
    EXPECT_EQ(access(sdk::FG_SENDSOFTWARETRIGGER), 1);
    ASSERT_EQ(engine.set(handlers::AreaTriggerMode, 1, 3), 0);
    EXPECT_EQ(access(sdk::FG_SENDSOFTWARETRIGGER), 7);

    close();
    // With the slave-mode write forced to fail, the change to mode 4 returns the error and the
    // closed access stays 0.
    sim::forceResult("Device1_Process2_Trigger_TriggerCam1_Synchronize_SlaveMode_Select",
                     sim::Direction::Set, sim::kIndexOutOfRange);
    EXPECT_EQ(engine.set(handlers::AreaTriggerMode, 1, 4, false), sim::kIndexOutOfRange);
    EXPECT_EQ(access(sdk::FG_SENDSOFTWARETRIGGER), 0);
    EXPECT_EQ(access(sdk::FG_AREATRIGGERMODE), 0);
}

// Downscale d sets its phase maximum to d - 1: 4 gives 3 and 1 gives 0. Phase p sets its downscale
// minimum to p + 1: 3 gives 4. Queue mode 1 raises the software trigger's maximum to 2040, and
// mode 0 brings it back to 1.
TEST_F(TriggerEngineTest, DividerAndQueueSettersMoveTheirPartnersLimits) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    const auto limits = [&](std::int32_t id) {
        const auto* node = engine.port(0).node(id);
        return std::pair{node->value.int32Limits.minimum, node->value.int32Limits.maximum};
    };
    struct Case {
        const HandlerBinding& binding;
        std::int32_t value;
        std::int32_t id;
        bool minimum;
        std::int32_t limit;
    };
    const Case cases[] = {
        {handlers::TriggerInDownscale, 4, sdk::FG_TRIGGERIN_DOWNSCALE_PHASE, false, 3},
        {handlers::TriggerInDownscalePhase, 3, sdk::FG_TRIGGERIN_DOWNSCALE, true, 4},
        {handlers::TriggerPulseFormGen2Downscale, 1, sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
         false, 0},
        {handlers::TriggerPulseFormGen2Downscale, 5, sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
         false, 4},
        {handlers::TriggerPulseFormGen2DownscalePhase, 2, sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE,
         true, 3},
        {handlers::TriggerQueueMode, 1, sdk::FG_SENDSOFTWARETRIGGER, false, 2040},
        {handlers::TriggerQueueMode, 0, sdk::FG_SENDSOFTWARETRIGGER, false, 1},
    };
    // The cases run in order on one engine, so each phase case follows the downscale case before
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " after " + std::to_string(c.value));
        ASSERT_EQ(engine.set(c.binding, 0, c.value), 0);
        const auto [minimum, maximum] = limits(c.id);
        EXPECT_EQ(c.minimum ? minimum : maximum, c.limit);
    }
    // A refused queue leaves the limit.
    ASSERT_EQ(engine.set(handlers::AreaTriggerMode, 0, 4), 0);
    // The queue-enable write is forced to fail, so the maximum stays 1 from the last accepted mode
    // 0.
    sim::forceResult("Device1_Process2_Trigger_TriggerCam0_Generators_Queue_QueueEnabled_Select",
                     sim::Direction::Set, sim::kIndexOutOfRange);
    EXPECT_EQ(engine.set(handlers::TriggerQueueMode, 0, 1, false), sim::kIndexOutOfRange);
    EXPECT_EQ(limits(sdk::FG_SENDSOFTWARETRIGGER).second, 1);
}

// A configuration load stores values before their setters check them.
TEST_F(TriggerEngineTest, UncheckedRecordValuesNeitherWrapNorDivideByZero) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    auto& r = engine.port0();
    r.triggerInDownscalePhase = -1;  // 4294967295 as the setters see it
    EXPECT_EQ(engine.set(handlers::TriggerInDownscale, 0, 1), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(engine.set(handlers::TriggerInDownscale, 0, 2147483647), FG_ERROR_VALUE_NOT_ALLOWED);
    r.triggerInDownscale = 0;
    r.triggerInDownscalePhase = 0;
    EXPECT_EQ(engine.set(handlers::TriggerInDownscalePhase, 0, -1), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(engine.set(handlers::TriggerInDownscalePhase, 0, 0), FG_ERROR_VALUE_NOT_ALLOWED);

    // A generator with downscale 0 fits no period.
    r.pulseFormGenDownscale[1] = 0;
    // The rate set reports FG_ERROR_RATE_NOT_ATTAINABLE, and the record keeps its earlier 8.0.
    EXPECT_EQ(
        outcomeOf([&] { return setDouble(engine, handlers::TriggerFramesPerSecond, 0, 10.0); }),
        FG_ERROR_RATE_NOT_ATTAINABLE);
    EXPECT_EQ(r.triggerFramesPerSecond, 8.0);
}

// The shared words take port 0's eight board codes and then its two front codes. Port 1's 99 in
// GPO 0 is not used.
TEST_F(TriggerEngineTest, SharedOutputWordsTakePortZerosCodes) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    auto& r = engine.port0();
    r.triggerOutSelectGpo = {1, 2, 3, 4, 5, 6, 7, 8};
    r.triggerOutSelectFrontGpo = {9, 10};
    engine.object().record(1).triggerOutSelectGpo[0] = 99;
    handlers::startSharedOutputSelects(engine.port(0).context.state);
    const std::array<std::int32_t, 10> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(engine.object().sharedState().outputSelects, expected);
}

// Stopping at start-up on port 1 makes three writes to camera 1, in this order: hold the
// pulse-form generators in clear, clear the queued pulses, then release the clear.
TEST_F(TriggerEngineTest, StartUpStopHoldsStopsAndReleases) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    sim::clearJournal();
    handlers::stopTriggerAtStartup(engine.port(1));
    EXPECT_EQ(designWrites(),
              (std::vector<std::string>{
                  "Device1_Process2_Trigger_TriggerCam1_PulseFormGenerators_Clear_Mode=1",
                  "Device1_Process2_Trigger_TriggerCam1_Generators_ClearQueuePulse_Mode=1",
                  "Device1_Process2_Trigger_TriggerCam1_PulseFormGenerators_Clear_Mode=0"}));
}

}  // namespace
}  // namespace qvex::test
