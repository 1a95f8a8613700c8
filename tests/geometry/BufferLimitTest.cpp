// What the board decides: the DRAM that bounds a mirrored frame, design
// values that give no room at all, and writes the board refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {
namespace {

// The status forced on one design access; set must hand back exactly this value, so the refusal
// reaches the caller unchanged.
constexpr std::int32_t kRefusal = -5;
// Full design names with the port-0 prefix, which the journal entries compared below leave out.
const std::string kDataWidth = "Device1_Process0_Buffer_0_DRAM_DRAM_A_0_RamDataWidth";
const std::string kParallelism = "Device1_Process0_Buffer_0_LinkPixelSpace_Parallelism";

class BufferLimitTest : public GeometryTest {};

// Twenty address bits give about four times the room of eighteen: 24982 lines against 6245. The
// sensor width's 6245 becomes 6240 through the rounding to the parallelism, while the sensor
// height keeps 6245.
TEST_F(BufferLimitTest, DramBoundsTheBottomVantagePointsAtItsEdge) {
    // Banks of 2^(a-1) words of 512 bits (2 banks in the two-camera applets,
    // 4 in the others), divided by the bits per pixel and by the other
    // extent plus 511; the sensor width is rounded down to the parallelism.
    struct Case {
        const char* applet;
        std::int32_t addressBits;
        std::int32_t pixelFormat;
        std::int32_t vantagePoint;
        std::int32_t id;
        // The last accepted width is also a multiple of the quantum: 6240, below the shown 6245.
        // Then 6246 is refused as not allowed rather than with the quantum error.
        std::int32_t lastAccepted;
        std::int32_t firstRefused;
        std::uint32_t shown;  // the maximum the parameter information shows
    };
    const Case cases[] = {
        {"Tarvik", 18, 788, 2, kSensorWidth, 6240, 6241, 6240},
        {"Tarvik", 18, 788, 3, kSensorWidth, 6240, 6241, 6240},
        {"Tarvik", 18, 788, 2, kSensorHeight, 6245, 6246, 6245},
        {"Tarvik", 20, 788, 2, kSensorHeight, 24982, 24983, 24982},
        // The width is not rounded to the parallelism, and the room is
        // checked before the quantum.
        {"Tarvik", 18, 788, 2, kWidth, 6240, 6246, 6245},
        {"Ristan", 18, 1027, 3, kSensorWidth, 4856, 4857, 4856},
        {"Zandor", 18, 261, 2, kSensorWidth, 10928, 10929, 10928},
        {"Harlox", 18, 1025, 2, kSensorHeight, 3643, 3644, 3643},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + ", format " + std::to_string(c.pixelFormat) + " at " +
                     std::to_string(c.vantagePoint) + ", id " + std::to_string(c.id));
        SetUp();
        // Set after SetUp and before the applet starts, so the applet finds this address width
        // from its start.
        sim::presetValue(kAddressWidth, c.addressBits);
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setAll(a, {{kPixelFormat, c.pixelFormat}, {kVantagePoint, c.vantagePoint}});
        EXPECT_EQ(infoMaximum(a, 0, c.id), c.shown);
        EXPECT_EQ(set(a, c.id, c.lastAccepted), 0);
        EXPECT_EQ(set(a, c.id, c.firstRefused), FG_ERROR_VALUE_NOT_ALLOWED);
        // The refusal leaves the last accepted value in place.
        EXPECT_EQ(get(a, c.id), c.lastAccepted);
    }
}

// With the same 18 address bits and format, a top vantage point takes a 16384 x 65535 sensor and a
// width of 16384, far beyond the 6245 the bottom ones allow.
TEST_F(BufferLimitTest, DramLeavesTheTopVantagePointsAlone) {
    sim::presetValue(kAddressWidth, 18);
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    setAll(tarvik, {{kPixelFormat, 788},
                    {kVantagePoint, 1},
                    {kSensorWidth, 16384},
                    {kSensorHeight, 65535},
                    {kWidth, 16384}});
}

// Both widths are preset so a case can zero one of them. A zero gives a shown maximum of 0 and a
// refused width. Sizes too big for 64-bit arithmetic leave only the applet's own caps: Tarvik's
// 16384 and Dunvel's 65536 at the bottom left.
TEST_F(BufferLimitTest, DesignValuesThatLeaveNoRoomRefuseEveryExtent) {
    struct Case {
        const char* what;
        const char* applet;
        std::int32_t addressBits;
        std::int32_t dataBits;
        std::vector<Step> setup;
        std::int32_t sensorWidth;  // set in the bottom vantage point
        std::int32_t status;
        std::uint32_t shown;
    };
    // The Selmor case sets the height to 1 before the sensor height and the vantage point, because
    // a bottom vantage point refuses a height above the sensor height.
    const Case cases[] = {
        {"no address bits",
         "Tarvik",
         0,
         512,
         {{kVantagePoint, 2}},
         1024,
         FG_ERROR_VALUE_NOT_ALLOWED,
         0},
        {"no data width over a one-line sensor",
         "Selmor",
         25,
         0,
         {{kHeight, 1}, {kSensorHeight, 1}, {kVantagePoint, 2}},
         1024,
         FG_ERROR_VALUE_NOT_ALLOWED,
         0},
        // Capacity beyond 64 bits: every frame fits, the fixed caps remain.
        {"address and data widths beyond 64 bits",
         "Tarvik",
         200,
         2147483647,
         {{kVantagePoint, 2}},
         16384,
         0,
         16384},
        {"address bits beyond 64 bits", "Dunvel", 65, 512, {{kVantagePoint, 2}}, 65536, 0, 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sim::presetValue(kAddressWidth, c.addressBits);
        sim::presetValue(kDataWidth, c.dataBits);
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setAll(a, c.setup);
        EXPECT_EQ(infoMaximum(a, 0, kSensorWidth), c.shown);
        EXPECT_EQ(set(a, kSensorWidth, c.sensorWidth), c.status);
    }
}

// A parallelism of 0 fails only the sensor-width setter: nothing reaches the design, the width
// stays 1024, and the vantage point still changes with the shown limits unchanged.
TEST_F(BufferLimitTest, NoParallelismRefusesTheSensorWidthAndKeepsItsLimit) {
    sim::presetValue(kParallelism, 0);
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    const auto before = infoMaximum(tarvik, 0, kSensorWidth);
    sim::clearJournal();
    EXPECT_EQ(set(tarvik, kSensorWidth, 2048), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(designWrites(), std::vector<std::string>{});
    EXPECT_EQ(get(tarvik, kSensorWidth), 1024);
    // The other setters and limits carry on.
    ASSERT_EQ(set(tarvik, kVantagePoint, 2), 0);
    EXPECT_EQ(infoMaximum(tarvik, 0, kSensorWidth), before);
    // At a bottom vantage point the height is bounded by the sensor height, 1024 here.
    EXPECT_EQ(infoMaximum(tarvik, 0, kHeight), 1024u);
}

// Each case forces one design access, a write or a read, to fail. It then checks that set returns
// that status, that the journal holds the writes up to and including the refused one, and that the
// value and the x-offset limit are what they were.
TEST_F(BufferLimitTest, RefusedDesignAccessRollsTheValueBack) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::vector<Step> setup;
        const char* refused;  // without "Device1_Process<port>_"
        sim::Direction direction;
        std::int32_t id;
        std::int32_t value;
        std::vector<std::string> writes;  // up to the refused one
    };
    // The region writes of a left vantage point at x-offset 0, so the sensor width written is the
    // requested width of 512.
    const std::vector<std::string> topLeft{"Buffer_0_SensorWidth=512", "Buffer_0_SensorHeight=1",
                                           "Buffer_0_XMirror=0", "Buffer_0_YMirror=0",
                                           "Buffer_0_PixelFormat=8"};
    // In the Harlox case the trigger's y-offset and length follow the buffer's YLength in place of
    // the buffer's YOffset. The two read refusals expect no writes at all.
    const Case cases[] = {
        {"Tarvik",
         0,
         {},
         "Buffer_0_XLength",
         sim::Direction::Set,
         kWidth,
         512,
         [&] {
             auto w = topLeft;
             w.push_back("Buffer_0_XLength=512");
             return w;
         }()},
        {"Tarvik",
         1,
         {},
         "Bayer_White_BayerInit",
         sim::Direction::Set,
         kPixelFormat,
         802,
         {"Buffer_0_PixelFormat=10", "Bayer_White_BayerInit=2"}},
        {"Harlox",
         1,
         {},
         "Trigger_Trigger_YLength",
         sim::Direction::Set,
         kYOffset,
         10,
         {"Buffer_0_SensorWidth=1024", "Buffer_0_SensorHeight=1", "Buffer_0_XMirror=0",
          "Buffer_0_YMirror=0", "Buffer_0_PixelFormat=8", "Buffer_0_XLength=1024",
          "Buffer_0_XOffset=0", "Buffer_0_YLength=1024", "Trigger_Trigger_YOffset=0",
          "Trigger_Trigger_YLength=1024"}},
        {"Tarvik",
         0,
         {},
         "Buffer_0_LinkPixelSpace_Parallelism",
         sim::Direction::Get,
         kSensorWidth,
         2048,
         {}},
        {"Zandor",
         0,
         {{kVantagePoint, 2}},
         "Buffer_0_DRAM_DRAM_A_0_RamDataWidth",
         sim::Direction::Get,
         kWidth,
         512,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port) + ", " + c.refused);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setAll(a, c.setup, c.port);
        const auto before = get(a, c.id, c.port);
        const auto limitsBefore = infoMaximum(a, c.port, kXOffset);
        // The forced name carries the port's prefix, so the refusal hits the port under test.
        const auto name = "Device1_Process" + std::to_string(c.port) + "_" + c.refused;
        sim::forceResult(name, c.direction, kRefusal);
        sim::clearJournal();
        EXPECT_EQ(set(a, c.id, c.value, c.port), kRefusal);
        EXPECT_EQ(portWrites(c.port), c.writes);
        EXPECT_EQ(get(a, c.id, c.port), before);
        // No limit followed the refused value.
        EXPECT_EQ(infoMaximum(a, c.port, kXOffset), limitsBefore);
        // Once the board takes it, the same request goes through.
        sim::forceResult(name, c.direction, std::nullopt);
        // Passing nullopt clears the forced result, so the same request now succeeds and its value
        // stays.
        EXPECT_EQ(set(a, c.id, c.value, c.port), 0);
        EXPECT_EQ(get(a, c.id, c.port), c.value);
    }
}

}  // namespace
}  // namespace qvex::test
