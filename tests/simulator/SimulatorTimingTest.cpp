// The simulator's speed in each select mode becomes counts of 8 ns clocks:
// a pixel frequency the active clocks of a 2000-clock sequence, a line or
// frame rate the clocks of one line. Checked in applets that move 8 and 12
// pixels a clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SimulatorTest.h"

namespace qvex::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A rate above a maximum by more than the few units in the last place that
// separate one quantity computed along two paths.
double above(double v) {
    return v * (1.0 + 1e-9);
}
// One unit in the last place above: the maximum itself, as another path
// may compute it.
double hairAbove(double v) {
    return std::nextafter(v, kInfinity);
}

class SimulatorTimingTest : public SimulatorTest {};

TEST_F(SimulatorTimingTest, PixelFrequencyBecomesTheActiveClocksOfASequence) {
    const Request toPixelFrequency = mode(0);  // which applies 40 MHz
    std::vector<RequestCase> cases = {
        {"Tarvik",
         {toPixelFrequency},
         {kSimPixelFrequency, 40.0},
         0,
         ticks(80, 25, 2000),
         {{kSimPixelFrequency, 40.0},
          {kSimActive, 80},
          {kSimPassive, 1920},
          {kSimLineRate, 39062.5},
          {kSimFrameRate, 38.14697265625}}},
        {"Quobel",
         {toPixelFrequency},
         {kSimPixelFrequency, 40.0},
         0,
         ticks(53, 37, 2000),
         {{kSimPixelFrequency, 39.75}, {kSimLineRate, 38517.441860465115}}},
        {"Tarvik",
         {toPixelFrequency},
         {kSimPixelFrequency, 0.25},
         0,
         ticks(1, 2000, 2000),
         {{kSimPixelFrequency, 0.5}}},
        {"Tarvik",
         {toPixelFrequency},
         {kSimPixelFrequency, 999.75},
         0,
         ticks(2000, 1, 2000),
         {{kSimPixelFrequency, 999.9999999999999}}},
        {"Tarvik", {toPixelFrequency}, {kSimPixelFrequency, 1000.0}, 0, ticks(2000, 1, 2000), {}},
        {"Quobel",
         {toPixelFrequency},
         {kSimPixelFrequency, 0.375},
         0,
         ticks(1, 2000, 2000),
         {{kSimPixelFrequency, 0.75}}},
        {"Quobel",
         {toPixelFrequency},
         {kSimPixelFrequency, 1500.3},
         0,
         ticks(2000, 1, 2000),
         {{kSimPixelFrequency, 1500.0}}},
        // Written in every mode; the rate modes report the highest frequency.
        {"Tarvik",
         {mode(1)},
         {kSimPixelFrequency, 40.0},
         0,
         ticks(80, 25, 2000),
         {{kSimPixelFrequency, 999.9999999999999}, {kSimLineRate, 62499.99999999999}}},
        {"Fennic",
         {mode(2)},
         {kSimPixelFrequency, 40.0},
         0,
         ticks(53, 37, 2000),
         {{kSimPixelFrequency, 1500.0}}},
    };
    // No clock or more than a sequence, and what is no frequency at all: the
    // design keeps the 40 MHz of the mode change.
    for (const auto& [applet, value] :
         std::vector<std::pair<const char*, double>>{{"Tarvik", 1000.25},
                                                     {"Tarvik", 0.2},
                                                     {"Tarvik", 0.0},
                                                     {"Tarvik", -1.0},
                                                     {"Tarvik", 4000.5},
                                                     {"Tarvik", kNaN},
                                                     {"Tarvik", kInfinity},
                                                     {"Quobel", 0.37},
                                                     {"Quobel", 1500.375}}) {
        cases.push_back({applet,
                         {toPixelFrequency},
                         {kSimPixelFrequency, value},
                         kRefused,
                         {},
                         {{kSimPixelFrequency, applet == std::string("Tarvik") ? 40.0 : 39.75}}});
    }
    runCases(cases);
}

TEST_F(SimulatorTimingTest, RatesBecomeTheClocksOfOneLine) {
    const double tarvikLineRateMax = 999999999.9999999 / 1032;  // a width of 1024
    const double quobelFrameRateMax = 1500000000.0 / ((1032.0 + 12) * 1024);
    runCases({
        {"Tarvik",
         {mode(1)},
         {kSimLineRate, 100000.0},
         0,
         linePeriod(1250) + lineCounters(128, 128),
         {{kSimLineRate, 99999.99999999999}, {kSimPixelFrequency, 999.9999999999999}}},
        {"Quobel",
         {mode(1)},
         {kSimLineRate, 100000.0},
         0,
         linePeriod(1250) + lineCounters(86, 86),
         {{kSimWidth, 1032}}},
        {"Tarvik",
         {mode(1)},
         {kSimLineRate, 0.1},
         0,
         linePeriod(1250000000) + lineCounters(128, 128),
         {}},
        {"Tarvik", {mode(1)}, {kSimLineRate, 0.09}, kRefused, {}, {}},
        {"Tarvik", {mode(1)}, {kSimLineRate, kNaN}, kRefused, {}, {}},
        {"Tarvik",
         {mode(1)},
         {kSimLineRate, tarvikLineRateMax},
         0,
         linePeriod(129) + lineCounters(128, 128),
         {}},
        {"Tarvik",
         {mode(1)},
         {kSimLineRate, hairAbove(tarvikLineRateMax)},
         0,
         linePeriod(129) + lineCounters(128, 128),
         {}},
        {"Tarvik", {mode(1)}, {kSimLineRate, above(tarvikLineRateMax)}, kRefused, {}, {}},
        // A line rate set in frame-rate mode replaces the line period too.
        {"Tarvik",
         {mode(2)},
         {kSimLineRate, 100000.0},
         0,
         linePeriod(1250) + lineCounters(128, 128),
         {{kSimFrameRate, 97.65624999999999}}},
        {"Tarvik",
         {mode(2), {kSimHeight, 1000}},
         {kSimFrameRate, 25.0},
         0,
         linePeriod(5000) + lineCounters(128, 128) + frameCounters(1000, 1000),
         {{kSimFrameRate, 25.0}}},
        {"Quobel",
         {mode(2)},
         {kSimFrameRate, quobelFrameRateMax},
         0,
         linePeriod(87) + lineCounters(86, 86) + frameCounters(1024, 1024),
         {}},
        {"Quobel",
         {mode(2)},
         {kSimFrameRate, hairAbove(quobelFrameRateMax)},
         0,
         linePeriod(87) + lineCounters(86, 86) + frameCounters(1024, 1024),
         {}},
        {"Quobel", {mode(2)}, {kSimFrameRate, above(quobelFrameRateMax)}, kRefused, {}, {}},
        {"Tarvik", {mode(2)}, {kSimFrameRate, 0.09}, kRefused, {}, {}},
        {"Tarvik", {mode(2)}, {kSimFrameRate, kNaN}, kRefused, {}, {}},
        // In frame-rate mode the frame rate stays and the line period follows
        // the height.
        {"Tarvik",
         {mode(2)},
         {kSimHeight, 2000},
         0,
         frameCounters(2000, 2000) + linePeriod(6250) + lineCounters(128, 128) +
             frameCounters(2000, 2000),
         {{kSimFrameRate, 10.0}}},
        // The largest frame: its rate needs more than 32 bits of pixels.
        {"Tarvik",
         {mode(0), {kSimWidth, 131088}},
         {kSimHeight, 65536},
         0,
         frameCounters(65536, 65536),
         {{kSimFrameRate, 0.004656044508269255}}},
    });
}

TEST_F(SimulatorTimingTest, SelectModeAppliesTheSizesAndTheRateOfTheMode) {
    const Writes startFrame = lineCounters(128, 128) + frameCounters(1024, 1024);
    runCases({
        // As the defaults start the area applets: the frame rate of 10 a
        // second over the 1024 x 1024 frame.
        {"Tarvik",
         {},
         mode(2),
         0,
         clockMode(1) + startFrame + linePeriod(12207) + startFrame,
         {{kSimFrameRate, 10.000025600065536}, {kSimLineRate, 976562.4999999999}}},
        // And the line applets: the line rate of 10240 a second.
        {"Harlox",
         {},
         mode(1),
         0,
         clockMode(1) + startFrame + linePeriod(12207) + lineCounters(128, 128),
         {{kSimLineRate, 10240.026214467109}, {kSimFrameRate, 10240.026214467109 / 1024}}},
        {"Fennic",
         {},
         mode(1),
         0,
         clockMode(1) + lineCounters(86, 86) + frameCounters(1024, 1024) + linePeriod(12207) +
             lineCounters(86, 86),
         {{kSimWidth, 1032}}},
        {"Tarvik",
         {},
         mode(0),
         0,
         clockMode(0) + startFrame + ticks(80, 25, 2000),
         {{kSimPixelFrequency, 40.0}}},
        // Frame-rate mode takes up the frame rate the pixel frequency gave.
        {"Tarvik",
         {mode(0), {kSimPixelFrequency, 40.0}},
         mode(2),
         0,
         clockMode(1) + startFrame + linePeriod(3200) + startFrame,
         {{kSimFrameRate, 38.14697265625}}},
        // Line-rate mode takes its cached rate, bounded by what the width leaves.
        {"Tarvik",
         {mode(1), {kSimLineRate, 500000.0}, mode(0), {kSimWidth, 4096}},
         mode(1),
         0,
         clockMode(1) + lineCounters(512, 512) + frameCounters(1024, 1024) + linePeriod(513) +
             lineCounters(512, 512),
         {}},
        {"Tarvik", {}, mode(3), kRefused, {}, {{kSimSelectMode, 2}}},
    });
}

// A rate at the largest value the width leaves, and the width and height
// that rate leaves, are one relation judged along different paths: the rate
// against the width, the width and height against the rate the line period
// gives back. Whichever is set last, each setter takes what the others'
// getters report, in applets that move 8 pixels a clock at 999999999.9999999
// pixels a second and 12 at 1500000000.
TEST_F(SimulatorTimingTest, AtTheLargestRateTheSettersTakeWhatTheGettersReport) {
    struct Case {
        const char* applet;
        std::int32_t mode;
        std::int32_t rate;
        std::int32_t width;
    };
    const Case cases[] = {
        {"Tarvik", 1, kSimLineRate, 1024}, {"Tarvik", 2, kSimFrameRate, 1024},
        {"Tarvik", 1, kSimLineRate, 1000}, {"Harlox", 1, kSimLineRate, 97648},
        {"Quobel", 1, kSimLineRate, 1020}, {"Quobel", 2, kSimFrameRate, 1020},
        {"Fennic", 1, kSimLineRate, 4092}, {"Zandor", 2, kSimFrameRate, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + ", mode " + std::to_string(c.mode) + ", width " +
                     std::to_string(c.width));
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        requestAll(a, {mode(c.mode), {kSimWidth, c.width}});
        const auto* info = infoRecord(a, 0, c.rate);
        ASSERT_NE(info, nullptr);
        const double largest = info->value.doubleLimits.maximum;
        ASSERT_EQ(request(a, {c.rate, largest}), 0);
        const std::vector<std::int32_t> sizes = {kSimWidth, kSimHeight};
        for (const auto id : sizes) {
            const auto value = static_cast<std::int32_t>(readBack(a, id));
            EXPECT_EQ(request(a, {id, value}), 0) << "get " << id << " gave " << value;
        }
        const double rate = readBack(a, c.rate);
        EXPECT_EQ(request(a, {c.rate, rate}), 0) << rate;
        EXPECT_EQ(request(a, {c.rate, largest}), 0);
    }
}

}  // namespace
}  // namespace qvex::test
