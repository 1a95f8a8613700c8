// The white-balance gains of the colour applets, through the exports on the
// simulated board.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "LutTest.h"

namespace qvex::test {
namespace {

// The fixture adds nothing to LutTest. Each case in the table test calls SetUp itself, because all
// of its cases run inside one test body and each case starts its own applet.
class WhiteBalanceTest : public LutTest {};

// Each case names an applet, the port that is also the DMA index of the write, the gain parameter,
// a value, and the design coefficient the write must reach. The design names show that the Bayer
// applets and the WhiteBalance applets keep their coefficients under different design paths.
TEST_F(WhiteBalanceTest, EachGainGoesToItsColoursCoefficientAsADouble) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::int32_t id;
        double value;
        std::string design;
    };
    const Case cases[] = {
        {"Tarvik", 1, kScalingFactorRed, 1.5, "Device1_Process1_Bayer_White_RedCoefficient"},
        {"Quobel", 0, kScalingFactorGreen, 3.9990234375,
         "Device1_Process0_Bayer_White_GreenCoefficient"},
        {"Tarvik", 0, kScalingFactorBlue, 0.25, "Device1_Process0_Bayer_White_BlueCoefficient"},
        {"Selmor", 0, kScalingFactorBlue, 0.0,
         "Device1_Process0_WhiteBalance_White_BlueCoefficient"},
        {"Harlox", 1, kScalingFactorGreen, 1.5,
         "Device1_Process1_WhiteBalance_White_GreenCoefficient"},
        {"Ristan", 0, kScalingFactorRed, 2.0009765625,
         "Device1_Process0_WhiteBalance_White_RedCoefficient"},
        {"Velmok", 0, kScalingFactorRed, 0.5, "Device1_Process0_WhiteBalance_White_RedCoefficient"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + c.design);
        // SetUp is rerun here so that the journal and board state left by the previous case do not
        // carry into this one.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // An applet started with kSkipDefaults still reads a gain of 1.0. The journal is cleared
        // only after this read, so the checks below see the write's calls alone.
        EXPECT_EQ(getDouble(a, c.id, c.port), 1.0);
        sim::clearJournal();
        // A set of 0 or 3.9990234375 succeeds, so both ends of the accepted range are covered. The
        // next test refuses 3.9990234376 and -0.0001.
        ASSERT_EQ(setDouble(a, c.id, c.value, c.port), 0);
        const auto calls = callsOf("Fg_setParameterWithType");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, c.design);
        EXPECT_EQ(calls[0].dma, c.port);
        EXPECT_EQ(calls[0].typeCode, FG_PARAM_TYPE_DOUBLE);
        EXPECT_EQ(calls[0].value, sim::Value(c.value));
        EXPECT_EQ(getDouble(a, c.id, c.port), c.value);
        // The other port, where there is one, keeps its gain.
        double other = 0;
        // For c.port 0 this reads port 1, and for port 1 it reads port 0. One-port applets refuse
        // the other port, so the check runs only when that get succeeds.
        if (a->Fg_getParameterWithType(a.handle(), c.id, &other, 1 - c.port,
                                       FG_PARAM_TYPE_DOUBLE) == 0) {
            EXPECT_EQ(other, 1.0);
        }
    }
}

// Each value lies just outside the accepted range, or is NaN, which compares false against every
// bound. Each one must be refused and leave the gain at 1.0.
TEST_F(WhiteBalanceTest, GainsOutsideTheCoefficientRangeAreRefused) {
    for (const char* applet : {"Tarvik", "Selmor"}) {
        SetUp();
        StartedApplet a(AppletLibrary::named(applet), 0, kSkipDefaults);
        sim::clearJournal();
        for (const auto id : {kScalingFactorRed, kScalingFactorGreen, kScalingFactorBlue}) {
            for (const double value :
                 {3.9990234376, -0.0001, std::numeric_limits<double>::quiet_NaN()}) {
                SCOPED_TRACE(std::string(applet) + " " + std::to_string(id) + " " +
                             std::to_string(value));
                EXPECT_EQ(setDouble(a, id, value), FG_ERROR_VALUE_NOT_ALLOWED);
                EXPECT_EQ(getDouble(a, id), 1.0);
            }
        }
        // This is checked once per applet, after all nine refusals, so no refused value reached
        // the design.
        EXPECT_TRUE(designWrites().empty());
    }
}

TEST_F(WhiteBalanceTest, GrayAppletsHaveNoGains) {
    // The warning is emitted at level 4, so the logger is raised to capture it. It is set back at
    // the end so later tests run at the default level.
    sim::logrelay::setLevel("qvex.wrapper.Dunvel", 4);
    StartedApplet a(AppletLibrary::named("Dunvel"), 0, kSkipDefaults);
    EXPECT_EQ(setDouble(a, kScalingFactorRed, 1.0), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(
        logTexts("qvex.wrapper.Dunvel", 4),
        std::vector<std::string>{"trying to set unknown SDK parameter '13000' on process 0!"});
    sim::logrelay::setLevel("qvex.wrapper.Dunvel", sim::logrelay::kDefaultLevel);
}

}  // namespace
}  // namespace qvex::test
