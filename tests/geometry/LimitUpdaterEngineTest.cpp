// The range updaters of the trigger dividers and the debug pixel, whose
// setters other handlers bring: the
// engine and Tarvik's generated sources are built into this program, so that
// the test sets the port's values and runs each updater itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineApplet.h"
#include "handlers/debug/Debug.h"
#include "handlers/trigger/AreaTrigger.h"

namespace qvex::test {
namespace {

constexpr std::int32_t kTriggerInDownscale = 300205;
constexpr std::int32_t kTriggerInDownscalePhase = 300206;
constexpr std::int32_t kSendSoftwareTrigger = 8800;
constexpr std::int32_t kPulseFormGen2Downscale = 300224;
constexpr std::int32_t kPulseFormGen3DownscalePhase = 300229;
constexpr std::int32_t kDebugOutPixel = 900009;
// What a limit holds before an update, to tell an unchanged one.
constexpr std::int32_t kUntouched = 777777;

// Tarvik on its own image with one monitoring debug module added.
class Engine : public EngineApplet {
public:
    Engine()
        : EngineApplet(
              "param Device1_Process0_DebugMon_PixelValue int32 0\n"
              "info Device1_Process0_DebugMon_PixelValue 0 4095\n") {}

    // Runs an updater on a limit that holds kUntouched and gives what it left.
    template <typename Update>
    std::int32_t integerLimit(std::int32_t id, bool minimum, Update update) const {
        auto* node = (*this)->parameterNode(0, id);
        EXPECT_NE(node, nullptr) << id;
        if (node == nullptr) {
            return 0;
        }
        auto& word = minimum ? node->value.int32Limits.minimum : node->value.int32Limits.maximum;
        word = kUntouched;
        update();
        return word;
    }
};

// A port index the applet does not have, over port 0's values: its records
// are not found, so nothing may change.
handlers::Port noSuchPort(const Engine& engine) {
    return handlers::Port{engine.port(0).context, 5, engine.port0(), engine->portState(0)};
}

class LimitUpdaterEngineTest : public AppletTest {};

TEST_F(LimitUpdaterEngineTest, DividersBoundTheirPhasesAndTheQueueTheSoftwarePulses) {
    Engine engine;
    auto& r = engine.port0();
    struct Case {
        const char* what;
        std::int32_t id;
        bool minimum;
        std::function<void()> set;
        std::function<void()> update;
        std::int32_t limit;
    };
    const Case cases[] = {
        {"phase 3", kTriggerInDownscale, true, [&] { r.triggerInDownscalePhase = 3; },
         [&] { handlers::updateTriggerInDownscaleMin(engine.port(0)); }, 4},
        {"a negative phase", kTriggerInDownscale, true, [&] { r.triggerInDownscalePhase = -5; },
         [&] { handlers::updateTriggerInDownscaleMin(engine.port(0)); }, kUntouched},
        {"downscale 1", kTriggerInDownscalePhase, false, [&] { r.triggerInDownscale = 1; },
         [&] { handlers::updateTriggerInDownscalePhaseMax(engine.port(0)); }, 0},
        {"downscale 0", kTriggerInDownscalePhase, false, [&] { r.triggerInDownscale = 0; },
         [&] { handlers::updateTriggerInDownscalePhaseMax(engine.port(0)); }, 0},
        {"downscale 5", kTriggerInDownscalePhase, false, [&] { r.triggerInDownscale = 5; },
         [&] { handlers::updateTriggerInDownscalePhaseMax(engine.port(0)); }, 4},
        {"queue on", kSendSoftwareTrigger, false, [&] { r.triggerQueueMode = 1; },
         [&] { handlers::updateSendSoftwareTriggerMax(engine.port(0)); }, 2040},
        {"queue off", kSendSoftwareTrigger, false, [&] { r.triggerQueueMode = 0; },
         [&] { handlers::updateSendSoftwareTriggerMax(engine.port(0)); }, 1},
        {"generator 2, phase 5", kPulseFormGen2Downscale, true,
         [&] { r.pulseFormGenDownscalePhase[2] = 5; },
         [&] { handlers::updateTriggerPulseFormGenDownscaleMin(engine.port(0), 2); }, 6},
        {"generator 3, downscale 7", kPulseFormGen3DownscalePhase, false,
         [&] { r.pulseFormGenDownscale[3] = 7; },
         [&] { handlers::updateTriggerPulseFormGenDownscalePhaseMax(engine.port(0), 3); }, 6},
        {"no generator 4", kPulseFormGen3DownscalePhase, false, [] {},
         [&] { handlers::updateTriggerPulseFormGenDownscalePhaseMax(engine.port(0), 4); },
         kUntouched},
        {"a port without records", kSendSoftwareTrigger, false, [] {},
         [&] { handlers::updateSendSoftwareTriggerMax(noSuchPort(engine)); }, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(engine.integerLimit(c.id, c.minimum, c.update), c.limit);
    }
}

TEST_F(LimitUpdaterEngineTest, DebugPixelLimitIsTheMonitoredParameterOfTheRuntime) {
    Engine engine;
    auto& r = engine.port0();
    struct Case {
        const char* what;
        std::vector<handlers::DebugEntry> entries;
        std::int32_t source;
        std::int32_t maximum;
    };
    const Case cases[] = {
        {"a monitoring source", {{0, "In", "DebugIn"}, {1, "Mon", "DebugMon"}}, 1, 4095},
        {"an injecting source", {{0, "In", "DebugIn"}, {1, "Mon", "DebugMon"}}, 0, 0},
        {"a name the design does not know", {{1, "Gone", "DebugGone"}}, 0, 0},
        {"a source beyond the table", {{1, "Mon", "DebugMon"}}, 1, kUntouched},
        {"no sources", {}, 0, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->portState(0).debugEntries = c.entries;
        r.debugSource = c.source;
        EXPECT_EQ(engine.integerLimit(kDebugOutPixel, false,
                                      [&] { handlers::updateDebugOutPixelMax(engine.port(0)); }),
                  c.maximum);
    }
}

}  // namespace
}  // namespace qvex::test
