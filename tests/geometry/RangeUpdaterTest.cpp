// The limits that the parameter information shows follow every accepted
// geometry change, port by port, and stay as they were where the board
// cannot tell.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {
namespace {

class RangeUpdaterTest : public GeometryTest {};

TEST_F(RangeUpdaterTest, LimitsFollowTheRegionAndTheVantagePoint) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::vector<Step> steps;
        std::vector<std::pair<std::int32_t, std::uint32_t>> maxima;
    };
    // Each maximum follows from the steps. On Tarvik, x-offset 16 gives a width maximum of 16368,
    // and width 1024 gives an x-offset maximum of 15360. Both sum to 16384. Y-offset 100 with
    // height 1000 gives a height maximum of 65435 and a y-offset maximum of 64535, both summing to
    // 65535 with the other value. With vantage point 2 the sensor bounds them instead: 4096 - 100
    // = 3996.
    const Case cases[] = {
        {"Tarvik", 0, {{kXOffset, 16}}, {{kWidth, 16368}}},
        {"Tarvik", 1, {{kXOffset, 16}, {kWidth, 1024}}, {{kWidth, 16368}, {kXOffset, 15360}}},
        {"Tarvik",
         0,
         {{kSensorWidth, 2048}, {kVantagePoint, 1}},
         {{kWidth, 2048}, {kXOffset, 1024}, {kSensorWidth, 16384}}},
        {"Selmor",
         0,
         {{kSensorWidth, 2048}, {kVantagePoint, 1}},
         {{kWidth, 2048}, {kSensorWidth, 32768}}},
        {"Dunvel",
         1,
         {{kSensorWidth, 2048}, {kVantagePoint, 1}},
         {{kWidth, 2048}, {kSensorWidth, 49152}}},
        {"Quobel", 0, {{kVantagePoint, 0}}, {{kWidth, 49152}, {kSensorWidth, 49152}}},
        {"Tarvik", 0, {{kYOffset, 100}, {kHeight, 1000}}, {{kHeight, 65435}, {kYOffset, 64535}}},
        {"Tarvik",
         0,
         {{kSensorHeight, 4096}, {kYOffset, 100}, {kVantagePoint, 2}},
         {{kHeight, 3996}, {kYOffset, 3072}, {kSensorHeight, 65535}}},
        {"Harlox",
         0,
         {{kYOffset, 100}, {kHeight, 5000}},
         {{kHeight, 8388607}, {kYOffset, 8388607}}},
        {"Harlox",
         1,
         {{kSensorHeight, 4096}, {kYOffset, 100}, {kVantagePoint, 3}},
         {{kHeight, 3996}, {kYOffset, 3072}, {kSensorHeight, 466337}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port));
        // Resets the fixture per case, so a preset or forced result from one applet cannot leak
        // into the next.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // The steps and the later reads use the same port, because each port keeps its own
        // records.
        setAll(a, c.steps, c.port);
        for (const auto& [id, maximum] : c.maxima) {
            EXPECT_EQ(infoMaximum(a, c.port, id), maximum) << "id " << id;
        }
    }
}

TEST_F(RangeUpdaterTest, PortsKeepTheirOwnLimits) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    const auto port0 = infoMaximum(tarvik, 0, kWidth);
    // The new x-offset on port 1 lowers only port 1's width maximum, to 16384 - 4096 = 12288. Port
    // 0 keeps the maximum it had before.
    ASSERT_EQ(set(tarvik, kXOffset, 4096, 1), 0);
    EXPECT_EQ(infoMaximum(tarvik, 1, kWidth), 12288u);
    EXPECT_EQ(infoMaximum(tarvik, 0, kWidth), port0);
}

TEST_F(RangeUpdaterTest, AFailedDramReadKeepsTheLimitAndTheSetterSucceeds) {
    // The address width is preset before the applet starts, so the sensor-height maximum of 6245
    // below is computed from 18.
    sim::presetValue(kAddressWidth, 18);
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    setAll(tarvik, {{kPixelFormat, 788}, {kHeight, 1000}, {kVantagePoint, 2}});
    EXPECT_EQ(infoMaximum(tarvik, 0, kSensorHeight), 6245u);
    // A larger DRAM that cannot be read: the y-offset setter reads nothing
    // itself, its sensor-height limit would.
    sim::presetValue(kAddressWidth, 25);
    // From here every read of the address width fails with -5, while a larger width of 25 is
    // preset.
    sim::forceResult(kAddressWidth, sim::Direction::Get, -5);
    // The y-offset setter does not read the DRAM, so it must still succeed and cache 8. The
    // sensor-height limit it updates keeps its old 6245, because its read fails.
    EXPECT_EQ(set(tarvik, kYOffset, 8), 0);
    EXPECT_EQ(get(tarvik, kYOffset), 8);
    EXPECT_EQ(infoMaximum(tarvik, 0, kSensorHeight), 6245u);
    EXPECT_EQ(infoMaximum(tarvik, 0, kHeight), 1016u);
    // Lifting the forced result lets the next accepted set read 25 and raise the sensor-height
    // maximum to 65535.
    sim::forceResult(kAddressWidth, sim::Direction::Get, std::nullopt);
    ASSERT_EQ(set(tarvik, kYOffset, 0), 0);
    EXPECT_EQ(infoMaximum(tarvik, 0, kSensorHeight), 65535u);
}

TEST_F(RangeUpdaterTest, ARefusedValueChangesNoLimit) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    ASSERT_EQ(set(tarvik, kXOffset, 16), 0);
    // A quantum refusal and a range refusal are both checked. Neither may move the x-offset
    // maximum from the value it had after the accepted x-offset of 16.
    for (const auto& [value, status] :
         {std::pair{20, FG_ERROR_WIDTH_QUANTUM}, {8, FG_ERROR_VALUE_NOT_ALLOWED}}) {
        EXPECT_EQ(set(tarvik, kWidth, value), status);
        EXPECT_EQ(infoMaximum(tarvik, 0, kXOffset), 16368u) << value;
    }
}

}  // namespace
}  // namespace qvex::test
