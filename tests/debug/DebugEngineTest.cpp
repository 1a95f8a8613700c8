// What no export shows of the debug family, on an engine built with Tarvik's
// sources: the range and access the source gives its neighbours, the cached
// values a refused write restores, and the output selects a failed trigger
// stop leaves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "DescribedImage.h"
#include "EngineApplet.h"
#include "handlers/Bindings.h"
#include "registry/SdkId.h"

namespace qvex::test {
namespace {

class DebugEngineTest : public AppletTest {};

// Port 0 describes a monitoring module whose pixel the runtime bounds, an
// injecting one, and a monitoring one without a pixel parameter.
std::string monitoredImage() {
    // Port 0 lists three modules. Only Mon gets a pixel parameter, with an info line bounding it
    // to 0 and 4095, and Gone is a monitoring module without one.
    std::string lines = describe(0, "Debug_Entries", "3");
    const char* modules[][3] = {
        {"Mon", "InjectMonitor", "Mon"}, {"In", "Inject", "In"}, {"Gone", "InjectMonitor", "Gone"}};
    for (int i = 0; i < 3; ++i) {
        const auto n = std::to_string(i);
        lines += describe(0, "Debug_Name" + n, modules[i][0]) +
                 describe(0, "Debug_Type" + n, modules[i][1]) +
                 describe(0, "Debug_Path" + n, modules[i][2]);
    }
    lines +=
        "param Device1_Process0_Mon_PixelValue int32 0\n"
        "info Device1_Process0_Mon_PixelValue 0 4095\n";
    for (unsigned p = 0; p < 2; ++p) {
        // Port 1's entry count of 0 is written once, before its output format lines, so port 1
        // describes no modules.
        if (p == 1) {
            lines += describe(1, "Debug_Entries", "0");
        }
        lines += describe(p, "OutputFormat_FG_FORMAT_NoOfInputs", "0") +
                 describe(p, "OutputFormat_FG_FORMAT_MaxBits", "16");
    }
    return imageDescribing(lines);
}

// The pixel maximum is set to 777 and the output access to 3 beforehand, so every later value must
// come from the source write. Source 0 gives 4095 and access 7, source 1 (inject) gives 0 and 1,
// and source 2 (no pixel) gives 0 and 7. Source 5 is refused with both values kept, and 0 restores
// them.
TEST_F(DebugEngineTest, TheSourceBoundsTheMonitoredPixelAndOpensTheOutputSwitch) {
    EngineApplet engine(monitoredImage(), EngineApplet::Image::Only);
    ASSERT_EQ(engine.status(), 0);
    engine->readDesignDescription();
    auto* pixel = engine->parameterNode(0, sdk::FG_DEBUGOUTPIXEL);
    auto* out = engine->parameterNode(0, sdk::FG_DEBUGOUTENABLE);
    ASSERT_NE(pixel, nullptr);
    ASSERT_NE(out, nullptr);
    pixel->value.int32Limits.maximum = 777;
    out->access = 3;
    struct Case {
        std::int32_t source;
        std::int32_t status;
        std::int32_t maximum;
        std::int32_t access;
    };
    const Case cases[] = {
        {0, 0, 4095, 7}, {1, 0, 0, 1},
        {2, 0, 0, 7},    {5, FG_ERROR_VALUE_NOT_ALLOWED, 0, 7},  // refused: both stay
        {0, 0, 4095, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(engine.set(handlers::DebugSource, 0, c.source), c.status);
        EXPECT_EQ(pixel->value.int32Limits.maximum, c.maximum);
        EXPECT_EQ(out->access, c.access);
    }
    // Port 1 has no modules: its limit and access are its own.
    EXPECT_EQ(engine.set(handlers::DebugSource, 1, 0), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(engine->parameterNode(1, sdk::FG_DEBUGOUTENABLE)->access, 7);
}

// Forced runtime sets on port 0's debug file and operation mode return -7. A file write with the
// third argument true throws FG_ERROR_RUNTIME_UNAVAILABLE, with false it returns that code, and a
// null name gives FG_ERROR_VALUE_NOT_ALLOWED; each time the cached name stays "old.raw". Port 1 is
// not forced and takes the new name.
TEST_F(DebugEngineTest, ARefusedWriteRestoresTheCachedValue) {
    sim::forceResult("Device1_Process0_DebugCamera_DebugFile", sim::Direction::Set, -7);
    sim::forceResult("Device1_Process0_DebugCamera_OperationMode", sim::Direction::Set, -7);
    EngineApplet engine;
    engine->readDesignDescription();
    auto p = engine.port(0);
    p.record.debugFile = "old.raw";
    const auto setFile = std::get<handlers::SetText>(handlers::DebugFile.set);
    EXPECT_EQ(thrownBy([&] { setFile(p, "new.raw", true); }), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(p.record.debugFile, "old.raw");
    EXPECT_EQ(setFile(p, "new.raw", false), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(p.record.debugFile, "old.raw");
    EXPECT_EQ(setFile(p, nullptr, true), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(p.record.debugFile, "old.raw");
    auto second = engine.port(1);
    EXPECT_EQ(setFile(second, "new.raw", true), 0);
    EXPECT_EQ(second.record.debugFile, "new.raw");

    // The input enable write on port 0 fails with FG_ERROR_RUNTIME_UNAVAILABLE, whether through
    // outcomeOf or as a returned code, and the cached debugInEnable stays 0.
    EXPECT_EQ(outcomeOf([&] { return engine.set(handlers::DebugInEnable, 0, 1); }),
              FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(engine.set(handlers::DebugInEnable, 0, 1, false), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(p.record.debugInEnable, 0);
}

// The trigger clear mode of Process2 is forced to fail. The output selects were filled with 77 and
// port 1's bayer order set to 9 before readDesignDescription. Afterwards the selects are all still
// 77, port 0 has two debug entries, port 1 has none and keeps bayer order 9.
TEST_F(DebugEngineTest, ARefusedTriggerStopLeavesTheOutputSelects) {
    sim::forceResult("Device1_Process2_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode",
                     sim::Direction::Set, -7);
    EngineApplet engine;
    engine->portState(1).bayerOrder = 9;
    engine->sharedState().outputSelects.fill(77);
    engine->readDesignDescription();
    std::array<std::int32_t, 10> untouched{};
    untouched.fill(77);
    EXPECT_EQ(engine->sharedState().outputSelects, untouched);
    EXPECT_EQ(engine->portState(0).debugEntries.size(), 2u);
    EXPECT_TRUE(engine->portState(1).debugEntries.empty());
    EXPECT_EQ(engine->portState(1).bayerOrder, 9);
}

}  // namespace
}  // namespace qvex::test
