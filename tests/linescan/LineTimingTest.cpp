// The ExSync period, exposure and delay: microsecond doubles that reach the
// design unchanged, their limits from the 8 ns clock, and the maxima that
// follow the period and the line trigger mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LineTriggerTest.h"

namespace qvex::test {
namespace {

// Tests the five microsecond time settings of the line trigger in three ways. A table of single
// writes checks their limits and the exact text that reaches the design. A loop checks that NaN
// and both infinities are refused for each time. A step sequence on one applet checks how the
// exposure and delay maxima follow the period and the line trigger mode while the stored values
// stay. With the 8 ns clock, 0.512 µs is 64 ticks and 2097.144 µs is 262143 ticks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Expected journal text for a port 0 trigger write, in the form triggerWrites prints:
// t("ExsyncPeriod", "10") gives "Process0_Trigger_Trigger_ExsyncPeriod=10".
std::string t(const char* name, const char* value) {
    return std::string("Process0_Trigger_Trigger_") + name + "=" + value;
}

TEST_F(LineTriggerTest, TimesAreAcceptedUpToTheirLimitsAndWrittenAsMicroseconds) {
    // Setup requests for line trigger modes 1, 2 and 6. In the rows below, mode 1 bounds the
    // exposure by the period, mode 2 bounds it only by 1048.568, and mode 6 by the smaller of the
    // two.
    const Request grabber{kLineTriggerMode, 1};
    const Request external{kLineTriggerMode, 2};
    const Request gated{kLineTriggerMode, 6};
    // Each row runs on a fresh applet through checkWrites. The debouncing limits are 0.008 µs, one
    // tick, and 30 µs, 3750 ticks, so 0.0079 and 30.0001 fall just outside. The exposure's floor
    // of 0.512 refuses 0.511 in any mode, and a delay of 0 is allowed while -0.001 is not.
    checkWrites({
        {"Harlox", 0, {}, dbl(kLinePeriode, 0.512), 0, {t("ExsyncPeriod", "0.512")}},
        {"Harlox", 0, {}, dbl(kLinePeriode, 2097.144), 0, {t("ExsyncPeriod", "2097.144")}},
        {"Harlox", 0, {}, dbl(kLinePeriode, 0.5119), kRefused, {}},
        {"Harlox", 0, {}, dbl(kLinePeriode, 2097.145), kRefused, {}},
        // The maximum is 262143 ticks exactly, not a product rounded upwards.
        {"Harlox", 0, {}, dbl(kLinePeriode, std::nextafter(2097.144, 3000.0)), kRefused, {}},
        // Grabber controlled, the exposure stays within the period.
        {"Harlox", 0, {grabber}, dbl(kLineExposure, 200.0), 0, {t("ExsyncExposure", "200")}},
        {"Harlox", 0, {grabber}, dbl(kLineExposure, 200.001), kRefused, {}},
        {"Harlox",
         0,
         {gated, dbl(kLinePeriode, 2000.0)},
         dbl(kLineExposure, 1048.568),
         0,
         {t("ExsyncExposure", "1048.568")}},
        {"Harlox",
         0,
         {gated, dbl(kLinePeriode, 2000.0)},
         dbl(kLineExposure, 1048.569),
         kRefused,
         {}},
        // Triggered from outside, whatever the period.
        {"Harlox",
         0,
         {external},
         dbl(kLineExposure, 1048.568),
         0,
         {t("ExsyncExposure", "1048.568")}},
        {"Harlox", 0, {external}, dbl(kLineExposure, 1048.569), kRefused, {}},
        {"Harlox", 0, {external}, dbl(kLineExposure, 0.511), kRefused, {}},
        {"Harlox", 0, {grabber}, dbl(kLineExposure, 0.511), kRefused, {}},
        {"Pernid",
         1,
         {},
         dbl(kLineExposure, 0.512),
         0,
         {"Process1_Trigger_Trigger_ExsyncExposure=0.512"}},
        // Debouncing: 1 to 3750 ticks.
        {"Harlox", 0, {}, dbl(kLineTriggerDebouncing, 0.0079), kRefused, {}},
        {"Harlox", 0, {}, dbl(kLineTriggerDebouncing, 30.0001), kRefused, {}},
        {"Harlox", 0, {}, dbl(kImgTriggerDebouncing, 0.0079), kRefused, {}},
        {"Harlox", 0, {}, dbl(kImgTriggerDebouncing, 30.0001), kRefused, {}},
        // The delay stays within the period in every mode.
        {"Harlox", 0, {external}, dbl(kLineTriggerDelay, 200.0), 0, {t("Exsync2Delay", "200")}},
        {"Harlox", 0, {}, dbl(kLineTriggerDelay, 0.0), 0, {t("Exsync2Delay", "0")}},
        {"Harlox",
         0,
         {external},
         dbl(kLineTriggerDelay, std::nextafter(200.0, 300.0)),
         kRefused,
         {}},
        {"Harlox", 0, {}, dbl(kLineTriggerDelay, -0.001), kRefused, {}},
    });
}

TEST_F(LineTriggerTest, ATimeThatIsNotANumberOrInfiniteIsRefused) {
    std::vector<WriteCase> cases;
    // Five ids times three values give fifteen rows, and each expects refusal with no write at
    // all.
    for (const auto id : {kLinePeriode, kLineExposure, kLineTriggerDelay, kLineTriggerDebouncing,
                          kImgTriggerDebouncing}) {
        for (const double v : {kNaN, kInfinity, -kInfinity}) {
            cases.push_back({"Harlox", 0, {}, dbl(id, v), kRefused, {}});
        }
    }
    checkWrites(cases);
}

TEST_F(LineTriggerTest, ANewPeriodMovesTheMaximaButKeepsExposureAndDelay) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    setEach(harlox,
            {{kLineTriggerMode, 1}, dbl(kLineExposure, 19.0), dbl(kLineTriggerDelay, 15.0)});
    // In grabber controlled mode 1 the exposure maximum is the start period of 200.
    EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineExposure), 200.0);
    // The delay's maximum starts at the builder's value until a period is set.
    EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineTriggerDelay), 1048.568);

    sim::clearJournal();
    // The period of 10 reaches the design as "10", printed with ten significant digits.
    ASSERT_EQ(set(harlox, dbl(kLinePeriode, 10.0)), 0);
    EXPECT_EQ(triggerWrites(0), std::vector<std::string>{t("ExsyncPeriod", "10")});
    // Exposure 19 and delay 15 stay stored although both now lie above the new maximum of 10; only
    // new values above it are refused.
    EXPECT_EQ(getDouble(harlox, kLineExposure), 19.0);
    EXPECT_EQ(getDouble(harlox, kLineTriggerDelay), 15.0);
    EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineExposure), 10.0);
    EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineTriggerDelay), 10.0);
    EXPECT_EQ(set(harlox, dbl(kLineExposure, 10.5)), kRefused);
    EXPECT_EQ(set(harlox, dbl(kLineTriggerDelay, 10.5)), kRefused);

    struct Step {
        const char* what;
        Request request;
        std::int32_t status;
        double exposureMax;
        double delayMax;
    };
    // The steps run in order on the same applet. Mode 5 lifts the exposure bound to 1048.568 while
    // the delay bound stays at the period of 10. A period of 3000 is above 2097.144 and is
    // refused. A period of 2000 moves only the delay bound. Mode 6 keeps 1048.568, which is below
    // 2000. A period of 0.512 brings both bounds to 0.512.
    const Step steps[] = {
        {"external: the exposure's own limit", {kLineTriggerMode, 5}, 0, 1048.568, 10.0},
        {"a refused period moves nothing", dbl(kLinePeriode, 3000.0), kRefused, 1048.568, 10.0},
        {"a long period", dbl(kLinePeriode, 2000.0), 0, 1048.568, 2000.0},
        {"gated grabber controlled: the exposure's limit below the period",
         {kLineTriggerMode, 6},
         0,
         1048.568,
         2000.0},
        {"a short period", dbl(kLinePeriode, 0.512), 0, 0.512, 0.512},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(set(harlox, s.request), s.status);
        EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineExposure), s.exposureMax);
        EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineTriggerDelay), s.delayMax);
    }
    // Port 1 kept the builder's maxima.
    EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineExposure, 1), 1048.0);
    // On port 1 the delay's maximum is still the builder's value, as on port 0 before any period
    // was set.
    EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineTriggerDelay, 1), 1048.568);
}

}  // namespace
}  // namespace qvex::test
