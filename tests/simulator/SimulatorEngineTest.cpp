// What no export reaches yet: simulator values that only a configuration
// load can leave in the record, and limits the state leaves without a
// number. The engine and Tarvik's generated sources are built into this
// program, so that the test sets the port's values itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineApplet.h"
#include "handlers/Bindings.h"
#include "handlers/simulator/Simulator.h"

namespace qvex::test {
namespace {

constexpr std::int32_t kSimWidth = 30102;
constexpr std::int32_t kSimFrameRate = 200352;
// What a limit holds before an update, to tell an unchanged one.
constexpr std::int32_t kUntouched = 777777;

class SimulatorEngineTest : public AppletTest {};

// The simulator parameters written since the journal was cleared, by the
// part of their name after "CameraSimulator_".
std::vector<std::string> designWriteNames() {
    const std::string prefix = "Device1_Process0_CameraSimulator_";
    std::vector<std::string> names;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        names.push_back(c.name.rfind(prefix, 0) == 0 ? c.name.substr(prefix.size()) : c.name);
    }
    return names;
}

TEST_F(SimulatorEngineTest, LoadedSizesBeyondThirtyTwoBitsAreRefusedNotWrapped) {
    struct Case {
        const char* what;
        std::function<void(PortRecord&)> load;
        std::int32_t mode;
        std::vector<std::string> writes;
    };
    // Each rounding or sum would wrap to a small number in 32 bits.
    const Case cases[] = {
        {"a width that rounds up past 32 bits",
         [](auto& r) { r.cameraSimulatorWidth = -1; },
         0,
         {"ControlPixelClock_Mode"}},
        {"a line gap that rounds up past 32 bits",
         [](auto& r) { r.cameraSimulatorLineGap = -1; },
         2,
         {"ControlPixelClock_Mode"}},
        {"a height that overflows with its gap",
         [](auto& r) {
             r.cameraSimulatorHeight = -1;
             r.cameraSimulatorFrameGap = 1;
         },
         1,
         {"ControlPixelClock_Mode", "Size_ImageWidth", "LineGap_Number"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EngineApplet engine;
        ASSERT_EQ(engine.status(), 0);
        auto& r = engine.port0();
        const auto mode = r.cameraSimulatorSelectMode;
        c.load(r);
        sim::clearJournal();
        EXPECT_EQ(
            outcomeOf([&] { return engine.set(handlers::CameraSimulatorSelectMode, 0, c.mode); }),
            FG_ERROR_VALUE_NOT_ALLOWED);
        EXPECT_EQ(r.cameraSimulatorSelectMode, mode);
        EXPECT_EQ(designWriteNames(), c.writes);
    }
}

TEST_F(SimulatorEngineTest, AFrameWithoutLinesHasNoFrameRate) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    auto& r = engine.port0();
    r.cameraSimulatorHeight = 0;
    auto port = engine.port(0);
    sim::clearJournal();
    EXPECT_EQ(outcomeOf([&] {
                  return std::get<handlers::SetDouble>(handlers::CameraSimulatorFrameRate.set)(
                      port, 10.0, true);
              }),
              FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(r.cameraSimulatorFrameRate, 10.0);
    EXPECT_TRUE(designWriteNames().empty());
    // Nor a limit to show.
    auto* node = engine->parameterNode(0, kSimFrameRate);
    ASSERT_NE(node, nullptr);
    node->value.doubleLimits.maximum = kUntouched;
    handlers::updateCameraSimulatorFrameRateMax(port);
    EXPECT_EQ(node->value.doubleLimits.maximum, kUntouched);
}

TEST_F(SimulatorEngineTest, ClockCountsOfTheRateModesLeaveTheOutputAsItWas) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    sim::presetValue("Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number", 80);
    auto port = engine.port(0);
    for (const auto* binding :
         {&handlers::CameraSimulatorActive, &handlers::CameraSimulatorPassive}) {
        const auto get = std::get<handlers::GetInt32>(binding->get);
        for (const auto mode : {1, 2}) {
            engine.port0().cameraSimulatorSelectMode = mode;
            std::int32_t value = -5;
            get(port, &value);
            EXPECT_EQ(value, -5) << "mode " << mode;
        }
        engine.port0().cameraSimulatorSelectMode = 0;
        std::int32_t value = -5;
        get(port, &value);
        EXPECT_EQ(value, binding == &handlers::CameraSimulatorActive ? 80 : 1920);
    }
}

TEST_F(SimulatorEngineTest, AWidthLimitWithoutANumberStaysAsItWas) {
    struct Case {
        const char* what;
        std::function<void(EngineApplet&)> state;
    };
    const Case cases[] = {
        // A line period of no clocks: the line rate is not finite.
        {"no line period",
         [](EngineApplet& e) {
             e.port0().cameraSimulatorSelectMode = 1;
             sim::presetValue(
                 "Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth", 0);
         }},
        {"a gap beyond the line",
         [](EngineApplet& e) { e->portState(0).simulator.appliedSimLineGap = 200000; }},
        {"an unreadable line period",
         [](EngineApplet& e) {
             e.port0().cameraSimulatorSelectMode = 2;
             sim::forceResult(
                 "Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth",
                 sim::Direction::Get, -5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EngineApplet engine;
        ASSERT_EQ(engine.status(), 0);
        c.state(engine);
        auto* node = engine->parameterNode(0, kSimWidth);
        ASSERT_NE(node, nullptr);
        node->value.int32Limits.maximum = kUntouched;
        handlers::updateCameraSimulatorWidthMax(engine.port(0));
        EXPECT_EQ(node->value.int32Limits.maximum, kUntouched);
    }
}

}  // namespace
}  // namespace qvex::test
