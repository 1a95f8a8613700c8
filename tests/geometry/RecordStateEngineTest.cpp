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

namespace qvex::test {
namespace {

constexpr std::int32_t kWidthId = 100;

class RecordStateEngineTest : public AppletTest {};

TEST_F(RecordStateEngineTest, LoadedValuesOutsideTheTablesNeitherCrashNorCorrupt) {
    struct Case {
        const char* what;
        std::function<void(PortParameters&)> place;
        std::function<void(FgQdxWrapperImpl&)> set;
        std::optional<std::int32_t> code;
        std::vector<std::string> firstWrites;  // the start of what reaches the design
    };
    const Case cases[] = {
        {"an unknown pixel format refuses a width before any arithmetic",
         [](PortParameters& r) { r.pixelFormat = 0; },
         [](FgQdxWrapperImpl& a) { a.setWidth(0, 512, true); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"... a height",
         [](PortParameters& r) { r.pixelFormat = 789; },
         [](FgQdxWrapperImpl& a) { a.setHeight(0, 512, true); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"... a vantage point",
         [](PortParameters& r) { r.pixelFormat = 262; },
         [](FgQdxWrapperImpl& a) { a.setVantagePoint(0, 1, true); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"... a sensor width",
         [](PortParameters& r) { r.pixelFormat = -1; },
         [](FgQdxWrapperImpl& a) { a.setSensorWidth(0, 2048, true); },
         FG_ERROR_UNSUPPORTED_MODE,
         {}},
        {"a table format sets it right again",
         [](PortParameters& r) { r.pixelFormat = 0; },
         [](FgQdxWrapperImpl& a) { a.setPixelFormat(0, 785, true); },
         std::nullopt,
         {"Device1_Process0_Buffer_0_PixelFormat=8"}},
        {"a region whose end passes 32 bits is not written",
         [](PortParameters& r) { r.xOffset = -8; },
         [](FgQdxWrapperImpl& a) { a.setHeight(0, 512, true); },
         FG_ERROR_VALUE_NOT_ALLOWED,
         {}},
        {"a vantage point outside the table mirrors nothing",
         [](PortParameters& r) { r.vantagePoint = 7; },
         [](FgQdxWrapperImpl& a) { a.setHeight(0, 512, true); },
         std::nullopt,
         {"Device1_Process0_Buffer_0_SensorWidth=1024", "Device1_Process0_Buffer_0_XMirror=0",
          "Device1_Process0_Buffer_0_YMirror=0", "Device1_Process0_Buffer_0_SensorHeight=1"}},
        {"without throwing, a refusal only returns",
         [](PortParameters& r) { r.pixelFormat = 0; },
         [](FgQdxWrapperImpl& a) { a.setWidth(0, 512, false); },
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EngineApplet tarvik;
        c.place(tarvik.port0());
        const auto before = tarvik.port0();
        auto* widthMax = tarvik->parameterNode(0, kWidthId);
        ASSERT_NE(widthMax, nullptr);
        const auto limit = widthMax->value.int32Limits.maximum;
        sim::clearJournal();
        EXPECT_EQ(thrownBy([&] { c.set(*tarvik.operator->()); }), c.code);
        const auto writes = designWrites();
        if (c.firstWrites.empty()) {
            EXPECT_EQ(writes, std::vector<std::string>{});
            // Nothing changed: no value, no limit.
            EXPECT_EQ(tarvik.port0().width, before.width);
            EXPECT_EQ(tarvik.port0().height, before.height);
            EXPECT_EQ(tarvik.port0().vantagePoint, before.vantagePoint);
            EXPECT_EQ(tarvik.port0().sensorWidth, before.sensorWidth);
            EXPECT_EQ(widthMax->value.int32Limits.maximum, limit);
        } else {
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
    tarvik->setXOffset(0, 16, true);
    auto* widthMax = tarvik->parameterNode(0, kWidthId);
    ASSERT_NE(widthMax, nullptr);
    EXPECT_EQ(widthMax->value.int32Limits.maximum, 16368);
    tarvik.port0().pixelFormat = 0;
    tarvik.port0().xOffset = 32;
    tarvik->updateWidthMax(0);
    EXPECT_EQ(widthMax->value.int32Limits.maximum, 16368);
    tarvik.port0().pixelFormat = 785;
    tarvik->updateWidthMax(0);
    EXPECT_EQ(widthMax->value.int32Limits.maximum, 16352);
}

}  // namespace
}  // namespace qvex::test
