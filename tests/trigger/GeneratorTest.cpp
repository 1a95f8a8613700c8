// The trigger input, the frame-rate generator and the pulse-form generators
// through the exports: conversions to 8 ns ticks, the pulse-timing checks,
// the dividers' bounds and the order of the generator's writes.
#include <cmath>
#include <limits>

#include "TriggerTest.h"

namespace qvex::test {
namespace {

// The smallest rate the rate setter accepts: 0.029 is refused, while this value writes a minimum
// period of 4294967287 ticks. It reads back as 0.029103830456733697, slightly below the value set.
constexpr double kMinRate = 0.0291038304567337;
// NaN and infinity check that every setter refuses non-finite doubles.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Adds a helper that feeds the current rate, delay and width readings back into their own setters.
class GeneratorTest : public TriggerTest {
protected:
    static void expectSettersTakeWhatTheGettersReport(StartedApplet& a);
};

// Builds the export name of camera c's minimum-period register. The calls below use process 2 for
// the two-camera applet and process 1 for the one-camera applet.
std::string minimumPeriod(std::uint32_t c = 0, std::uint32_t process = 2) {
    return cam(c, process) + "Generators_Generator_MinimumPeriod_Number=";
}

TEST_F(GeneratorTest, RateBecomesTheMinimumPeriodInTicksAndReadsBackAfterTheRoundTrip) {
    struct Case {
        double rate;
        std::int32_t status;
        Writes writes;
        double get;  // 8.0 is the start value's round trip
    };
    // The written period is 125000000 ticks per second divided by the rate, less 9. Rate 10 gives
    // 12500000 - 9 = 12499991, and rate 12500000 gives 10 - 9 = 1. A refused rate writes nothing
    // and leaves the last accepted value readable, here the start value.
    const Case cases[] = {
        {12500000.0, 0, {minimumPeriod() + "1"}, 12500000.0},
        {kMinRate, 0, {minimumPeriod() + "4294967287"}, 0.029103830456733697},
        {10.0, 0, {minimumPeriod() + "12499991"}, 10.0},
        // The exact periods compute just below their value and are truncated.
        {1.0, 0, {minimumPeriod() + "124999990"}, 1.0000000000000002},
        {8.0, 0, {minimumPeriod() + "15624990"}, 8.000000000000002},
        {0.029, FG_ERROR_VALUE_NOT_ALLOWED, {}, 8.000000000000002},
        {12500000.5, FG_ERROR_VALUE_NOT_ALLOWED, {}, 8.000000000000002},
        {kNaN, FG_ERROR_VALUE_NOT_ALLOWED, {}, 8.000000000000002},
        {kInf, FG_ERROR_VALUE_NOT_ALLOWED, {}, 8.000000000000002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // SetUp runs again for each case, so every case starts from a fresh applet. Clearing the
        // journal after the start keeps only the rate's own writes for comparison.
        SetUp();
        StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
        sim::clearJournal();
        EXPECT_EQ(set(a, {id::kRate, c.rate}), c.status);
        EXPECT_EQ(writesOf(0), c.writes);
        EXPECT_EQ(getDouble(a, id::kRate), c.get);
    }
}

TEST_F(GeneratorTest, RateOfASecondPortOrAOneCameraAppletGoesToItsOwnTriggerCamera) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // The third field of a request is the port. Port 1 writes camera 1's register, and port 0
    // keeps the start value.
    runSteps(tarvik, {{{id::kRate, 10.0, 1}, 0, {minimumPeriod(1) + "12499991"}}});
    EXPECT_EQ(getDouble(tarvik, id::kRate, 1), 10.0);
    EXPECT_EQ(getDouble(tarvik, id::kRate, 0), 8.000000000000002);

    SetUp();
    StartedApplet quobel(AppletLibrary::named("Quobel"), 0, kSkipDefaults);
    // The one-camera applet writes the same period to camera 0, but in process 1.
    runSteps(quobel, {{{id::kRate, 10.0}, 0, {minimumPeriod(0, 1) + "12499991"}}});
}

// Rate 10.0 gives a period of 100000 us; a generator fits while its delay and
// width, divided by its downscale, stay below it.
TEST_F(GeneratorTest, EveryPulseFormGeneratorMustFitInsideTheTriggerPeriod) {
    // Generator g's delay, width and downscale ids sit 4 * g past those of generator 0, so the
    // same steps run on each of the four.
    for (std::int32_t g = 0; g < 4; ++g) {
        SCOPED_TRACE("generator " + std::to_string(g));
        SetUp();
        StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
        const auto pfg = cam(0) + "PulseFormGenerators_PulseFormGenerator" + std::to_string(g);
        const auto delay = id::kPfgDelay + 4 * g;
        const auto width = id::kPfgWidth + 4 * g;
        const auto downscale = id::kPfgDownscale + 4 * g;
        // At rate 10 the period is 12500000 ticks. 99999.992 us is 12499999 ticks and fits. Rate
        // 20 halves the period to 6250000 ticks, below the held delay, so it is refused and the
        // rate stays 10. With downscale 2, a delay of 18750000 ticks counts as 9375000 per period
        // and fits, but returning to downscale 1 would not.
        runSteps(a, {
                        {{id::kRate, 10.0}, 0, {minimumPeriod() + "12499991"}},
                        {{delay, 100000.0}, FG_ERROR_RATE_NOT_ATTAINABLE, {}},
                        {{delay, 99999.992}, 0, {pfg + "_Delay_Delay_Width=12499999"}},
                        // Held as 12500000 ticks it would read back as the period.
                        {{delay, 99999.996}, FG_ERROR_RATE_NOT_ATTAINABLE, {}},
                        {{id::kRate, 20.0}, FG_ERROR_RATE_NOT_ATTAINABLE, {}},
                        {{delay, 0.0}, 0, {pfg + "_Delay_Delay_Width=1"}},
                        {{width, 100000.0}, FG_ERROR_RATE_NOT_ATTAINABLE, {}},
                        {{width, 99999.996}, FG_ERROR_RATE_NOT_ATTAINABLE, {}},
                        {{width, 99999.992}, 0, {pfg + "_Width_Width=12499999"}},
                        {{downscale, 2}, 0, {pfg + "_Downscale_Downscale=2"}},
                        {{delay, 150000.0}, 0, {pfg + "_Delay_Delay_Width=18750000"}},
                        {{downscale, 1}, -2078, {}},
                    });
        // Refused steps leave each cached value at the last accepted one, including the delay that
        // only fits thanks to the downscale.
        EXPECT_EQ(getDouble(a, id::kRate), 10.0);
        EXPECT_EQ(getDouble(a, delay), 150000.0);
        EXPECT_EQ(getDouble(a, width), 99999.992);
        EXPECT_EQ(get(a, downscale), 2);

        // At 1000 frames per second a width of 2000 us needs a downscale of 3.
        SetUp();
        StartedApplet b(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
        // The period is 125000 ticks and the width is 250000 ticks. Divided by 1 or 2 the width is
        // at least the period; divided by 3 it is 83333 and fits.
        setAll(b, {{id::kRate, 1000.0}, {downscale, 3}, {width, 2000.0}});
        runSteps(b, {
                        {{downscale, 1}, -2078, {}},
                        {{downscale, 2}, -2078, {}},
                        {{downscale, 3}, 0, {pfg + "_Downscale_Downscale=3"}},
                    });
    }
}

// Whatever path led to a state, the rate, delay and width setters take the
// values their getters report in it, and the generator restarts.
void GeneratorTest::expectSettersTakeWhatTheGettersReport(StartedApplet& a) {
    // Each reading, set again, must be accepted. If a stored value drifted past the period or out
    // of range through its round trip, the setter would refuse its own getter's answer. The rate
    // is replayed first, then the delay and width of all four generators.
    const double rate = getDouble(a, id::kRate);
    EXPECT_EQ(set(a, {id::kRate, rate}), 0) << "rate " << rate;
    for (std::int32_t g = 0; g < 4; ++g) {
        for (const std::int32_t timing : {id::kPfgDelay + 4 * g, id::kPfgWidth + 4 * g}) {
            const double value = getDouble(a, timing);
            EXPECT_EQ(set(a, {timing, value}), 0) << timing << " " << value;
        }
    }
}

// A delay or width of exactly the trigger period (spread over the downscale)
// never fits, and the answer is the same whether the rate or the timing came
// first. The rates are whole numbers, so the period in ticks, 125000000 / f,
// is exact in integers: the first whole tick count at or past it is "at the
// period", the one below it the longest that fits.
TEST_F(GeneratorTest, APulseOfThePeriodNeverFitsWhicheverSettingCameFirst) {
    // The rates whose periods are whole microseconds, 78125 (12.8 us: whole
    // ticks only), 30000 and 7 (neither).
    const std::int64_t rates[] = {100000, 125000, 62500, 50000, 25000, 40000,
                                  20000,  10000,  1000,  78125, 30000, 7};
    // DownscaledDelay is a delay measured against two periods, through a generator downscale of 2.
    enum Timing { Delay, Width, DownscaledDelay };
    // Slow enough for every timing below.
    const double slowRate = 1.0;
    for (const auto rate : rates) {
        for (const Timing timing : {Delay, Width, DownscaledDelay}) {
            for (const std::int64_t offset : {-1, 0, 1}) {
                const std::int64_t downscale = timing == DownscaledDelay ? 2 : 1;
                const std::int64_t periods = downscale * 125000000;
                // Ceiling of periods / rate. Rate 30000 gives 4166.67, so 4167 ticks is at the
                // period and 4166 is the longest that fits. Rate 100000 gives exactly 1250.
                // Downscale 2 doubles the numerator, so rate 7 gives 35714286.
                const std::int64_t atPeriod = (periods + rate - 1) / rate;
                const std::int64_t ticks = atPeriod + offset;
                // Ticks times 8 ns, expressed in microseconds, so the timing converts back to
                // exactly this tick count: 4167 ticks is 33.336 us.
                const double micros = static_cast<double>(ticks * 8) / 1000.0;
                // The tick count modulo 4 picks the generator, spreading the cases over all four.
                const std::int32_t g = static_cast<std::int32_t>(ticks % 4);
                const Request timingSet{(timing == Width ? id::kPfgWidth : id::kPfgDelay) + 4 * g,
                                        micros};
                const Request rateSet{id::kRate, static_cast<double>(rate)};
                // Only the count one tick below the period fits; the count at it and the one past
                // it are refused.
                const bool fits = offset < 0;
                SCOPED_TRACE(std::to_string(rate) + " Hz, " +
                             (timing == Width ? "width " : "delay ") + std::to_string(ticks) +
                             " ticks, downscale " + std::to_string(downscale) + ", generator " +
                             std::to_string(g));

                std::int32_t rateFirst = 0;
                {
                    SCOPED_TRACE("rate first");
                    SetUp();
                    StartedApplet a(AppletLibrary::named("Tarvik"));
                    setAll(a, {{id::kPfgDownscale + 4 * g, static_cast<std::int32_t>(downscale)},
                               rateSet});
                    // The replay runs both before and after the timing request. A stored value its
                    // own setter would refuse therefore shows up in either order.
                    expectSettersTakeWhatTheGettersReport(a);
                    rateFirst = set(a, timingSet);
                    expectSettersTakeWhatTheGettersReport(a);
                    // Starting the trigger must still succeed after an accepted or a refused
                    // timing.
                    EXPECT_EQ(set(a, {id::kState, 0}), 0);
                }
                std::int32_t timingFirst = 0;
                {
                    SCOPED_TRACE("timing first");
                    SetUp();
                    StartedApplet a(AppletLibrary::named("Tarvik"));
                    setAll(a, {{id::kRate, slowRate},
                               {id::kPfgDownscale + 4 * g, static_cast<std::int32_t>(downscale)},
                               timingSet});
                    expectSettersTakeWhatTheGettersReport(a);
                    // The timing is already held here, so the rate is the request that must be
                    // refused.
                    timingFirst = set(a, rateSet);
                    expectSettersTakeWhatTheGettersReport(a);
                    EXPECT_EQ(set(a, {id::kState, 0}), 0);
                }
                // Both orders must give the same status, so the check on the timing and the check
                // on the rate apply one bound.
                EXPECT_EQ(rateFirst, fits ? 0 : FG_ERROR_RATE_NOT_ATTAINABLE);
                EXPECT_EQ(timingFirst, fits ? 0 : FG_ERROR_RATE_NOT_ATTAINABLE);
            }
        }
    }
}

TEST_F(GeneratorTest, DelaysAndWidthsAreHeldInTicksRoundedHalfUp) {
    const auto pfg = cam(0) + "PulseFormGenerators_PulseFormGenerator0";
    struct Case {
        Request request;
        std::int32_t status;
        Writes writes;
        double get;
    };
    // At the smallest rate every value below fits the period.
    const Case cases[] = {
        {{id::kPfgDelay, 0.0}, 0, {pfg + "_Delay_Delay_Width=1"}, 0.008},
        {{id::kPfgDelay, 0.003}, 0, {pfg + "_Delay_Delay_Width=1"}, 0.008},
        {{id::kPfgDelay, 0.004}, 0, {pfg + "_Delay_Delay_Width=1"}, 0.008},
        {{id::kPfgDelay, 1.0}, 0, {pfg + "_Delay_Delay_Width=125"}, 1.0},
        {{id::kPfgDelay, 34000000.0}, 0, {pfg + "_Delay_Delay_Width=4250000000"}, 34000000.0},
        {{id::kPfgDelay, -0.001}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34000000.0},
        {{id::kPfgDelay, 34000000.5}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34000000.0},
        {{id::kPfgDelay, kNaN}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34000000.0},
        {{id::kPfgWidth, 4.0}, 0, {pfg + "_Width_Width=500"}, 4.0},
        {{id::kPfgWidth, 34359738.36}, 0, {pfg + "_Width_Width=4294967295"}, 34359738.36},
        // One tick more than the design's 32 bits hold.
        {{id::kPfgWidth, 34359738.364}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34359738.36},
        {{id::kPfgWidth, 68000000.0}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34359738.36},
        {{id::kPfgWidth, 0.5}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34359738.36},
        {{id::kPfgWidth, kNaN}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 34359738.36},
    };
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // All cases share one applet set once here, so each refused case reads back the previous
    // accepted value.
    setAll(a, {{id::kRate, kMinRate}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.request.id) + " " +
                     std::to_string(std::get<double>(c.request.value)));
        sim::clearJournal();
        EXPECT_EQ(set(a, c.request), c.status);
        EXPECT_EQ(writesOf(0), c.writes);
        EXPECT_EQ(getDouble(a, c.request.id), c.get);
    }
}

TEST_F(GeneratorTest, DividersKeepThePhaseBelowTheDownscale) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    const auto input = cam(0) + "Downscale_Downscale_";
    const auto pfg = cam(0) + "PulseFormGenerators_PulseFormGenerator0_Downscale_";
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // The phase must stay below the downscale, whichever is set second. Downscale 3 under phase 3,
    // or phase 4 under downscale 4, is refused. The input downscale refuses 0 and INT32_MIN but
    // takes INT32_MAX. The generator's phase is also written one higher as SelectedPulse. The
    // generator divider refuses 0 and 8 and takes 3.
    runSteps(a, {
                    {{id::kInputDownscalePhase, 1}, refused, {}},
                    {{id::kInputDownscale, 0}, refused, {}},
                    {{id::kInputDownscale, 2147483647}, 0, {input + "Downscale=2147483647"}},
                    {{id::kInputDownscale, std::int32_t{-2147483647 - 1}}, refused, {}},
                    {{id::kInputDownscale, 4}, 0, {input + "Downscale=4"}},
                    // The design counts the selected pulse from 1.
                    {{id::kInputDownscalePhase, 3}, 0, {input + "SelectedPulse=4"}},
                    {{id::kInputDownscale, 3}, refused, {}},
                    {{id::kInputDownscalePhase, 4}, refused, {}},
                    {{id::kPfgDownscale, 8}, refused, {}},
                    {{id::kPfgDownscale, 0}, refused, {}},
                    {{id::kPfgDownscale, 3}, 0, {pfg + "Downscale=3"}},
                    {{id::kPfgPhase, 2}, 0, {pfg + "SelectedPulse=3"}},
                    {{id::kPfgDownscale, 2}, refused, {}},
                    {{id::kPfgPhase, 3}, refused, {}},
                });
    EXPECT_EQ(get(a, id::kInputDownscale), 4);
    EXPECT_EQ(get(a, id::kInputDownscalePhase), 3);
    EXPECT_EQ(get(a, id::kPfgDownscale), 3);
    EXPECT_EQ(get(a, id::kPfgPhase), 2);
}

TEST_F(GeneratorTest, DebounceIsSharedByBothPortsInStepsOf24Nanoseconds) {
    // The prescaler is a trigger-wide export rather than a camera one, so the debounce of either
    // port writes the same register.
    const auto prescaler = trig() + "TriggerInput_Debounce8_Prescale_Period=";
    struct Case {
        Request request;
        std::int32_t status;
        Writes writes;
        double port0Get;
    };
    // Debounce converts at 24 ns per step, rounding half up. 1.0 us is 41.67 steps, giving 42 and
    // a readback of 1.008. 0.06 us is 2.5 steps, giving 3 and 0.072. 0.047 would round to 2 and
    // 1.513 to 63, yet both are refused, so the range is checked on the microseconds before
    // rounding.
    const Case cases[] = {
        {{id::kDebounce, 1.0}, 0, {prescaler + "42"}, 1.008},
        {{id::kDebounce, 0.048}, 0, {prescaler + "2"}, 0.048},
        {{id::kDebounce, 1.512}, 0, {prescaler + "63"}, 1.512},
        {{id::kDebounce, 0.06}, 0, {prescaler + "3"}, 0.072},
        {{id::kDebounce, 0.047}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0.072},
        {{id::kDebounce, 1.513}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0.072},
        {{id::kDebounce, kNaN}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0.072},
        {{id::kDebounce, 1.0, 1}, 0, {prescaler + "42"}, 1.008},
    };
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::get<double>(c.request.value));
        sim::clearJournal();
        EXPECT_EQ(set(a, c.request), c.status);
        EXPECT_EQ(writesOf(c.request.port), c.writes);
        // This always reads port 0, so the last case shows that setting port 1 changes port 0's
        // value too.
        EXPECT_EQ(getDouble(a, id::kDebounce, 0), c.port0Get);
    }
}

TEST_F(GeneratorTest, InputSourceAndPolaritySelectTheCamerasInput) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // Port 1 drives camera 1's input select.
    const auto select = cam(1) + "InputSelect_";
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // Sources 0 to 7 write themselves, and 16 to 19 write 8 to 11. Sources 8 and 20 are refused.
    // Polarity takes 0 or 1 only.
    runSteps(a, {
                    {{id::kInputSource, 7, 1}, 0, {select + "Select_Value=7"}},
                    // Front GPI 0 to 3 come after the eight GPI.
                    {{id::kInputSource, 16, 1}, 0, {select + "Select_Value=8"}},
                    {{id::kInputSource, 19, 1}, 0, {select + "Select_Value=11"}},
                    {{id::kInputSource, 8, 1}, refused, {}},
                    {{id::kInputSource, 20, 1}, refused, {}},
                    {{id::kInputPolarity, 1, 1}, 0, {select + "Polarity_Invert=1"}},
                    {{id::kInputPolarity, 2, 1}, refused, {}},
                });
    EXPECT_EQ(get(a, id::kInputSource, 1), 19);
    EXPECT_EQ(get(a, id::kInputPolarity, 1), 1);
    // Port 0's source stays 0, so the port-1 requests touched only camera 1.
    EXPECT_EQ(get(a, id::kInputSource, 0), 0);
}

TEST_F(GeneratorTest, MultiplyPulsesNeverLetsTheSelectedPulsePassTheDownscale) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    const auto sequence = cam(0) + "Generators_Sequence_";
    const auto clear = cam(0) + "Generators_ClearDownscale_Mode=2";
    constexpr auto refused = FG_ERROR_VALUE_NOT_ALLOWED;
    // Raising the count writes Downscale before SelectedPulse. Lowering or repeating it writes
    // SelectedPulse first. At no write does the selected pulse exceed the downscale. Each accepted
    // count ends with a downscale clear, and counts run from 1 to 65535.
    runSteps(a, {
                    {{id::kMultiplyPulses, 5},
                     0,
                     {sequence + "Downscale=5", sequence + "SelectedPulse=5", clear}},
                    {{id::kMultiplyPulses, 3},
                     0,
                     {sequence + "SelectedPulse=3", sequence + "Downscale=3", clear}},
                    {{id::kMultiplyPulses, 3},
                     0,
                     {sequence + "SelectedPulse=3", sequence + "Downscale=3", clear}},
                    {{id::kMultiplyPulses, 65535},
                     0,
                     {sequence + "Downscale=65535", sequence + "SelectedPulse=65535", clear}},
                    {{id::kMultiplyPulses, 0}, refused, {}},
                    {{id::kMultiplyPulses, 65536}, refused, {}},
                });
    EXPECT_EQ(get(a, id::kMultiplyPulses), 65535);
}

}  // namespace
}  // namespace qvex::test
