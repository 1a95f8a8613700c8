// Single entries and runs of the lookup tables at the tables' ends, through
// the exports on the simulated board.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LutTest.h"

namespace qvex::test {
namespace {

// One table of one applet, with its entry count and largest allowed value.
struct TableOf {
    const char* applet;
    std::int32_t id;
    const char* design;  // the table's part of its design name
    std::uint32_t entries;
    std::int32_t maximum;
};

std::ostream& operator<<(std::ostream& out, const TableOf& t) {
    return out << t.applet << " " << t.design;
}

// Both ends of the range: a 14-bit colour table and a 16-bit gray table.
const TableOf kTables[] = {
    {"Tarvik", kLutValueRed, "R", 16384, 16383},
    {"Zandor", kLutValue, "LookupTable", 65536, 65535},
};

class TableAccessTest : public LutTest, public ::testing::WithParamInterface<TableOf> {
protected:
    // The base setup runs first; the applet sits in an optional because it can only be started
    // once the parameter is known.
    void SetUp() override {
        LutTest::SetUp();
        a_.emplace(AppletLibrary::named(GetParam().applet), 0, kSkipDefaults);
        // A known table: entry i holds i modulo the maximum.
        for (std::uint32_t i = 0; i < n(); ++i) {
            // With Tarvik, i % 16383 puts 0 in the last entry 16383 and 16382 in entry 16382, so
            // writing the maximum to the last entry is a real change.
            start_.push_back(static_cast<std::int32_t>(i % static_cast<std::uint32_t>(v())));
        }
        // The known table is written, then the journal is cleared so each test sees only its own
        // writes.
        ASSERT_EQ(setRun(*a_, id(), {2, 0, n()}, start_.data()), 0);
        sim::clearJournal();
    }
    StartedApplet& a() { return *a_; }
    std::int32_t id() const { return GetParam().id; }
    std::uint32_t n() const { return GetParam().entries; }
    std::int32_t v() const { return GetParam().maximum; }
    // Compares against `start_`, which a test updates whenever it changes an entry on purpose.
    void expectUnchanged() {
        EXPECT_EQ(table(a(), id(), n()), start_);
        EXPECT_FALSE(anyLutWrite());
    }

    std::optional<StartedApplet> a_;
    std::vector<std::int32_t> start_;
};

TEST_P(TableAccessTest, OneEntryAtTheEndsOfTheTable) {
    // The last entry held 0, since n - 1 equals the maximum, and now takes the maximum.
    ASSERT_EQ(setEntry(a(), id(), n() - 1, v()), 0);
    const auto writes = lutWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].table, GetParam().design);
    EXPECT_EQ(writes[0].typeCode, FG_PARAM_TYPE_STRUCT_FIELDPARAMINT);
    EXPECT_EQ(writes[0].start, n() - 1);
    EXPECT_EQ(writes[0].values, std::vector<std::int32_t>{v()});
    std::int32_t value = -1;
    ASSERT_EQ(getEntry(a(), id(), n() - 1, value), 0);
    EXPECT_EQ(value, v());
    // Index n is one past the end, and a get there is an invalid argument.
    EXPECT_EQ(getEntry(a(), id(), n(), value), FG_ERROR_INVALID_ARGUMENT);
    // Records the accepted change so `expectUnchanged` expects it.
    start_.back() = v();
    sim::clearJournal();
    struct Refused {
        std::uint32_t index;
        std::int32_t value;
    };
    // Index n, a value above the maximum, a negative value and index 0xFFFFFFFF are each refused.
    for (const auto& r :
         {Refused{n(), 0}, Refused{0, v() + 1}, Refused{0, -1}, Refused{0xFFFFFFFFu, 0}}) {
        SCOPED_TRACE(std::to_string(r.index) + " := " + std::to_string(r.value));
        EXPECT_EQ(setEntry(a(), id(), r.index, r.value), FG_ERROR_VALUE_NOT_ALLOWED);
    }
    expectUnchanged();
    // A null record.
    EXPECT_EQ(a()->Fg_setParameterWithType(a().handle(), id(), nullptr, 0,
                                           FG_PARAM_TYPE_STRUCT_FIELDPARAMINT),
              FG_ERROR_INVALID_ARGUMENT);
}

TEST_P(TableAccessTest, RunSetWritesOnlyThatRun) {
    // A run of four ending at the last entry, set with element type 1 and read back with type 2.
    const std::int32_t values[] = {v(), 0, 1, v() - 1};
    ASSERT_EQ(setRun(a(), id(), {1, n() - 4, 4}, values), 0);
    auto writes = lutWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].table, GetParam().design);
    EXPECT_EQ(writes[0].typeCode, FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS);
    EXPECT_EQ(writes[0].start, n() - 4);
    EXPECT_EQ(writes[0].values, std::vector<std::int32_t>(values, values + 4));
    std::int32_t read[4] = {-1, -1, -1, -1};
    ASSERT_EQ(getRun(a(), id(), {2, n() - 4, 4}, read), 0);
    EXPECT_EQ(std::vector<std::int32_t>(read, read + 4), writes[0].values);
    // An empty run inside the table is accepted, with or without data.
    sim::clearJournal();
    // Both empty runs are recorded as writes; the second is checked for start 5 and no values.
    EXPECT_EQ(setRun(a(), id(), {2, 5, 0}, nullptr), 0);
    EXPECT_EQ(setRun(a(), id(), {2, 5, 0}, values), 0);
    writes = lutWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].start, 5u);
    EXPECT_TRUE(writes[1].values.empty());
    EXPECT_EQ(getRun(a(), id(), {2, 5, 0}, nullptr), 0);
}

TEST_P(TableAccessTest, RunSetRefusesWhatDoesNotFitBeforeAnyEntryChanges) {
    // n + 1 values, so the over-long cases always have data to read.
    std::vector<std::int32_t> values(n() + 1, 1);
    const std::vector<std::int32_t> lastTooLarge{1, 2, v() + 1};
    const std::vector<std::int32_t> negative{5, -1};
    struct Case {
        const char* what;
        Access access;
        const std::int32_t* data;
        std::int32_t status;
    };
    // "past the end" asks for n - 3 + 4 = n + 1 entries. In "the range is checked first", the bad
    // element type 3 still gets the range error, so the range is tested before the type. A null
    // pointer with count 1 is refused, while empty runs accept it.
    const Case cases[] = {
        {"past the end", {2, n() - 3, 4}, values.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"an empty run at the end", {2, n(), 0}, values.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"longer than the table", {2, 0, n() + 1}, values.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"a start that wraps", {2, 0xFFFFFFFFu, 1}, values.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"a count that wraps", {2, 1, 0xFFFFFFFFu}, values.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"a negative value", {1, 0, 2}, negative.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"the last value too large", {2, 10, 3}, lastTooLarge.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"one entry record", {4098, 0, 1}, values.data(), FG_ERROR_INVALID_ARGUMENT},
        {"64-bit elements", {3, 0, 1}, values.data(), FG_ERROR_INVALID_ARGUMENT},
        {"double elements", {5, 0, 1}, values.data(), FG_ERROR_INVALID_ARGUMENT},
        {"the range is checked first", {3, n(), 1}, values.data(), FG_ERROR_VALUE_NOT_ALLOWED},
        {"no data", {2, 0, 1}, nullptr, FG_ERROR_VALUE_NOT_ALLOWED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setRun(a(), id(), c.access, c.data), c.status);
    }
    // After every refusal the table still equals `start_` and nothing was written, so no refused
    // run changed part of the table.
    expectUnchanged();
}

TEST_P(TableAccessTest, RunGetRefusesWhatDoesNotFitAndLeavesTheBuffer) {
    struct Case {
        const char* what;
        Access access;
        bool withData;
    };
    // Every bad get is an invalid argument, unlike the set's value-not-allowed for range errors.
    const Case cases[] = {
        {"past the end", {2, n() - 3, 4}, true},
        {"an empty run at the end", {2, n(), 0}, true},
        {"a count that wraps", {2, 1, 0xFFFFFFFFu}, true},
        {"64-bit elements", {4, 0, 1}, true},
        {"double elements", {5, 0, 1}, true},
        {"another element type", {6, 0, 1}, true},
        {"no data", {2, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t buffer[4] = {-7, -7, -7, -7};
        EXPECT_EQ(getRun(a(), id(), c.access, c.withData ? buffer : nullptr),
                  FG_ERROR_INVALID_ARGUMENT);
        // The buffer must still hold -7 everywhere, so a refused get writes nothing into it.
        EXPECT_EQ(std::vector<std::int32_t>(buffer, buffer + 4),
                  (std::vector<std::int32_t>{-7, -7, -7, -7}));
    }
    EXPECT_EQ(a()->Fg_getParameterWithType(a().handle(), id(), nullptr, 0,
                                           FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS),
              FG_ERROR_INVALID_ARGUMENT);
}

// Instances are named by applet, so failures read as Tables/TableAccessTest.X/Tarvik.
INSTANTIATE_TEST_SUITE_P(Tables, TableAccessTest, ::testing::ValuesIn(kTables),
                         [](const auto& p) { return std::string(p.param.applet); });

}  // namespace
}  // namespace qvex::test
