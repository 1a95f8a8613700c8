// The processing curve, its four values and the lookup-table type, through
// the exports on the simulated board.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "LutTest.h"

namespace qvex::test {
namespace {

// One setting of the four curve values on one applet, with spot entries to check and, when
// `everyEntry` is 0 or more, a value the whole table must hold.
struct CurveCase {
    const char* applet;
    double offset;
    double gain;
    double gamma;
    std::int32_t invert;
    std::map<std::uint32_t, std::int32_t> entries;  // index: value
    std::int32_t everyEntry = -1;                   // else: all entries hold this
};

// Lets gtest print a failing parameter by its curve values instead of its bytes.
std::ostream& operator<<(std::ostream& out, const CurveCase& c) {
    return out << c.applet << " offset " << c.offset << " gain " << c.gain << " gamma " << c.gamma
               << " invert " << c.invert;
}

class CurveTest : public LutTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveTest, EntriesFollowTheCurveClampedToTheOutputRange) {
    const auto& c = GetParam();
    StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
    // Zandor is read through its single 65536-entry table; the other applets here are read through
    // their 16384-entry red table.
    const bool gray = std::string(c.applet) == "Zandor";
    const auto id = gray ? kLutValue : kLutValueRed;
    const std::uint32_t entries = gray ? 65536 : 16384;
    // Each set recomputes the curve while the type is the curve.
    ASSERT_EQ(setDouble(a, kProcessingOffset, c.offset), 0);
    // Each later set recomputes from all the values set so far, so the table read below reflects
    // the final combination.
    ASSERT_EQ(setDouble(a, kProcessingGain, c.gain), 0);
    ASSERT_EQ(setDouble(a, kProcessingGamma, c.gamma), 0);
    ASSERT_EQ(setInt(a, kProcessingInvert, c.invert), 0);
    const auto values = table(a, id, entries);
    for (const auto& [index, expected] : c.entries) {
        EXPECT_EQ(values[index], expected) << "entry " << index;
        std::int32_t one = -1;
        // Reads each spot entry again through the single-entry record, so the run and entry paths
        // must agree.
        ASSERT_EQ(getEntry(a, id, index, one), 0);
        EXPECT_EQ(one, expected) << "entry " << index << " alone";
    }
    // A negative `everyEntry` skips the whole-table check.
    if (c.everyEntry >= 0) {
        EXPECT_EQ(values, std::vector<std::int32_t>(entries, c.everyEntry));
    }
}

// Worked from the cases: Tarvik has 16384 entries with 16383 at the top. Invert maps 4095 to 16383
// - 4095 = 12288. Offset 0.25 lifts entry 0 to 4096, a quarter of 16384. Gain 2 doubles 4095 to
// 8190, while 8192 would reach 16384 and is clamped to 16383. Selmor keeps 16384 entries but
// reaches 65535, so entry 1 becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveTest,
    ::testing::Values(
        CurveCase{"Tarvik", 0, 1, 1, 0, {{0, 0}, {1, 1}, {8191, 8191}, {16383, 16383}}},
        CurveCase{"Tarvik", 0, 1, 1, 1, {{0, 16383}, {4095, 12288}, {8192, 8191}, {16383, 0}}},
        CurveCase{
            "Tarvik", 0.25, 1, 1, 0, {{0, 4096}, {8191, 12287}, {16382, 16383}, {16383, 16383}}},
        CurveCase{"Tarvik", 0, 2, 1, 0, {{4095, 8190}, {8191, 16382}, {8192, 16383}}},
        CurveCase{"Tarvik", 0, 1, 2.2, 0, {{1, 199}, {100, 1614}, {8192, 11956}, {16383, 16383}}},
        CurveCase{"Tarvik", 0, 1, 0.5, 0, {{100, 1}, {4095, 1024}, {8192, 4096}, {16382, 16381}}},
        CurveCase{"Tarvik", -0.5, 1, 1, 0, {{8192, 0}, {16382, 8191}, {16383, 8192}}},
        CurveCase{"Tarvik", 0.1, 0.5, 1, 1, {{0, 15564}, {8192, 11468}, {16383, 7372}}},
        // The last base is exactly 0.
        CurveCase{"Tarvik", -1, 1, 1, 0, {}, 0}, CurveCase{"Tarvik", -1, 1, 1, 1, {}, 16383},
        CurveCase{"Tarvik", 0, 0, 1, 0, {}, 0}, CurveCase{"Tarvik", 0, 0, 1, 1, {}, 16383},
        // A negative gamma: every base below 1 goes beyond the top.
        CurveCase{"Tarvik", 0, 1, -1, 0, {}, 16383},
        // Gamma 0: an infinite power, 0 below a base of 1 and the top from it on.
        CurveCase{"Tarvik", 0, 1, 0, 0, {{0, 0}, {16382, 0}, {16383, 16383}}},
        CurveCase{"Tarvik", 0, 2, 0, 0, {{8191, 0}, {8192, 16383}}},
        // 14 bits in, 16 out.
        CurveCase{"Selmor", 0, 1, 1, 0, {{1, 4}, {8191, 32765}, {8192, 32770}, {16383, 65535}}},
        CurveCase{"Selmor", 0, 1, 2.2, 0, {{1, 796}, {8192, 47825}, {16383, 65535}}},
        CurveCase{"Zandor", 0, 1, 1, 0, {{1, 1}, {32768, 32768}, {65535, 65535}}},
        CurveCase{"Zandor", 0, 1, 1, 1, {{16383, 49152}, {65535, 0}}},
        CurveCase{"Zandor", 0, 1, 2.2, 0, {{1, 424}, {100, 3438}, {32768, 47824}, {65534, 65535}}},
        CurveCase{"Zandor", -0.25, 4, 1, 0, {{16383, 0}, {32767, 65533}, {32768, 65535}}},
        CurveCase{"Zandor", 0, 1, 1000, 0, {{1, 64812}, {32768, 65490}}},
        CurveCase{"Zandor", 0, 1, -1000, 0, {}, 65535},
        CurveCase{"Zandor", 1, 65536, 1, 1, {}, 0}));

class ProcessingTest : public LutTest {};

// A gamma set on port 1 rewrites the R, G and B tables of that port in that order, each whole and
// equal, and leaves port 0 alone.
TEST_F(ProcessingTest, ColourTablesAreEqualAndWrittenWholeRedGreenBlue) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // Cleared after start so only the writes caused by the gamma set are counted.
    sim::clearJournal();
    ASSERT_EQ(setDouble(a, kProcessingGamma, 2.2, 1), 0);
    const auto red = table(a, kLutValueRed, 16384, 1);
    EXPECT_EQ(red[100], 1614);
    EXPECT_EQ(table(a, kLutValueGreen, 16384, 1), red);
    EXPECT_EQ(table(a, kLutValueBlue, 16384, 1), red);
    const auto writes = lutWrites();
    // Exactly one whole-table run for each of the three colours.
    ASSERT_EQ(writes.size(), 3u);
    const char* order[] = {"R", "G", "B"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(writes[i].table, order[i]);
        EXPECT_EQ(writes[i].dma, 1u);
        EXPECT_EQ(writes[i].typeCode, FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS);
        EXPECT_EQ(writes[i].start, 0u);
        EXPECT_EQ(writes[i].values, red);
    }
    // Port 0 kept its own tables.
    EXPECT_EQ(table(a, kLutValueRed, 16384, 0), std::vector<std::int32_t>(16384, 0));
}

TEST_F(ProcessingTest, WithTheFileTypeTheValuesAreOnlyKeptUntilTheCurveIsChosen) {
    StartedApplet a(AppletLibrary::named("Dunvel"), 0, kSkipDefaults);
    ASSERT_EQ(setInt(a, kLutType, kTypeCustom), 0);  // no file named: nothing loads
    // Cleared after the type change so only writes from the curve values would show.
    sim::clearJournal();
    ASSERT_EQ(setDouble(a, kProcessingGamma, 2.2), 0);
    ASSERT_EQ(setDouble(a, kProcessingGain, 1.0), 0);
    ASSERT_EQ(setInt(a, kProcessingInvert, 0), 0);
    // While the type is custom, the curve values are stored but no table is written.
    EXPECT_TRUE(designWrites().empty());
    // The stored value still reads back although nothing was written.
    EXPECT_EQ(getDouble(a, kProcessingGamma), 2.2);
    // Choosing the curve type computes the table from the kept values and writes it once; entry
    // 8192 then matches the Selmor gamma 2.2 case, 47825.
    ASSERT_EQ(setInt(a, kLutType, kTypeProcessing), 0);
    const auto writes = lutWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].table, "LookupTable");
    EXPECT_EQ(writes[0].values[8192], 47825);
    EXPECT_EQ(writes[0].values.size(), 16384u);
}

TEST_F(ProcessingTest, ValuesOutsideTheirRangesAreRefusedAndChangeNothing) {
    struct Case {
        const char* applet;
        std::int32_t id;
        double value;
        std::int32_t status;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Accepted ranges as the cases show them: gain from 0 up to the entry count (16384 for Tarvik,
    // 65536 for Zandor), offset up to 1 with -1 accepted, and gamma from -1000 up to 1000. NaN and
    // infinity are refused.
    const Case cases[] = {
        {"Tarvik", kProcessingGain, 16384.0, 0},
        {"Tarvik", kProcessingGain, 16384.5, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Tarvik", kProcessingGain, -0.0001, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Zandor", kProcessingGain, 65536.0, 0},
        {"Zandor", kProcessingGain, 65536.5, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Tarvik", kProcessingOffset, -1.0, 0},
        {"Tarvik", kProcessingOffset, 1.0000001, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Tarvik", kProcessingGamma, -1000.0, 0},
        {"Tarvik", kProcessingGamma, 1000.5, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Tarvik", kProcessingGamma, nan, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Selmor", kProcessingOffset, nan, FG_ERROR_VALUE_NOT_ALLOWED},
        {"Selmor", kProcessingGain, std::numeric_limits<double>::infinity(),
         FG_ERROR_VALUE_NOT_ALLOWED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + std::to_string(c.id) + " " +
                     std::to_string(c.value));
        // Run again for each case so every applet starts from the same harness state as a fresh
        // test.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // Read before the journal is cleared, so a refused set can be checked against it.
        const auto before = getDouble(a, c.id);
        sim::clearJournal();
        EXPECT_EQ(setDouble(a, c.id, c.value), c.status);
        if (c.status == 0) {
            EXPECT_EQ(getDouble(a, c.id), c.value);
            // An accepted value recomputes the curve, so at least one table write follows.
            EXPECT_TRUE(anyLutWrite());
        } else {
            EXPECT_EQ(getDouble(a, c.id), before);
            EXPECT_TRUE(designWrites().empty());
        }
    }
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    sim::clearJournal();
    // Invert accepts only 0 and 1, and type values 1 and 4 are refused.
    for (const auto& [id, value] :
         {std::pair{kProcessingInvert, 2}, std::pair{kProcessingInvert, -1}, std::pair{kLutType, 1},
          std::pair{kLutType, 4}}) {
        EXPECT_EQ(setInt(a, id, value), FG_ERROR_VALUE_NOT_ALLOWED) << id << " " << value;
    }
    EXPECT_EQ(getInt(a, kProcessingInvert), 0);
    // After a start with `kSkipDefaults` the type reads as the curve type, and the refusals above
    // kept it there.
    EXPECT_EQ(getInt(a, kLutType), kTypeProcessing);
    EXPECT_TRUE(designWrites().empty());
}

// What the setters accept is what the parameter information shows.
TEST_F(ProcessingTest, InformationLimitsAreTheSettersLimitsInEveryApplet) {
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        SetUp();
        StartedApplet a(AppletLibrary::named(name), 0, kSkipDefaults);
        // The limits are derived from the bit widths: 14 input bits give 1 << 14 = 16384 entries,
        // and 16 output bits give a maximum of 65535.
        const auto outBits = getInt(a, kLutOutBits);
        const auto entries = 1u << getInt(a, kLutInBits);
        const auto* gain = infoRecord(a, 0, kProcessingGain);
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->value.doubleLimits.maximum, static_cast<double>(entries));
        // Applets with a gray value table expose `kLutValue`; the others are read through their
        // colour tables.
        const bool gray = infoRecord(a, 0, kLutValue) != nullptr;
        const auto* values = infoRecord(a, 0, gray ? kLutValue : kLutValueRed);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->value.int32ArrayLimits.elementMaximum, (1 << outBits) - 1);
        EXPECT_EQ(values->value.int32ArrayLimits.elementCount, static_cast<std::int32_t>(entries));
        const auto id = gray ? kLutValue : kLutValueBlue;
        // The last entry takes exactly the maximum, and one more is refused.
        EXPECT_EQ(setEntry(a, id, entries - 1, (1 << outBits) - 1), 0);
        EXPECT_EQ(setEntry(a, id, entries - 1, 1 << outBits), FG_ERROR_VALUE_NOT_ALLOWED);
        EXPECT_EQ(setDouble(a, kProcessingGain, entries), 0);
        // `nextafter` toward 1e9 gives the smallest double above the entry count, so the gain
        // limit is inclusive and exact.
        EXPECT_EQ(setDouble(a, kProcessingGain, std::nextafter(double(entries), 1e9)),
                  FG_ERROR_VALUE_NOT_ALLOWED);
    }
}

}  // namespace
}  // namespace qvex::test
