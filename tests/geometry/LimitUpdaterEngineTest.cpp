// The range updaters of the output format, the camera simulator, the trigger
// dividers and the debug pixel, whose setters other handlers bring: the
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
#include "handlers/format/Format.h"
#include "handlers/simulator/Simulator.h"
#include "handlers/trigger/AreaTrigger.h"

namespace qvex::test {
namespace {

constexpr std::int32_t kCustomBitShiftRight = 200396;
constexpr std::int32_t kSimulatorWidth = 30102;
constexpr std::int32_t kSimulatorLineGap = 30105;
constexpr std::int32_t kSimulatorHeight = 200322;
constexpr std::int32_t kSimulatorFrameGap = 200325;
constexpr std::int32_t kSimulatorLineRate = 200329;
constexpr std::int32_t kSimulatorFrameRate = 200352;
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
    template <typename Update>
    double doubleMaximum(std::int32_t id, Update update) const {
        auto* node = (*this)->parameterNode(0, id);
        EXPECT_NE(node, nullptr) << id;
        if (node == nullptr) {
            return 0;
        }
        node->value.doubleLimits.maximum = kUntouched;
        update();
        return node->value.doubleLimits.maximum;
    }
};

// A port index the applet does not have, over port 0's values: its records
// are not found, so nothing may change.
handlers::Port noSuchPort(const Engine& engine) {
    return handlers::Port{engine.object(), 5, engine.port0(), engine->portState(0)};
}

class LimitUpdaterEngineTest : public AppletTest {};

TEST_F(LimitUpdaterEngineTest, OutputBitsOfTheFormatBoundTheShift) {
    Engine engine;
    struct Case {
        std::int32_t format;
        std::int32_t maximum;
    };
    const Case cases[] = {{8, 0},  {3, 7},   {50, 7},  {1, 15},          {6, 15},         {20, 31},
                          {21, 9}, {22, 11}, {23, 13}, {99, kUntouched}, {-1, kUntouched}};
    for (const auto& c : cases) {
        engine.port0().format = c.format;
        EXPECT_EQ(
            engine.integerLimit(kCustomBitShiftRight, false,
                                [&] { handlers::updateCustomBitShiftRightMax(engine.port(0)); }),
            c.maximum)
            << "format " << c.format;
    }
}

TEST_F(LimitUpdaterEngineTest, SimulatorLimitsFollowTheSelectMode) {
    Engine engine;
    struct Case {
        const char* what;
        std::int32_t mode;
        std::uint32_t width;
        std::uint32_t lineGap;
        std::uint32_t frameGap;
        double rate;  // lines a second in mode 1, frames a second in mode 2
        std::int32_t id;
        std::int32_t maximum;
    };
    // Height 1024 throughout; 97.65625 frames of it are 100000 lines a second.
    const Case cases[] = {
        {"line rate bounds the width", 1, 1024, 0, 0, 100000, kSimulatorWidth, 9991},
        {"line rate bounds the gap", 1, 1024, 0, 0, 100000, kSimulatorLineGap, 8967},
        {"no frame gap in line-rate mode", 1, 1024, 0, 64, 100000, kSimulatorFrameGap, 0},
        {"frame rate bounds the width", 2, 1024, 16, 0, 97.65625, kSimulatorWidth, 9991},
        {"frame rate bounds the height", 2, 1024, 0, 0, 97.65625, kSimulatorHeight, 9922},
        {"no line gap in frame-rate mode", 2, 1024, 16, 64, 97.65625, kSimulatorLineGap, 0},
        {"no frame gap in frame-rate mode", 2, 1024, 16, 64, 97.65625, kSimulatorFrameGap, 0},
        {"pixel frequency: the line's room", 0, 1024, 16, 64, 0, kSimulatorWidth, 131072},
        {"pixel frequency: the line's room", 0, 1024, 16, 64, 0, kSimulatorLineGap, 130064},
        {"pixel frequency: the frame's room", 0, 1024, 16, 64, 0, kSimulatorFrameGap, 64512},
        {"pixel frequency: the frame's room", 0, 1024, 16, 64, 0, kSimulatorHeight, 65472},
        {"no line rate gives no width", 1, 1024, 0, 0, 0, kSimulatorWidth, kUntouched},
        {"a gap beyond the limit gives no width", 0, 1024, 200000, 0, 0, kSimulatorWidth,
         kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", id " + std::to_string(c.id));
        auto& r = engine.port0();
        r.cameraSimulatorSelectMode = c.mode;
        auto& s = engine->portState(0);
        s.simulator.appliedSimWidth = c.width;
        s.simulator.appliedSimLineGap = c.lineGap;
        r.cameraSimulatorHeight = 1024;
        s.simulator.appliedSimFrameGap = c.frameGap;
        r.cameraSimulatorLineRate = c.rate;
        r.cameraSimulatorFrameRate = c.rate;
        EXPECT_EQ(
            engine.integerLimit(c.id, false,
                                [&] {
                                    handlers::updateCameraSimulatorWidthMax(engine.port(0));
                                    handlers::updateCameraSimulatorLineGapMax(engine.port(0));
                                    handlers::updateCameraSimulatorHeightMax(engine.port(0));
                                    handlers::updateCameraSimulatorFrameGapMax(engine.port(0));
                                }),
            c.maximum);
    }
}

TEST_F(LimitUpdaterEngineTest, SimulatorRatesAreBoundByThePixelRate) {
    Engine engine;
    auto& r = engine.port0();
    auto& s = engine->portState(0);
    s.simulator.appliedSimWidth = 1016;
    EXPECT_DOUBLE_EQ(
        engine.doubleMaximum(kSimulatorLineRate,
                             [&] { handlers::updateCameraSimulatorLineRateMax(engine.port(0)); }),
        976562.4999999999);
    s.simulator.appliedSimWidth = 65536;
    r.cameraSimulatorHeight = 65536;
    EXPECT_DOUBLE_EQ(
        engine.doubleMaximum(kSimulatorFrameRate,
                             [&] { handlers::updateCameraSimulatorFrameRateMax(engine.port(0)); }),
        0.23280222541346268);
    // A frame of no lines has no finite rate.
    r.cameraSimulatorHeight = 0;
    EXPECT_EQ(
        engine.doubleMaximum(kSimulatorFrameRate,
                             [&] { handlers::updateCameraSimulatorFrameRateMax(engine.port(0)); }),
        kUntouched);
}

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
