// The geometry and pixel-format setters of the area applets, through the
// exports on the simulated board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {
namespace {

// The buffer writes of one re-apply, in order, after the sensor width and
// the sensor height with the two mirror flags in the order given.
Writes regionWrites(std::int32_t sensorWidth, const Writes& heightAndMirrors, std::int32_t bits,
                    std::int32_t width, std::int32_t xOffset, std::int32_t height,
                    std::int32_t yOffset) {
    // The sensor width comes first in every re-apply. The cases pass the real sensor width for the
    // right vantage points (1025) and x-offset plus width for the left ones, e.g. 16 + 512 = 528,
    // later 16 + 256 = 272.
    Writes w{"Buffer_0_SensorWidth=" + std::to_string(sensorWidth)};
    w.insert(w.end(), heightAndMirrors.begin(), heightAndMirrors.end());
    // Naming the pair type on the first entry gives the braced list one element type. The five
    // fields always follow the height and mirrors in this order, so a re-apply with three
    // height-and-mirror entries is nine writes.
    for (const auto& [name, value] : {std::pair<const char*, std::int32_t>{"PixelFormat", bits},
                                      {"XLength", width},
                                      {"XOffset", xOffset},
                                      {"YLength", height},
                                      {"YOffset", yOffset}}) {
        w.push_back(std::string("Buffer_0_") + name + "=" + std::to_string(value));
    }
    return w;
}

// Two phase writes with the same value, White before Bayer. Region changes append them after the
// region writes; pixel-format changes put them between the format and the region.
Writes bayerInit(std::int32_t phase) {
    return {"Bayer_White_BayerInit=" + std::to_string(phase),
            "Bayer_Bayer_BayerInit=" + std::to_string(phase)};
}

// Adds nothing to GeometryTest; it only gives these tests their own name.
class AreaGeometryTest : public GeometryTest {};

// The cases run in sequence on one started applet, each from the state the previous one left. The
// vantage point goes 0, 1, 3, 2, stays at 2 for a height change, then returns to 0 for a width
// change, so reordering them changes the expected lists.
TEST_F(AreaGeometryTest, RegionChangesWriteTheBufferInTheOrderOfTheVantagePoints) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // Port 1: an odd sensor width and an even sensor height, so that the
    // Bayer phase of BayerRG8 (order 2) changes with the vertical mirror only.
    setAll(tarvik,
           {{kPixelFormat, 801},
            {kSensorWidth, 1025},
            {kSensorHeight, 1024},
            {kWidth, 512},
            {kXOffset, 16},
            {kHeight, 256},
            {kYOffset, 4}},
           1);
    // The height and mirror writes of the top-left vantage point when a plain region change
    // re-applies it: height 1, no mirrors, the height first.
    const Writes topFirst{"Buffer_0_SensorHeight=1", "Buffer_0_XMirror=0", "Buffer_0_YMirror=0"};
    struct Case {
        const char* what;
        std::int32_t id;
        std::int32_t value;
        Writes writes;
    };
    // Top vantage points write a sensor height of 1 and bottom ones the real 1024; x is mirrored
    // at 1 and 3, y at 2 and 3. The phase is 2 at the top and 0 at the bottom, because the odd
    // width leaves the column parity even when mirrored.
    const Case cases[] = {
        {"top left to top right", kVantagePoint, 1,
         regionWrites(1025, {"Buffer_0_SensorHeight=1", "Buffer_0_XMirror=1", "Buffer_0_YMirror=0"},
                      8, 512, 16, 256, 4) +
             bayerInit(2)},
        {"top right to bottom right: the height before the mirrors", kVantagePoint, 3,
         regionWrites(1025,
                      {"Buffer_0_SensorHeight=1024", "Buffer_0_XMirror=1", "Buffer_0_YMirror=1"}, 8,
                      512, 16, 256, 4) +
             bayerInit(0)},
        {"bottom right to bottom left: the mirrors before the height", kVantagePoint, 2,
         regionWrites(528,
                      {"Buffer_0_XMirror=0", "Buffer_0_YMirror=1", "Buffer_0_SensorHeight=1024"}, 8,
                      512, 16, 256, 4) +
             bayerInit(0)},
        {"another setter keeps the order of the current vantage point", kHeight, 128,
         regionWrites(528,
                      {"Buffer_0_XMirror=0", "Buffer_0_YMirror=1", "Buffer_0_SensorHeight=1024"}, 8,
                      512, 16, 128, 4) +
             bayerInit(0)},
        {"bottom left to top left: mirroring stops before the height falls", kVantagePoint, 0,
         regionWrites(528, {"Buffer_0_XMirror=0", "Buffer_0_YMirror=0", "Buffer_0_SensorHeight=1"},
                      8, 512, 16, 128, 4) +
             bayerInit(2)},
        {"a region change from the top left", kWidth, 256,
         regionWrites(272, topFirst, 8, 256, 16, 128, 4) + bayerInit(2)},
    };
    // Clearing the journal before each set limits portWrites to the writes of that one set, and
    // the get afterwards shows the value kept once the writes went through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::clearJournal();
        ASSERT_EQ(set(tarvik, c.id, c.value, 1), 0);
        EXPECT_EQ(portWrites(1), c.writes);
        EXPECT_EQ(get(tarvik, c.id, 1), c.value);
    }
    // Port 0 kept its own values.
    EXPECT_EQ(get(tarvik, kVantagePoint, 0), 0);
    // 1024 is the width the pixel-format cases below re-apply on a freshly started port.
    EXPECT_EQ(get(tarvik, kWidth, 0), 1024);
    EXPECT_EQ(get(tarvik, kPixelFormat, 0), 785);
}

// Each case starts a fresh applet, so the region written after the format is the starting one:
// sensor 1024, top left, width and height 1024, offsets 0. Only the Bayer codes on Tarvik and
// Quobel write phases; Selmor and Zandor go from the buffer format straight to the region. The new
// format's bits appear twice, alone and inside the region writes.
TEST_F(AreaGeometryTest, PixelFormatWritesTheBufferFormatThenTheBayerPhaseThenTheRegion) {
    const Writes topLeft{"Buffer_0_SensorHeight=1", "Buffer_0_XMirror=0", "Buffer_0_YMirror=0"};
    struct Case {
        const char* applet;
        std::int32_t code;
        Writes writes;
    };
    const Case cases[] = {
        // BayerBG10: order 1, the phase at the top left with even offsets.
        {"Tarvik", 834,
         Writes{"Buffer_0_PixelFormat=10"} + bayerInit(1) +
             regionWrites(1024, topLeft, 10, 1024, 0, 1024, 0)},
        {"Quobel", 787,
         Writes{"Buffer_0_PixelFormat=12"} + bayerInit(3) +
             regionWrites(1024, topLeft, 12, 1024, 0, 1024, 0)},
        {"Selmor", 1029,
         Writes{"Buffer_0_PixelFormat=16"} + regionWrites(1024, topLeft, 16, 1024, 0, 1024, 0)},
        {"Zandor", 258,
         Writes{"Buffer_0_PixelFormat=10"} + regionWrites(1024, topLeft, 10, 1024, 0, 1024, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        // SetUp runs again for each case, so each applet starts on a simulated board as fresh as
        // the one the test began with; gtest already ran it once before the body.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        sim::clearJournal();
        ASSERT_EQ(set(a, kPixelFormat, c.code), 0);
        EXPECT_EQ(portWrites(0), c.writes);
        EXPECT_EQ(get(a, kPixelFormat), c.code);
    }
}

// The expected phases fit the order with its low bit flipped by an odd first sensor column and its
// high bit by an odd first sensor line, counted from the mirrored edge where a mirror is on. For
// example, RG (2) mirrored in x on a 1024-wide sensor starts at column 1023, which is odd, giving
// 3; on a 1025-wide sensor it starts at column 1024, which is even, giving 2.
TEST_F(AreaGeometryTest, BayerPhaseFollowsTheOrderTheVantagePointAndTheParities) {
    struct Case {
        const char* applet;
        std::int32_t code;  // GR 785 (order 3), RG 801 (2), GB 817 (0), BG 833 (1)
        std::int32_t vantagePoint;
        std::int32_t sensorWidth;
        std::int32_t sensorHeight;
        std::int32_t yOffset;
        std::int32_t phase;
    };
    // Width 512, height 256, x-offset 0 throughout.
    const Case cases[] = {
        {"Tarvik", 785, 0, 1024, 1024, 0, 3}, {"Tarvik", 801, 0, 1024, 1024, 0, 2},
        {"Tarvik", 817, 0, 1024, 1024, 0, 0}, {"Tarvik", 833, 0, 1024, 1024, 0, 1},
        {"Tarvik", 801, 0, 1024, 1024, 1, 0},  // odd first line
        {"Tarvik", 801, 1, 1024, 1024, 0, 3},  // mirrored, even first column
        {"Tarvik", 801, 1, 1025, 1024, 0, 2},  // mirrored, odd first column
        {"Tarvik", 801, 2, 1024, 1024, 0, 0}, {"Tarvik", 801, 2, 1024, 1025, 0, 2},
        {"Tarvik", 833, 3, 1025, 1024, 0, 3}, {"Quobel", 817, 3, 1024, 1024, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + std::to_string(c.code) + " at " +
                     std::to_string(c.vantagePoint) + ", sensor " + std::to_string(c.sensorWidth) +
                     " x " + std::to_string(c.sensorHeight) + ", y-offset " +
                     std::to_string(c.yOffset));
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setAll(a, {{kSensorWidth, c.sensorWidth},
                   {kSensorHeight, c.sensorHeight},
                   {kWidth, 512},
                   {kHeight, 256},
                   {kYOffset, c.yOffset},
                   {kVantagePoint, c.vantagePoint}});
        // The pixel format brings the order; a later region change keeps it.
        for (const auto& [id, value] : {Step{kPixelFormat, c.code}, Step{kYOffset, c.yOffset}}) {
            sim::clearJournal();
            ASSERT_EQ(set(a, id, value), 0);
            Writes phases;
            // Only the phase writes are kept; the region writes around them are not compared here.
            for (const auto& w : portWrites(0)) {
                if (w.find("BayerInit") != std::string::npos) {
                    phases.push_back(w);
                }
            }
            EXPECT_EQ(phases, bayerInit(c.phase)) << "set " << id;
        }
    }
}

// Each row names the applet, the settings made first, the parameter, the value and the status
// expected. With Tarvik's quantum of 8, a width of 1020 and an x-offset of 4 give the quantum
// error, while 1016 and 8 pass; -q is itself a multiple of q, so only the minimum can refuse it.
TEST_F(AreaGeometryTest, WidthAndXOffsetKeepTheQuantumOfEachApplet) {
    struct Case {
        const char* applet;
        std::int32_t quantum;
        std::int32_t minimum;
    };
    const Case cases[] = {
        {"Tarvik", 8, 16},  {"Selmor", 4, 12},  {"Dunvel", 8, 8},  {"Harlox", 4, 12},
        {"Pernid", 8, 8},   {"Quobel", 8, 16},  {"Ristan", 4, 12}, {"Velmok", 4, 12},
        {"Zandor", 16, 16}, {"Fennic", 16, 16},
    };
    for (const auto& c : cases) {
        const auto q = c.quantum;
        checkLimitCases({
            {c.applet, {}, kWidth, 1024 - q / 2, FG_ERROR_WIDTH_QUANTUM},
            {c.applet, {}, kWidth, 1024 - q, 0},
            {c.applet, {}, kXOffset, q / 2, FG_ERROR_WIDTH_QUANTUM},
            {c.applet, {}, kXOffset, q, 0},
            // The minimum is tested before the quantum.
            {c.applet, {}, kWidth, c.minimum - 1, FG_ERROR_VALUE_NOT_ALLOWED},
            {c.applet, {{kXOffset, q}}, kWidth, c.minimum, 0},
            {c.applet, {}, kWidth, -q, FG_ERROR_VALUE_NOT_ALLOWED},
        });
    }
}

// At a left origin, x-offset plus width may reach the buffer limit: 16 + 16368 = 16384 for Tarvik,
// while 16368 + 24 = 16392 is one quantum over. At a right origin the 1024-wide sensor bounds it,
// so a width of 1032, an x-offset of 8 beside a width of 1024, and narrowing the sensor to 1016
// are refused. Heights work alike: y-offset plus height up to 65535 from the top (4 + 65531), and
// up to the sensor height from the bottom (1000 + 24 = 1024).
TEST_F(AreaGeometryTest, ValuesAreAcceptedUpToTheirLimitsAndRefusedBeyond) {
    // The sensor-width caps differ by applet and vantage point: Selmor takes 65536 at 0 but only
    // 32768 at 1, Dunvel 49152 at 3, and Tarvik 16384 at both 0 and 1.
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    checkLimitCases({
        // From a left origin the buffer's limit bounds the region, not the sensor.
        {"Tarvik", {}, kWidth, 16384, 0},
        {"Tarvik", {}, kWidth, 16392, refused},
        {"Tarvik", {{kXOffset, 16}}, kWidth, 16368, 0},
        {"Tarvik", {{kXOffset, 16}}, kWidth, 16376, refused},
        {"Tarvik", {{kWidth, 16}, {kXOffset, 16368}}, kWidth, 24, refused},
        {"Quobel", {}, kWidth, 49152, 0},
        {"Quobel", {}, kWidth, 49160, refused},
        {"Selmor", {}, kWidth, 65536, 0},
        // From a right origin the sensor does.
        {"Tarvik", {{kSensorWidth, 16384}, {kVantagePoint, 1}}, kWidth, 16384, 0},
        {"Tarvik", {{kVantagePoint, 1}}, kWidth, 1032, refused},
        {"Tarvik", {{kXOffset, 8}}, kVantagePoint, 1, refused},
        {"Tarvik", {{kVantagePoint, 1}}, kSensorWidth, 1016, refused},
        {"Tarvik", {}, kSensorWidth, 512, 0},
        {"Tarvik", {}, kVantagePoint, 3, 0},
        {"Tarvik", {}, kVantagePoint, 4, refused},
        {"Tarvik", {}, kVantagePoint, -1, refused},
        // Heights: 65535 from a top origin, the sensor from a bottom one.
        {"Tarvik", {}, kHeight, 3, refused},
        {"Tarvik", {}, kHeight, 4, 0},
        {"Quobel", {}, kHeight, 3, refused},
        {"Selmor", {}, kHeight, 1, 0},
        {"Tarvik", {}, kHeight, 65535, 0},
        {"Tarvik", {}, kHeight, 65536, refused},
        {"Tarvik", {{kHeight, 4}}, kYOffset, 65531, 0},
        {"Tarvik", {{kHeight, 4}}, kYOffset, 65532, refused},
        {"Tarvik", {{kVantagePoint, 2}}, kHeight, 1024, 0},
        {"Tarvik", {{kVantagePoint, 2}}, kHeight, 1025, refused},
        {"Tarvik", {{kHeight, 1000}, {kVantagePoint, 2}}, kYOffset, 24, 0},
        {"Tarvik", {{kHeight, 1000}, {kVantagePoint, 2}}, kYOffset, 25, refused},
        {"Tarvik", {{kSensorHeight, 2000}}, kVantagePoint, 2, 0},
        {"Tarvik", {{kSensorHeight, 1000}}, kVantagePoint, 2, refused},
        {"Tarvik", {}, kXOffset, 0, 0},
        {"Tarvik", {}, kYOffset, 0, 0},
        // Sensor sizes: minimum, then the cap of the vantage point.
        {"Tarvik", {}, kSensorWidth, 15, refused},
        {"Selmor", {}, kSensorWidth, 12, 0},
        {"Tarvik", {}, kSensorWidth, 16384, 0},
        {"Tarvik", {}, kSensorWidth, 16385, refused},
        {"Tarvik", {{kVantagePoint, 1}}, kSensorWidth, 16385, refused},
        {"Selmor", {{kVantagePoint, 1}}, kSensorWidth, 32768, 0},
        {"Selmor", {{kVantagePoint, 1}}, kSensorWidth, 32769, refused},
        {"Selmor", {}, kSensorWidth, 65536, 0},
        {"Dunvel", {{kVantagePoint, 3}}, kSensorWidth, 49152, 0},
        {"Dunvel", {{kVantagePoint, 3}}, kSensorWidth, 49153, refused},
        {"Tarvik", {}, kSensorHeight, 3, refused},
        {"Tarvik", {}, kSensorHeight, 65535, 0},
        {"Tarvik", {}, kSensorHeight, 65536, refused},
        {"Tarvik", {{kVantagePoint, 2}}, kSensorHeight, 1000, refused},
        // Pixel formats of the applet's family only.
        {"Tarvik", {}, kPixelFormat, 1025, refused},
        {"Tarvik", {}, kPixelFormat, 789, refused},  // no 16-bit Bayer
        {"Selmor", {}, kPixelFormat, 785, refused},
        {"Zandor", {}, kPixelFormat, 261, 0},
    });
}

}  // namespace
}  // namespace qvex::test
