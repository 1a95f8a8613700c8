// Values a configuration load leaves in the record unchecked: no such state
// may crash a geometry setter or corrupt the buffer. The engine and Tarvik's
// generated sources are built into this program, so that the test can place
// them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EngineApplet.h"
#include "handlers/Bindings.h"
#include "handlers/geometry/Geometry.h"

namespace qvex::test {
namespace {

// Same id as kWidth in GeometryTest.h, which this file does not include.
constexpr std::int32_t kWidthId = 100;

class RecordStateEngineTest : public AppletTest {};

TEST_F(RecordStateEngineTest, LoadedValuesOutsideTheTablesNeitherCrashNorCorrupt) {
    // place writes straight into the port record, bypassing every setter, as a configuration load
    // would. set then calls one handler with or without throwing on error.
    struct Case {
        const char* what;
        std::function<void(PortRecord&)> place;
        std::function<Status(const EngineApplet&, bool throwOnError)> set;
        std::int32_t code;                     // returned or thrown
        std::vector<std::string> firstWrites;  // the start of what reaches the design
        bool throwOnError = true;
    };
    // Pixel formats 0, 789, 262 and -1 each refuse a different setter with
    // FG_ERROR_UNSUPPORTED_MODE, with nothing written. Setting pixel format 785 afterwards is
    // accepted and first writes Buffer_0_PixelFormat=8. An x-offset of -8 makes the height setter
    // refuse the region. Vantage point 7 still writes sensor width 1024, both mirrors 0 and sensor
    // height 1.
    const Case cases[] = {
        {"an unknown pixel format refuses a width before any arithmetic",
         [](PortRecord& r) { r.pixelFormat = 0; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::Width, 0, 512, t); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"... a height",
         [](PortRecord& r) { r.pixelFormat = 789; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::Height, 0, 512, t); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"... a vantage point",
         [](PortRecord& r) { r.pixelFormat = 262; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::VantagePoint, 0, 1, t); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"... a sensor width",
         [](PortRecord& r) { r.pixelFormat = -1; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::SensorWidth, 0, 2048, t); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"a table format sets it right again",
         [](PortRecord& r) { r.pixelFormat = 0; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::PixelFormat, 0, 785, t); },
         0,
         {"Device1_Process0_Buffer_0_PixelFormat=8"}},
        {"a region whose end passes 32 bits is not written",
         [](PortRecord& r) { r.xOffset = -8; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::Height, 0, 512, t); },
         FG_ERROR_VALUE_NOT_ALLOWED,
         {}},
        {"a vantage point outside the table mirrors nothing",
         [](PortRecord& r) { r.vantagePoint = 7; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::Height, 0, 512, t); },
         0,
         {"Device1_Process0_Buffer_0_SensorWidth=1024", "Device1_Process0_Buffer_0_XMirror=0",
          "Device1_Process0_Buffer_0_YMirror=0", "Device1_Process0_Buffer_0_SensorHeight=1"}},
        {"without throwing, a failure while applying only returns",
         [](PortRecord& r) { r.xOffset = -8; },
         [](const EngineApplet& a, bool t) { return a.set(handlers::Height, 0, 512, t); },
         FG_ERROR_VALUE_NOT_ALLOWED,
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh applet per case, because each case corrupts the record it places into.
        SetUp();
        EngineApplet tarvik;
        c.place(tarvik.port0());
        // The copy is taken after placing, so "unchanged" means unchanged from the placed state,
        // not from the applet's start.
        const auto before = tarvik.port0();
        auto* widthMax = tarvik->parameterNode(0, kWidthId);
        ASSERT_NE(widthMax, nullptr);
        // Copies the limit now, because widthMax points into the live record that the setter may
        // update.
        const auto limit = widthMax->value.int32Limits.maximum;
        // Cleared after placing, so designWrites holds only what the setter sends.
        sim::clearJournal();
        if (c.throwOnError) {
            EXPECT_EQ(outcomeOf([&] { return c.set(tarvik, true); }), c.code);
        } else {
            Status returned = 0;
            // Without throwing, the call must not raise anything, and the failure code must come
            // back as the return value.
            EXPECT_EQ(thrownBy([&] { returned = c.set(tarvik, false); }), std::nullopt);
            EXPECT_EQ(returned, c.code);
        }
        const auto writes = designWrites();
        // No expected writes means a full refusal. Nothing reaches the design, and width, height,
        // vantage point, sensor width and the width limit all stay as placed.
        if (c.firstWrites.empty()) {
            EXPECT_EQ(writes, std::vector<std::string>{});
            // Nothing changed: no value, no limit.
            EXPECT_EQ(tarvik.port0().width, before.width);
            EXPECT_EQ(tarvik.port0().height, before.height);
            EXPECT_EQ(tarvik.port0().vantagePoint, before.vantagePoint);
            EXPECT_EQ(tarvik.port0().sensorWidth, before.sensorWidth);
            EXPECT_EQ(widthMax->value.int32Limits.maximum, limit);
        } else {
            // Checked before slicing, so writes.begin() plus the expected count cannot pass the
            // end.
            ASSERT_GE(writes.size(), c.firstWrites.size());
            EXPECT_EQ(std::vector<std::string>(
                          writes.begin(),
                          writes.begin() + static_cast<std::ptrdiff_t>(c.firstWrites.size())),
                      c.firstWrites);
        }
    }
}

TEST_F(RecordStateEngineTest, GeometryLimitsStayWhileThePixelFormatIsUnknown) {
    EngineApplet tarvik;
    EXPECT_EQ(tarvik.set(handlers::XOffset, 0, 16), 0);
    auto* widthMax = tarvik->parameterNode(0, kWidthId);
    ASSERT_NE(widthMax, nullptr);
    // X-offset 16 leaves 16384 - 16 = 16368 for the width.
    EXPECT_EQ(widthMax->value.int32Limits.maximum, 16368);
    tarvik.port0().pixelFormat = 0;
    tarvik.port0().xOffset = 32;
    // With an unknown pixel format the updater leaves the limit alone, even though the x-offset
    // moved to 32.
    handlers::updateWidthMax(tarvik.port(0));
    EXPECT_EQ(widthMax->value.int32Limits.maximum, 16368);
    tarvik.port0().pixelFormat = 785;
    handlers::updateWidthMax(tarvik.port(0));
    // Once the format is known again, the updater recomputes: 16384 - 32 = 16352.
    EXPECT_EQ(widthMax->value.int32Limits.maximum, 16352);
}

}  // namespace
}  // namespace qvex::test
