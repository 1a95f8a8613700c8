// The image selector's period and phase through the exports: each within
// its range, and the phase always below the period.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {
namespace {

// Ids of the period and the phase as the exports take them; kRefused is the status each refused
// case expects.
constexpr std::int32_t kPeriod = 25110;
constexpr std::int32_t kPhase = 25111;
constexpr std::int32_t kRefused = FG_ERROR_VALUE_NOT_ALLOWED;

class ImageSelectorTest : public GeometryTest {};

TEST_F(ImageSelectorTest, PhaseStaysBelowThePeriod) {
    // One case: the setup steps run first on the port, then step is the one call measured, with
    // its expected status and the exact writes it sends to that port.
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::vector<Step> setup;
        Step step;
        std::int32_t status;
        Writes writes;
    };
    // The period takes 1 to 256 here, so 257, 0 and -1 are refused; the phase takes 0 to period -
    // 1, so under period 256 it takes 255 but not 256 or -1. On Fennic a phase of 1 without setup
    // is refused, while setting 0 again is accepted and still written.
    const Case cases[] = {
        {"Tarvik", 0, {}, {kPeriod, 256}, 0, {"ImageSelector_FG_IMG_SELECT_PERIOD_Divisor=256"}},
        {"Tarvik",
         1,
         {{kPeriod, 256}},
         {kPhase, 255},
         0,
         {"ImageSelector_FG_IMG_SELECT_PHASE_Number=255"}},
        {"Quobel", 0, {}, {kPeriod, 257}, kRefused, {}},
        {"Quobel", 0, {}, {kPeriod, 0}, kRefused, {}},
        {"Quobel", 0, {}, {kPeriod, -1}, kRefused, {}},
        {"Tarvik", 0, {{kPeriod, 256}}, {kPhase, 256}, kRefused, {}},
        {"Tarvik", 0, {{kPeriod, 256}}, {kPhase, -1}, kRefused, {}},
        // To lower the period below the phase, the phase goes first.
        {"Harlox", 1, {{kPeriod, 4}, {kPhase, 3}}, {kPeriod, 3}, kRefused, {}},
        {"Harlox",
         1,
         {{kPeriod, 4}, {kPhase, 3}, {kPhase, 1}},
         {kPeriod, 3},
         0,
         {"ImageSelector_FG_IMG_SELECT_PERIOD_Divisor=3"}},
        {"Fennic", 0, {}, {kPhase, 1}, kRefused, {}},
        {"Fennic",
         0,
         {{kPhase, 0}},
         {kPhase, 0},
         0,
         {"ImageSelector_FG_IMG_SELECT_PHASE_Number=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port) + ", set " +
                     std::to_string(c.step.first) + " to " + std::to_string(c.step.second));
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setAll(a, c.setup, c.port);
        // Read before the step, this is the value a refused set must leave in place.
        const auto before = get(a, c.step.first, c.port);
        sim::clearJournal();
        EXPECT_EQ(set(a, c.step.first, c.step.second, c.port), c.status);
        EXPECT_EQ(portWrites(c.port), c.writes);
        EXPECT_EQ(get(a, c.step.first, c.port), c.status == 0 ? c.step.second : before);
    }
}

// One started Tarvik serves both cases, with period 8 on port 1; the design's refusal is forced,
// so the export passes its status -2022 back and the get still gives the value from before.
TEST_F(ImageSelectorTest, ARefusedWriteKeepsTheOldValue) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    setAll(tarvik, {{kPeriod, 8}}, 1);
    struct Case {
        const char* refused;
        Step step;
        std::int32_t before;
    };
    const Case cases[] = {
        {"FG_IMG_SELECT_PERIOD_Divisor", {kPeriod, 16}, 8},
        {"FG_IMG_SELECT_PHASE_Number", {kPhase, 5}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        const auto design = std::string("Device1_Process1_ImageSelector_") + c.refused;
        sim::forceResult(design, sim::Direction::Set, -2022);
        EXPECT_EQ(set(tarvik, c.step.first, c.step.second, 1), -2022);
        EXPECT_EQ(get(tarvik, c.step.first, 1), c.before);
        // Lifts the forced result, so that the next case refuses only its own design parameter.
        sim::forceResult(design, sim::Direction::Set, std::nullopt);
    }
}

}  // namespace
}  // namespace qvex::test
