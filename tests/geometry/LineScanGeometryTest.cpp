// The line applets' frame geometry, through the exports on the simulated
// board: the buffer gets no y-offset, the line trigger gets the image height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {
namespace {

// Builds the buffer writes of one region change. The sensor size and mirror writes come first, in
// the order given, then the pixel format, then a width of 1024 and an x-offset of 8. These two
// stay fixed across every case here. The height comes last.
Writes lineRegion(const Writes& sensorAndMirrors, std::int32_t bits, std::int32_t height) {
    Writes w = sensorAndMirrors;
    w.push_back("Buffer_0_PixelFormat=" + std::to_string(bits));
    w.push_back("Buffer_0_XLength=1024");
    w.push_back("Buffer_0_XOffset=8");
    w.push_back("Buffer_0_YLength=" + std::to_string(height));
    return w;
}

// The line trigger is written in a fixed order: its y-offset is zeroed, then the length, then the
// real y-offset, then the image height. The buffer itself never gets a y-offset.
Writes lineHeight(std::int32_t yOffset, std::int32_t height) {
    const auto h = std::to_string(height);
    return {"Trigger_Trigger_YOffset=0", "Trigger_Trigger_YLength=" + h,
            "Trigger_Trigger_YOffset=" + std::to_string(yOffset), "ImageHeight_ImageHeight=" + h};
}

class LineScanGeometryTest : public GeometryTest {};

TEST_F(LineScanGeometryTest, RegionChangesWriteTheBufferAndTheLineTrigger) {
    // The setup runs on port 1, and all writes and gets below use port 1 as well.
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    setAll(harlox,
           {{kSensorWidth, 2048},
            {kXOffset, 8},
            {kSensorHeight, 4096},
            {kHeight, 500},
            {kYOffset, 10}},
           1);
    // The vantage point 0 writes as the cases observe them: sensor width 1032 and sensor height 1,
    // with both mirrors off.
    const Writes topLeft{"Buffer_0_SensorWidth=1032", "Buffer_0_SensorHeight=1",
                         "Buffer_0_XMirror=0", "Buffer_0_YMirror=0"};
    struct Case {
        const char* what;
        std::int32_t id;
        std::int32_t value;
        Writes writes;
    };
    // The cases share one applet and run in order, so each starts where the last left off. After
    // "height" sets 600, the later cases expect YLength 600. After the pixel format goes to 1028,
    // the buffer pixel format stays 14. The write order is part of each expectation: leaving
    // vantage point 3 writes SensorHeight after the mirrors, while entering it writes SensorHeight
    // before them.
    const Case cases[] = {
        {"top left to bottom right", kVantagePoint, 3,
         lineRegion({"Buffer_0_SensorWidth=2048", "Buffer_0_SensorHeight=4096",
                     "Buffer_0_XMirror=1", "Buffer_0_YMirror=1"},
                    8, 500)},
        {"bottom right to top left", kVantagePoint, 0,
         lineRegion({"Buffer_0_SensorWidth=1032", "Buffer_0_XMirror=0", "Buffer_0_YMirror=0",
                     "Buffer_0_SensorHeight=1"},
                    8, 500)},
        {"height", kHeight, 600, lineRegion(topLeft, 8, 600) + lineHeight(10, 600)},
        {"y-offset", kYOffset, 20, lineRegion(topLeft, 8, 600) + lineHeight(20, 600)},
        {"pixel format", kPixelFormat, 1028,
         Writes{"Buffer_0_PixelFormat=14"} + lineRegion(topLeft, 14, 600)},
        {"top left to bottom left", kVantagePoint, 2,
         lineRegion({"Buffer_0_SensorWidth=1032", "Buffer_0_SensorHeight=4096",
                     "Buffer_0_XMirror=0", "Buffer_0_YMirror=1"},
                    14, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the journal so portWrites(1) holds only this case's writes.
        sim::clearJournal();
        ASSERT_EQ(set(harlox, c.id, c.value, 1), 0);
        EXPECT_EQ(portWrites(1), c.writes);
        EXPECT_EQ(get(harlox, c.id, 1), c.value);
    }
}

TEST_F(LineScanGeometryTest, ValuesAreAcceptedUpToTheirLimitsAndRefusedBeyond) {
    // Each case starts a fresh applet, so every limit is measured from the listed setup alone.
    // With vantage point 3, sensor height 4096 and y-offset 100, the height limit is 4096 - 100 =
    // 3996, and 3997 is refused. On Pernid with vantage point 2 and height 96, the y-offset limit
    // is 4096 - 96 = 4000. The width quantum differs per applet: 1020 passes on Harlox but gets
    // FG_ERROR_WIDTH_QUANTUM on Pernid.
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // The height, y-offset and sensor-height limits sit exactly at 8388607; one more is refused.
    checkLimitCases({
        // From a top origin heights and offsets reach the limit each on its own.
        {"Harlox", {}, kHeight, 8388607, 0},
        {"Harlox", {}, kHeight, 8388608, refused},
        {"Harlox", {}, kHeight, 0, refused},
        {"Harlox", {{kHeight, 8388607}}, kYOffset, 8388607, 0},
        {"Harlox", {}, kYOffset, 8388608, refused},
        {"Fennic", {}, kSensorHeight, 8388607, 0},
        {"Fennic", {}, kSensorHeight, 8388608, refused},
        // From a bottom origin the sensor bounds them.
        {"Harlox", {{kSensorHeight, 4096}, {kYOffset, 100}, {kVantagePoint, 3}}, kHeight, 3996, 0},
        {"Harlox",
         {{kSensorHeight, 4096}, {kYOffset, 100}, {kVantagePoint, 3}},
         kHeight,
         3997,
         refused},
        {"Pernid", {{kSensorHeight, 4096}, {kHeight, 96}, {kVantagePoint, 2}}, kYOffset, 4000, 0},
        {"Pernid",
         {{kSensorHeight, 4096}, {kHeight, 96}, {kVantagePoint, 2}},
         kYOffset,
         4001,
         refused},
        {"Harlox", {{kSensorHeight, 1000}}, kVantagePoint, 2, refused},
        {"Harlox", {{kSensorHeight, 1024}}, kVantagePoint, 2, 0},
        // Widths: the applet's minimum and quantum, the caps of the right origin.
        {"Harlox", {}, kWidth, 1020, 0},
        {"Harlox", {}, kWidth, 1022, FG_ERROR_WIDTH_QUANTUM},
        {"Harlox", {}, kWidth, 8, refused},
        {"Pernid", {}, kWidth, 1020, FG_ERROR_WIDTH_QUANTUM},
        {"Pernid", {}, kWidth, 1016, 0},
        {"Fennic", {}, kWidth, 1016, FG_ERROR_WIDTH_QUANTUM},
        {"Fennic", {}, kWidth, 1024, 0},
        {"Harlox", {{kVantagePoint, 1}}, kSensorWidth, 32768, 0},
        {"Harlox", {{kVantagePoint, 1}}, kSensorWidth, 32769, refused},
        {"Velmok", {{kVantagePoint, 1}}, kSensorWidth, 49152, 0},
        {"Velmok", {{kVantagePoint, 1}}, kSensorWidth, 49153, refused},
        {"Velmok", {}, kWidth, 65536, 0},
        {"Velmok", {}, kPixelFormat, 257, refused},
    });
}

}  // namespace
}  // namespace qvex::test
