// The pulses still queued for a camera's software trigger. The trigger mode
// and state come from setters of another family, so the test places them in
// the record of an engine started on Tarvik's image.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "EngineApplet.h"
#include "handlers/Bindings.h"

namespace qvex::test {
namespace {

class SoftwareTriggerEngineTest : public AppletTest {};

// Only mode 4 with state 0 queues pulses. Modes 1 and 2, and a stopped trigger, give 0 without
// reading anything. Otherwise the queued count is multiplied by multiply. A camera's full bit in
// the shared word (0x2 for camera 0, 0x10 for camera 1) replaces the count with 2040, so 2040 × 3
// = 6120. An empty queue counts one pulse set unless the maximum was reached.
TEST_F(SoftwareTriggerEngineTest, QueuedTriggersTimesThePulsesEachMakes) {
    struct Case {
        const char* what;
        std::uint32_t port;
        std::int32_t mode;
        std::int32_t state;
        std::int32_t multiply;
        std::int32_t queueStatus;  // the monitoring word both cameras share
        std::int32_t queued;
        std::int32_t maximumReached;
        std::int32_t expected;
        bool read;
    };
    constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
    // For the last case, (2^31 − 1) × 2040 = 2040·2^31 − 2040. Because 2040 is even, the first
    // term vanishes modulo 2^32, and the result reads as -2040.
    const Case cases[] = {
        {"generator mode, full queue", 0, 1, 0, 2, 0x2, 3, 1, 0, false},
        {"external mode", 0, 2, 0, 2, 0, 3, 1, 0, false},
        {"three queued, two pulses each", 0, 4, 0, 2, 0, 3, 1, 6, true},
        {"stopped at once", 0, 4, 1, 2, 0, 3, 1, 0, false},
        {"full queue of camera 0", 0, 4, 0, 3, 0x2, 3, 1, 6120, true},
        {"camera 1 reads its own full bit", 1, 4, 0, 1, 0x2, 3, 1, 3, true},
        {"full queue of camera 1", 1, 4, 0, 1, 0x10, 3, 1, 2040, true},
        {"empty queue, maximum not reached", 0, 4, 0, 5, 0, 0, 0, 5, true},
        {"empty queue, maximum reached", 0, 4, 0, 5, 0, 0, 1, 0, true},
        // The low 32 bits of the unsigned product.
        {"a product beyond 32 bits", 0, 4, 0, kMax32, 0x2, 0, 1, -2040, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string cam = "Device1_Process2_Trigger_TriggerCam" + std::to_string(c.port);
        sim::presetValue("Device1_Process2_Trigger_Monitoring_ReadQueueStatus_Status",
                         c.queueStatus);
        sim::presetValue(cam + "_Generators_QueueValue_Status", c.queued);
        sim::presetValue(cam + "_Generators_Generator_MaximumReached_Status", c.maximumReached);
        // The engine is started after the presets. Its record is then edited directly on the port
        // view before the handler runs.
        EngineApplet engine;
        ASSERT_EQ(engine.status(), 0);
        auto p = engine.port(c.port);
        p.record.areaTriggerMode = c.mode;
        p.record.triggerState = c.state;
        p.record.triggerMultiplyPulses = c.multiply;
        sim::clearJournal();
        std::int32_t out = -1;
        // This calls the bound GetInt32 handler directly, bypassing the export. That is why a
        // refusal shows up as a thrown status.
        std::get<handlers::GetInt32>(handlers::SoftwareTriggerQueueFillLevel.get)(p, &out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(callsOf("Fg_getParameterWithType").empty(), !c.read);
        for (const auto& call : callsOf("Fg_getParameterWithType")) {
            EXPECT_EQ(call.dma, c.port);
        }
    }
}

TEST_F(SoftwareTriggerEngineTest, ARefusedReadPassesOnAndWritesNothing) {
    sim::forceResult("Device1_Process2_Trigger_TriggerCam0_Generators_QueueValue_Status",
                     sim::Direction::Get, -7);
    EngineApplet engine;
    auto p = engine.port(0);
    p.record.areaTriggerMode = 4;
    std::int32_t out = -1;
    // The read refused with -7 is thrown unchanged, and out keeps its -1.
    EXPECT_EQ(thrownBy([&] {
                  std::get<handlers::GetInt32>(handlers::SoftwareTriggerQueueFillLevel.get)(p,
                                                                                            &out);
              }),
              -7);
    EXPECT_EQ(out, -1);
}

}  // namespace
}  // namespace qvex::test
