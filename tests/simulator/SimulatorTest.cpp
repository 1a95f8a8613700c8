/*
 * Builds the expected and recorded lists of simulator design writes and sends set requests of
 * either value type. runCases starts each case over: SetUp, then the named applet without
 * defaults. It then applies the setup requests, each of which must be accepted, and clears the
 * journal. Only then does it compare the tested request's status, its writes and the read-back
 * values.
 */
#include "SimulatorTest.h"

#include <cmath>

namespace qvex::test {

namespace {

// Only these three ids are read back as doubles; every other id goes through the integer getter.
bool isDouble(std::int32_t id) {
    return id == kSimPixelFrequency || id == kSimLineRate || id == kSimFrameRate;
}

std::string describe(const Request& r) {
    return std::to_string(r.id) +
           " := " + std::visit([](auto v) { return std::to_string(v); }, r.value);
}

// Turns name/value pairs into "name=value" strings in the given order, the form simulatorWrites
// entries are compared against; {"LineGap_Number", 128} becomes "LineGap_Number=128".
Writes named(std::initializer_list<std::pair<const char*, std::int32_t>> writes) {
    Writes w;
    for (const auto& [name, value] : writes) {
        w.push_back(std::string(name) + "=" + std::to_string(value));
    }
    return w;
}

}  // namespace

Writes simulatorWrites(std::uint32_t port) {
    const std::string prefix = "CameraSimulator_";
    Writes writes;
    for (auto& w : portWrites(port)) {
        // rfind at position 0 matches the prefix only at the start; a write without it is kept
        // whole.
        writes.push_back(w.rfind(prefix, 0) == 0 ? w.substr(prefix.size()) : w);
    }
    return writes;
}

Writes ticks(std::int32_t active, std::int32_t repeat, std::int32_t sequence) {
    return named({{"PixelFrequency_ActivePixel_Number", active},
                  {"PixelFrequency_RepeatPat_Divisor", repeat},
                  {"PixelFrequency_SequenceLength_ImageWidth", sequence}});
}

Writes linePeriod(std::int32_t sequence) {
    return named({{"PixelFrequency_SequenceLength_ImageWidth", sequence},
                  {"PixelFrequency_ActivePixel_Number", 1}});
}

Writes lineCounters(std::int32_t clocks, std::int32_t gapFrom) {
    return named({{"Size_ImageWidth", clocks}, {"LineGap_Number", gapFrom}});
}

Writes frameCounters(std::int32_t lines, std::int32_t gapFrom) {
    return named({{"Size_ImageHeight", lines}, {"FrameGap_Number", gapFrom}});
}

Writes clockMode(std::int32_t mode) {
    return named({{"ControlPixelClock_Mode", mode}});
}

std::int32_t SimulatorTest::request(StartedApplet& a, const Request& r, std::uint32_t port) {
    // A double is copied to a local and sent with the double type; an integer goes through set.
    if (const auto* d = std::get_if<double>(&r.value)) {
        double value = *d;
        return a->Fg_setParameterWithType(a.handle(), r.id, &value, port, FG_PARAM_TYPE_DOUBLE);
    }
    return set(a, r.id, std::get<std::int32_t>(r.value), port);
}

void SimulatorTest::requestAll(StartedApplet& a, const std::vector<Request>& steps,
                               std::uint32_t port) {
    for (const auto& r : steps) {
        // A refused step returns from this helper at once, skipping the remaining steps, and fails
        // the test.
        ASSERT_EQ(request(a, r, port), 0) << describe(r);
    }
}

double SimulatorTest::readBack(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    if (!isDouble(id)) {
        return get(a, id, port);
    }
    // Starting from NaN makes a getter that writes nothing show up as a mismatch.
    double value = std::nan("");
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_DOUBLE), 0)
        << "get " << id;
    return value;
}

void SimulatorTest::runCases(const std::vector<RequestCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + ", " + describe(c.request));
        // SetUp runs again so that no state from the previous case carries over.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        requestAll(a, c.setup);
        // Clearing after setup leaves only the tested request's own writes for the comparison.
        sim::clearJournal();
        EXPECT_EQ(request(a, c.request), c.status);
        EXPECT_EQ(simulatorWrites(), c.writes);
        for (const auto& [id, value] : c.reads) {
            EXPECT_EQ(readBack(a, id), value) << "get " << id;
        }
    }
}

}  // namespace qvex::test
