// What the select mode makes writable, the simulator's pattern, source and
// trigger, its read-only clock counts, and the roll-back of a value the
// board refuses.
#include <gtest/gtest.h>

#include <array>

#include "SimulatorTest.h"

namespace qvex::test {
namespace {

// The status forced on one design write so that the board refuses it. The request under test must
// pass it back unchanged.
constexpr std::int32_t kRefusal = -2022;
// The five timing parameters, in the column order used by every Access row below.
constexpr std::array<std::int32_t, 5> kTimingIds = {kSimPixelFrequency, kSimLineRate, kSimFrameRate,
                                                    kSimLineGap, kSimFrameGap};
using Access = std::array<std::int32_t, 5>;
// Row m is what access() should read after mode m was the last mode requested, with columns in
// kTimingIds order. For example, after mode 1 the line rate and frame gap hold 7 and the other
// three hold 1.
constexpr Access kModeAccess[3] = {{7, 1, 1, 7, 7}, {1, 7, 1, 1, 7}, {1, 1, 7, 1, 1}};
// The words a port reads when no mode was requested on it. They are checked on port 0 while port 1
// is the one changed.
constexpr Access kStartAccess = {7, 7, 7, 7, 7};

class SimulatorModeTest : public SimulatorTest {
protected:
    // Reads each timing record's access word on one port. A missing record fails the check and
    // leaves -1 in its slot, so the whole array comparison also fails instead of dereferencing
    // null.
    static Access access(StartedApplet& a, std::uint32_t port) {
        Access words{};
        for (std::size_t i = 0; i < kTimingIds.size(); ++i) {
            const auto* node = infoRecord(a, port, kTimingIds[i]);
            EXPECT_NE(node, nullptr) << kTimingIds[i];
            words[i] = node != nullptr ? node->access : -1;
        }
        return words;
    }
};

TEST_F(SimulatorModeTest, SelectModeMakesItsOwnTimingWritable) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::vector<Request> modes;
    };
    const Case cases[] = {
        {"Tarvik", 0, {mode(0)}},          {"Tarvik", 1, {mode(1)}}, {"Tarvik", 1, {mode(2)}},
        {"Quobel", 0, {mode(1), mode(0)}}, {"Harlox", 0, {mode(2)}}, {"Fennic", 0, {mode(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port));
        // Each case calls SetUp again before starting its own applet, so that cases run from a
        // restarted fixture.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        requestAll(a, c.modes, c.port);
        // The expected row comes from the value of the last mode request. In the Quobel case (mode
        // 1, then 0) that is row 0.
        const auto last = std::get<std::int32_t>(c.modes.back().value);
        EXPECT_EQ(access(a, c.port), kModeAccess[last]);
        // When only port 1 changed mode, port 0 must still read the start words, which shows the
        // access is kept per port.
        if (c.port == 1) {
            EXPECT_EQ(access(a, 0), kStartAccess);
        }
    }
}

TEST_F(SimulatorModeTest, ARefusedWriteRestoresTheValueAndTheInformation) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::vector<Request> setup;
        const char* refused;  // after "Device1_Process<port>_CameraSimulator_"
        Request request;
        Writes writes;
        std::vector<std::pair<std::int32_t, double>> reads;
    };
    const Case cases[] = {
        {"Tarvik",
         0,
         {mode(2)},
         "Y_Divisor",
         {kSimPattern, 2},
         {"EnableX_Enable_Value=0", "Y_Divisor=256"},
         {{kSimPattern, 3}}},
        {"Tarvik",
         1,
         {mode(0)},
         "Size_ImageHeight",
         {kSimHeight, 2000},
         {"Size_ImageHeight=2000"},
         {{kSimHeight, 1024}}},
        // What the design never took is not reported as the width.
        {"Tarvik",
         0,
         {mode(0)},
         "Size_ImageWidth",
         {kSimWidth, 2048},
         {"Size_ImageWidth=256"},
         {{kSimWidth, 1024}}},
        {"Quobel",
         0,
         {mode(0)},
         "PixelFrequency_ActivePixel_Number",
         {kSimPixelFrequency, 50.0},
         {"PixelFrequency_ActivePixel_Number=67"},
         {{kSimPixelFrequency, 39.75}}},
        // A refused mode change leaves the information showing the mode that
        // runs.
        {"Tarvik",
         0,
         {mode(2)},
         "ControlPixelClock_Mode",
         mode(0),
         clockMode(0),
         {{kSimSelectMode, 2}}},
        {"Tarvik",
         1,
         {mode(0)},
         "PixelFrequency_SequenceLength_ImageWidth",
         mode(1),
         clockMode(1) + lineCounters(128, 128) + frameCounters(1024, 1024) +
             Writes{"PixelFrequency_SequenceLength_ImageWidth=12207"},
         {{kSimSelectMode, 0}, {kSimLineRate, 39062.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port) + ", " + c.refused);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        requestAll(a, c.setup, c.port);
        // Taken before the refusal, so that the final check can show the refused request left the
        // access words as they were.
        const auto accessBefore = access(a, c.port);
        // The refusal is bound to one design parameter of the case's port, for example
        // Device1_Process1_CameraSimulator_Size_ImageHeight.
        sim::forceResult(
            "Device1_Process" + std::to_string(c.port) + "_CameraSimulator_" + c.refused,
            sim::Direction::Set, kRefusal);
        // Clearing after the setup requests leaves in the journal only what the refused request
        // wrote, including the refused parameter itself.
        sim::clearJournal();
        EXPECT_EQ(request(a, c.request, c.port), kRefusal);
        EXPECT_EQ(simulatorWrites(c.port), c.writes);
        // Each read must give the value from before the request. For example, the height stays
        // 1024 after 2000 was refused.
        for (const auto& [id, value] : c.reads) {
            EXPECT_EQ(readBack(a, id, c.port), value) << "get " << id;
        }
        EXPECT_EQ(access(a, c.port), accessBefore);
    }
}

TEST_F(SimulatorModeTest, ClockCountsAreReadOnlyAndOnlyReportedForPixelFrequency) {
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // The split into active and passive clocks is checked in mode 0 on port 1 after pixel
    // frequency 100 is requested.
    requestAll(tarvik, {mode(0), {kSimPixelFrequency, 100.0}}, 1);
    EXPECT_EQ(get(tarvik, kSimActive, 1), 200);
    EXPECT_EQ(get(tarvik, kSimPassive, 1), 1800);
    // The rate modes have no such split, and the getters no failure.
    requestAll(tarvik, {mode(1)}, 1);
    // In a rate mode each getter still returns 0. The value it leaves behind is not checked here.
    for (const auto id : {kSimActive, kSimPassive}) {
        std::int32_t value = -5;
        EXPECT_EQ(
            tarvik->Fg_getParameterWithType(tarvik.handle(), id, &value, 1, FG_PARAM_TYPE_UINT32_T),
            0);
    }
    // Clearing messages and the journal lets the checks below see only the two refused sets, one
    // on port 0 and one on port 1.
    sim::logrelay::clearMessages();
    sim::clearJournal();
    EXPECT_EQ(set(tarvik, kSimActive, 80, 0), FG_ERROR_NOT_AVAILABLE);
    EXPECT_EQ(set(tarvik, kSimPassive, 80, 1), FG_ERROR_NOT_AVAILABLE);
    // Each log line names the read-only parameter and the process it was set on, in the order of
    // the two calls.
    EXPECT_EQ(logTexts("qvex.wrapper.Tarvik", 4),
              (std::vector<std::string>{
                  "trying to set read-only SDK parameter 'FG_CAMERASIMULATOR_ACTIVE' on process 0!",
                  "trying to set read-only SDK parameter 'FG_CAMERASIMULATOR_PASSIVE' on process "
                  "1!"}));
    // Neither read-only set reaches the design.
    EXPECT_EQ(designWrites(), Writes{});
}

TEST_F(SimulatorModeTest, PatternSourceAndTriggerWriteTheirRows) {
    // Each entry gives, in this order: the applet, the requests made first, the request, its
    // expected result, the rows written and the values read back. A refused value writes nothing,
    // and pattern 0 leaves the read at 3.
    runCases({
        {"Tarvik", {}, {kSimEnable, 1}, 0, {"Enable_SelectSource=1"}, {{kSimEnable, 1}}},
        {"Tarvik", {}, {kSimEnable, 2}, FG_ERROR_VALUE_NOT_ALLOWED, {}, {{kSimEnable, 0}}},
        {"Tarvik", {}, {kSimPattern, 1}, 0, {"EnableX_Enable_Value=1", "Y_Divisor=1"}, {}},
        {"Tarvik", {}, {kSimPattern, 2}, 0, {"EnableX_Enable_Value=0", "Y_Divisor=256"}, {}},
        {"Tarvik", {}, {kSimPattern, 3}, 0, {"EnableX_Enable_Value=1", "Y_Divisor=256"}, {}},
        {"Tarvik", {}, {kSimPattern, 0}, FG_ERROR_VALUE_NOT_ALLOWED, {}, {{kSimPattern, 3}}},
        {"Tarvik", {}, {kSimPatternOffset, 255}, 0, {"Offset_Value=255"}, {}},
        {"Tarvik", {}, {kSimPatternOffset, 256}, FG_ERROR_VALUE_NOT_ALLOWED, {}, {}},
        {"Tarvik", {}, {kSimPatternOffset, -1}, FG_ERROR_VALUE_NOT_ALLOWED, {}, {}},
        {"Tarvik", {}, {kSimRoll, 0}, 0, {"Frame_Divisor=1"}, {{kSimRoll, 0}}},
        {"Tarvik", {{kSimRoll, 0}}, {kSimRoll, 1}, 0, {"Frame_Divisor=256"}, {}},
        {"Tarvik", {}, {kSimRoll, 2}, FG_ERROR_VALUE_NOT_ALLOWED, {}, {}},
        {"Tarvik",
         {},
         {kSimTriggerMode, 8},
         0,
         {"TriggerValve_FreeRun_Select=0", "TriggerValve_TriggerValve_Mode=1"},
         {{kSimTriggerMode, 8}}},
        {"Tarvik",
         {},
         {kSimTriggerMode, 9},
         0,
         {"TriggerValve_FreeRun_Select=0", "TriggerValve_TriggerValve_Mode=2"},
         {}},
        {"Tarvik",
         {{kSimTriggerMode, 9}},
         {kSimTriggerMode, 0},
         0,
         {"TriggerValve_FreeRun_Select=1", "TriggerValve_TriggerValve_Mode=2"},
         {}},
        {"Tarvik", {}, {kSimTriggerMode, 1}, FG_ERROR_VALUE_NOT_ALLOWED, {}, {}},
        {"Velmok", {}, {kSimPattern, 1}, 0, {"EnableX_Enable_Value=1", "Y_Divisor=1"}, {}},
    });
}

}  // namespace
}  // namespace qvex::test
