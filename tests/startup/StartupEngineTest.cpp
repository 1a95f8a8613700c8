// What no export reaches of a start from constant data: the curve from
// processing values that only a configuration load can leave, the lookup
// tables that are allocated at their first write, and the planned records of
// the parameter information beside records made one by one. The engine and
// Tarvik's generated sources are built into this program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CurveReference.h"
#include "EngineApplet.h"
#include "handlers/Bindings.h"
#include "handlers/lut/LutTable.h"

namespace qvex::test {
namespace {

using handlers::lut::LutTable;

class StartupEngineTest : public AppletTest {};

std::vector<std::int32_t> entriesOf(const LutTable& table) {
    return {table.begin(), table.end()};
}

TEST_F(StartupEngineTest, LoadedProcessingValuesGiveTheFormulasEntries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double gain;
        double gamma;
        double offset;
        std::int32_t invert;
    };
    const Case cases[] = {
        {-1, 1, -1, 0},       // a falling line, every base from 1 down to 0
        {-2, 1, -0.75, 1},    // falling, and below 0 at the end
        {1e300, 1, 0.5, 0},   // products beyond the largest double
        {-0.0, 1, 0, 0},      // a base of -0 everywhere
        {inf, 1, -0.5, 0},    // infinity times 0 in the middle
        {inf, 1, 0, 1},       //
        {nan, 1, 0, 0},       //
        {1, 1, nan, 0},       //
        {5, 1, -0.2, 5},      // an invert other than 1 inverts nothing
        {1e-310, 1, 0.5, 0},  // subnormal bases
        {2, 1, 1e308, 0},     //
        {1, -0.0, 0, 0},      // an exponent of minus infinity
        {1, nan, 0.5, 1},     //
        {1, 1e308, 0, 0},     // an exponent of almost 0
        {20000, 1, 0, 0},     // a gain above the table's entries
    };
    EngineApplet a;
    ASSERT_EQ(a.status(), 0);
    auto& r = a->record(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gain) + " " + std::to_string(c.gamma) + " " +
                     std::to_string(c.offset) + " " + std::to_string(c.invert));
        r.processingGain = c.gain;
        r.processingGamma = c.gamma;
        r.processingOffset = c.offset;
        r.processingInvert = c.invert;
        ASSERT_EQ(a.set(handlers::LutType, 1, 3, false), 0);
        const auto expected = referenceCurve(14, 14, c.gain, c.gamma, c.offset, c.invert);
        for (const auto* table : {&r.lutValueRed, &r.lutValueGreen, &r.lutValueBlue}) {
            EXPECT_EQ(firstDifference(entriesOf(*table), expected), -1);
        }
    }
}

TEST_F(StartupEngineTest, ATableReadsAsZerosUntilWrittenAndKeepsItsZerosAroundAFirstWrite) {
    LutTable table;
    table.reset(8);
    EXPECT_EQ(entriesOf(table), std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(table[7], 0u);

    LutTable partly = table;
    partly.writable()[3] = 9;
    EXPECT_EQ(entriesOf(partly), (std::vector<std::int32_t>{0, 0, 0, 9, 0, 0, 0, 0}));
    EXPECT_EQ(entriesOf(table), std::vector<std::int32_t>(8, 0));  // a copy is its own

    LutTable whole;
    whole.reset(4);
    auto* entries = whole.overwrite();
    for (std::uint32_t i = 0; i < 4; ++i) {
        entries[i] = 10 + i;
    }
    LutTable copy = whole;
    whole.writable()[0] = 1;
    EXPECT_EQ(entriesOf(copy), (std::vector<std::int32_t>{10, 11, 12, 13}));
    EXPECT_EQ(entriesOf(whole), (std::vector<std::int32_t>{1, 11, 12, 13}));
    copy = partly;
    EXPECT_EQ(copy.size(), 8u);
    EXPECT_EQ(copy[3], 9u);

    whole.reset(4);
    EXPECT_EQ(entriesOf(whole), std::vector<std::int32_t>(4, 0));
}

TEST_F(StartupEngineTest, ARecordJoinsAPlannedCategoryWhosePlannedRecordsStayAsTheyAre) {
    EngineApplet a;
    ASSERT_EQ(a.status(), 0);
    auto& table = a->getParameterInfoTable();
    ParameterInfoNode* width = a->parameterNode(0, 100);  // FG_WIDTH, in "ROI"
    ASSERT_NE(width, nullptr);
    ParameterInfoNode* roi = nullptr;
    for (auto* root = table.getRoot(0); root != nullptr; root = root->next) {
        const auto& c = root->value.category;
        for (std::int32_t i = 0; i < c.childCount; ++i) {
            roi = c.children[i] == width ? root : roi;
        }
    }
    ASSERT_NE(roi, nullptr);
    const std::vector<ParameterInfoNode*> before(
        roi->value.category.children,
        roi->value.category.children + roi->value.category.childCount);

    // Joined twice: the first array of its own, then a second.
    for (std::int32_t id : {1, 2}) {
        auto* added = table.addUInt32(roi, "Added", "FG_ADDED", 0, 9, 1, 7, 1, 1, "", id, 0);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->indexInParent, static_cast<std::int32_t>(before.size()) + id - 1);
    }
    const auto& c = roi->value.category;
    ASSERT_EQ(c.childCount, static_cast<std::int32_t>(before.size()) + 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), c.children));
    EXPECT_STREQ(c.children[c.childCount - 1]->name, "FG_ADDED");

    // The planned entries are constants: no entry of them is replaced.
    ParameterInfoNode* format = a->parameterNode(0, 200368);  // FG_PIXELFORMAT
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->kind, PARAMETER_INFO_ENUMERATION);
    const std::string first = format->value.enumeration.entryNames[0];
    EXPECT_EQ(table.setEnumEntry(format, 0, "Other", 1, "OTHER"), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(first, format->value.enumeration.entryNames[0]);

    // A port has one block.
    EXPECT_EQ(table.addPlannedBlock(0, 1, 0).records, nullptr);
    table.resetPort(0);
    EXPECT_EQ(table.getRoot(0), nullptr);
    EXPECT_NE(table.addPlannedBlock(0, 1, 0).records, nullptr);
    EXPECT_NE(table.getRoot(1), nullptr);
}

}  // namespace
}  // namespace qvex::test
