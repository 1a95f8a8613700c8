// The simulator's width and line gap become whole clocks within the line's
// limit, its height and frame gap stay within the frame's; what the timing
// of the select mode leaves bounds them too, and the parameter information
// shows exactly the bounds the setters apply.
#include <gtest/gtest.h>

#include "SimulatorTest.h"

namespace qvex::test {
namespace {

class SimulatorSizeTest : public SimulatorTest {};

TEST_F(SimulatorSizeTest, SizesBecomeWholeClocksWithinTheirLimits) {
    runCases({
        {"Tarvik",
         {mode(0)},
         {kSimWidth, 131088},
         0,
         lineCounters(16386, 16386),
         {{kSimWidth, 131088}}},
        {"Tarvik", {mode(0)}, {kSimWidth, 131089}, kRefused, {}, {{kSimWidth, 1024}}},
        {"Tarvik", {mode(0)}, {kSimWidth, 1}, 0, lineCounters(1, 1), {{kSimWidth, 8}}},
        {"Quobel", {mode(0)}, {kSimWidth, 1}, 0, lineCounters(1, 1), {{kSimWidth, 12}}},
        {"Quobel", {mode(0)}, {kSimWidth, 13}, 0, lineCounters(2, 2), {{kSimWidth, 24}}},
        {"Tarvik", {mode(0)}, {kSimWidth, 0}, kRefused, {}, {}},
        {"Tarvik", {mode(0)}, {kSimWidth, -1}, kRefused, {}, {}},
        // The gap is raised to a clock as well; the counters hold the whole
        // line and where its gap begins.
        {"Tarvik",
         {mode(0), {kSimLineGap, 3}},
         {kSimWidth, 1000},
         0,
         lineCounters(126, 125),
         {{kSimWidth, 1000}, {kSimLineGap, 8}}},
        {"Tarvik", {mode(0), {kSimLineGap, 8}}, {kSimWidth, 131081}, kRefused, {}, {}},
        {"Tarvik", {mode(0), {kSimWidth, 131080}}, {kSimLineGap, 9}, kRefused, {}, {}},
        {"Selmor", {mode(0)}, {kSimWidth, 393264}, 0, lineCounters(49158, 49158), {}},
        {"Selmor", {mode(0)}, {kSimWidth, 393265}, kRefused, {}, {}},
        {"Tarvik", {mode(0)}, {kSimHeight, 65536}, 0, frameCounters(65536, 65536), {}},
        {"Tarvik", {mode(0), {kSimHeight, 65536}}, {kSimFrameGap, 1}, kRefused, {}, {}},
        {"Tarvik", {mode(0), {kSimFrameGap, 16}}, {kSimHeight, 65521}, kRefused, {}, {}},
        {"Tarvik",
         {mode(0)},
         {kSimFrameGap, 64},
         0,
         frameCounters(1088, 1024),
         {{kSimFrameGap, 64}}},
        {"Tarvik", {mode(0)}, {kSimHeight, 0}, kRefused, {}, {}},
        // Frame-rate mode has no gaps, line-rate mode no frame gap; its line
        // gap is what the line period leaves beside the width.
        {"Tarvik", {mode(2)}, {kSimLineGap, 1}, kRefused, {}, {}},
        {"Tarvik", {mode(2)}, {kSimFrameGap, 1}, kRefused, {}, {}},
        {"Tarvik", {mode(2)}, {kSimLineGap, 0}, 0, lineCounters(128, 128), {}},
        {"Tarvik", {mode(1)}, {kSimFrameGap, 1}, kRefused, {}, {}},
        {"Tarvik",
         {mode(1), {kSimLineRate, 100000.0}},
         {kSimLineGap, 8968},
         0,
         lineCounters(1249, 128),
         {{kSimLineGap, 0}}},
        {"Tarvik", {mode(1), {kSimLineRate, 100000.0}}, {kSimLineGap, 8969}, kRefused, {}, {}},
        // The line period of 1250 clocks runs 10000 pixels, 8 of them the
        // line's overhead.
        {"Tarvik",
         {mode(1), {kSimLineRate, 100000.0}},
         {kSimWidth, 9992},
         0,
         lineCounters(1249, 1249),
         {}},
        {"Tarvik", {mode(1), {kSimLineRate, 100000.0}}, {kSimWidth, 9993}, kRefused, {}, {}},
        // 97.65625 frames of 1024 lines are the same 1250 clocks a line.
        {"Tarvik", {mode(2), {kSimFrameRate, 97.65625}}, {kSimWidth, 9993}, kRefused, {}, {}},
        {"Tarvik", {mode(2), {kSimFrameRate, 97.65625}}, {kSimHeight, 9923}, kRefused, {}, {}},
    });
}

TEST_F(SimulatorSizeTest, GapsSetForPixelFrequencyReturnWithThatMode) {
    const std::vector<Request> gaps = {mode(0), {kSimLineGap, 16}, {kSimFrameGap, 64}};
    const auto with = [&](std::vector<Request> more) {
        auto steps = gaps;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    runCases({
        {"Tarvik",
         gaps,
         mode(1),
         0,
         clockMode(1) + lineCounters(130, 128) + frameCounters(1088, 1024) + linePeriod(12207) +
             lineCounters(128, 128),
         {{kSimLineGap, 0}, {kSimFrameGap, 64}}},
        // the frame rate 40 MHz gave the frame without gaps
        {"Tarvik",
         gaps,
         mode(2),
         0,
         clockMode(1) + lineCounters(130, 128) + frameCounters(1088, 1024) + linePeriod(3200) +
             lineCounters(128, 128) + frameCounters(1024, 1024),
         {{kSimLineGap, 0}, {kSimFrameGap, 0}}},
        {"Tarvik",
         with({mode(2)}),
         mode(0),
         0,
         clockMode(0) + lineCounters(130, 128) + frameCounters(1088, 1024) + ticks(80, 25, 2000),
         {{kSimLineGap, 16}, {kSimFrameGap, 64}}},
    });
}

TEST_F(SimulatorSizeTest, InformationShowsTheLimitsTheSettersApply) {
    struct Case {
        const char* applet;
        std::vector<Request> steps;
        std::vector<std::pair<std::int32_t, std::uint32_t>> maxima;
        std::vector<std::pair<std::int32_t, double>> rateMaxima;
    };
    const Case cases[] = {
        {"Tarvik",
         {mode(1), {kSimLineRate, 100000.0}},
         {{kSimWidth, 9992}, {kSimLineGap, 8968}, {kSimFrameGap, 0}, {kSimHeight, 65536}},
         {}},
        {"Tarvik",
         {mode(2), {kSimFrameRate, 97.65625}},
         {{kSimWidth, 9992}, {kSimHeight, 9922}, {kSimLineGap, 0}, {kSimFrameGap, 0}},
         {}},
        {"Tarvik",
         {mode(0), {kSimLineGap, 16}, {kSimFrameGap, 64}},
         {{kSimWidth, 131072}, {kSimLineGap, 130064}, {kSimFrameGap, 64512}, {kSimHeight, 65472}},
         {}},
        {"Tarvik", {mode(0), {kSimWidth, 1016}}, {}, {{kSimLineRate, 976562.4999999999}}},
        {"Quobel", {mode(0), {kSimWidth, 1020}}, {}, {{kSimLineRate, 1453488.3720930233}}},
        {"Tarvik",
         {mode(0), {kSimWidth, 65536}, {kSimHeight, 65536}},
         {},
         {{kSimFrameRate, 0.23280222541346268}}},
        {"Selmor", {mode(0), {kSimLineGap, 100}}, {{kSimWidth, 393160}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        requestAll(a, c.steps);
        for (const auto& [id, maximum] : c.maxima) {
            EXPECT_EQ(infoMaximum(a, 0, id), maximum) << "id " << id;
        }
        for (const auto& [id, maximum] : c.rateMaxima) {
            const auto* node = infoRecord(a, 0, id);
            ASSERT_NE(node, nullptr) << id;
            EXPECT_EQ(node->value.doubleLimits.maximum, maximum) << "id " << id;
        }
    }
}

}  // namespace
}  // namespace qvex::test
