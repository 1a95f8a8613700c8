// What the lookup-table setters leave behind: the access of the curve's
// parameters, the table facts, the configuration save, and the values after
// a design write the runtime refuses. Through the exports on the simulated
// board.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LutTest.h"

namespace qvex::test {
namespace {

class LutStateTest : public LutTest {
protected:
    // The access of the custom file's record, then of the four processing
    // records (gain, gamma, offset, invert).
    static std::vector<std::int32_t> access(StartedApplet& a, std::uint32_t port) {
        std::vector<std::int32_t> result;
        for (const auto id : {kLutCustomFile, kProcessingGain, kProcessingGamma, kProcessingOffset,
                              kProcessingInvert}) {
            const auto* node = infoRecord(a, port, id);
            // -1 marks a record the port does not have, so a missing record never matches
            // kProcessing, kFile or kNeither.
            result.push_back(node != nullptr ? node->access : -1);
        }
        return result;
    }
};

// Expected lists in the order of access(). kProcessing has the file at 1 and the four curve
// parameters at 7, kFile the reverse, and kNeither all five at 1.
const std::vector<std::int32_t> kProcessing{1, 7, 7, 7, 7};
const std::vector<std::int32_t> kFile{7, 1, 1, 1, 1};
const std::vector<std::int32_t> kNeither{1, 1, 1, 1, 1};

TEST_F(LutStateTest, CurveParametersAreWritableWhileTheCurveFillsAnEnabledTable) {
    struct Case {
        const char* applet;
        std::vector<std::pair<std::int32_t, std::int32_t>> steps;
        std::vector<std::int32_t> access;
    };
    // Each case applies its steps on port 0 in order. Selmor reaches kProcessing whether the
    // switch or the type comes first, the file record reaches kFile even with the switch off, and
    // Velmok falls back to kNeither once the switch is turned off again.
    const Case cases[] = {
        {"Tarvik", {{kLutType, kTypeProcessing}}, kProcessing},
        {"Tarvik", {{kLutType, kTypeCustom}}, kFile},
        {"Zandor", {{kLutType, kTypeCustom}, {kLutType, kTypeProcessing}}, kProcessing},
        {"Selmor", {{kLutEnable, 0}, {kLutType, kTypeProcessing}}, kNeither},
        {"Selmor", {{kLutEnable, 1}, {kLutType, kTypeProcessing}}, kProcessing},
        {"Selmor", {{kLutType, kTypeProcessing}, {kLutEnable, 1}}, kProcessing},
        {"Selmor", {{kLutEnable, 1}, {kLutType, kTypeCustom}}, kFile},
        {"Selmor", {{kLutEnable, 0}, {kLutType, kTypeCustom}}, kFile},
        {"Pernid", {{kLutType, kTypeCustom}, {kLutEnable, 1}}, kFile},
        {"Velmok", {{kLutEnable, 1}, {kLutType, kTypeProcessing}, {kLutEnable, 0}}, kNeither},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet + std::to_string(c.steps.size()) + " steps");
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // Snapshot of port 1 before the steps, compared with port 1 after them.
        const auto port1 = access(a, 1);
        for (const auto& [id, value] : c.steps) {
            ASSERT_EQ(setInt(a, id, value), 0) << id << " := " << value;
        }
        EXPECT_EQ(access(a, 0), c.access);
        EXPECT_EQ(access(a, 1), port1);  // the other port, where there is one, is left alone
    }
}

TEST_F(LutStateTest, EnableSwitchWritesTheDesignAndRefusesOtherValues) {
    StartedApplet a(AppletLibrary::named("Selmor"), 0, kSkipDefaults);
    sim::clearJournal();
    // The last argument selects port 1, matching the Process1 design names expected below.
    ASSERT_EQ(setInt(a, kLutEnable, 1, 1), 0);
    ASSERT_EQ(setInt(a, kLutEnable, 0, 1), 0);
    // Each accepted value reaches the design as one write, in call order.
    EXPECT_EQ(designWrites(),
              (std::vector<std::string>{"Device1_Process1_LookupTable_EnableLUT_Value=1",
                                        "Device1_Process1_LookupTable_EnableLUT_Value=0"}));
    sim::clearJournal();
    for (const auto value : {2, -1}) {
        // Only 0 and 1 are allowed; 2 and -1 leave the value at 0 and write nothing.
        EXPECT_EQ(setInt(a, kLutEnable, value, 1), FG_ERROR_VALUE_NOT_ALLOWED);
    }
    EXPECT_EQ(getInt(a, kLutEnable, 1), 0);
    EXPECT_TRUE(designWrites().empty());
    // Only where the applet has the switch.
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 1, kSkipDefaults);
    // Tarvik has no enable switch, so the set is refused with FG_ERROR_INVALID_ARGUMENT.
    EXPECT_EQ(setInt(tarvik, kLutEnable, 1), FG_ERROR_INVALID_ARGUMENT);
}

TEST_F(LutStateTest, TableFactsAreReadOnlyAnswersOfTheApplet) {
    struct Case {
        const char* applet;
        std::int32_t inBits;
        std::int32_t outBits;
    };
    // Input and output bits per applet. The input bits fix the table size as elsewhere in these
    // tests: 14 give 16384 entries.
    for (const auto& c : {Case{"Tarvik", 14, 14}, Case{"Quobel", 14, 14}, Case{"Selmor", 14, 16},
                          Case{"Pernid", 14, 16}, Case{"Zandor", 16, 16}, Case{"Fennic", 16, 16}}) {
        SCOPED_TRACE(c.applet);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        EXPECT_EQ(getInt(a, kLutInBits), c.inBits);
        EXPECT_EQ(getInt(a, kLutOutBits), c.outBits);
        EXPECT_EQ(getInt(a, kLutImplementationType), 0);
        for (const auto id : {kLutInBits, kLutOutBits, kLutImplementationType}) {
            // The three facts are read-only: any set returns FG_ERROR_NOT_AVAILABLE.
            EXPECT_EQ(setInt(a, id, 0), FG_ERROR_NOT_AVAILABLE) << id;
        }
    }
}

TEST_F(LutStateTest, ConfigurationSaveHandsThePathToTheRuntimeAndReportsItsFailure) {
    StartedApplet a(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    sim::clearJournal();
    // Setting the path on port 1 calls Fg_saveConfig once with that name.
    ASSERT_EQ(setText(a, kDebugSaveConfig, "first.grc", 1), 0);
    const auto saves = callsOf("Fg_saveConfig");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].name, "first.grc");
    EXPECT_EQ(getText(a, kDebugSaveConfig, 1), "first.grc");
    char* handedOut = nullptr;
    // The string getter hands out a string, which is then returned through
    // Fg_freeParameterStringWithType; both calls must succeed.
    ASSERT_EQ(a->Fg_getParameterWithType(a.handle(), kDebugSaveConfig, &handedOut, 1,
                                         FG_PARAM_TYPE_CHAR_PTR_PTR),
              0);
    ASSERT_NE(handedOut, nullptr);
    EXPECT_EQ(std::string(handedOut), "first.grc");
    EXPECT_EQ(a->Fg_freeParameterStringWithType(a.handle(), kDebugSaveConfig, handedOut, 1,
                                                FG_PARAM_TYPE_CHAR_PTR_PTR),
              0);
    // From here Fg_saveConfig fails. The setter returns its code and keeps first.grc, and the call
    // is still made, two in all.
    sim::setResult("Fg_saveConfig", FG_ERROR_FILE_NOT_WRITABLE);
    EXPECT_EQ(setText(a, kDebugSaveConfig, "second.grc", 1), FG_ERROR_FILE_NOT_WRITABLE);
    EXPECT_EQ(getText(a, kDebugSaveConfig, 1), "first.grc");
    EXPECT_EQ(callsOf("Fg_saveConfig").size(), 2u);
}

// A design write the runtime refuses leaves the value the setter was given
// as it was before, and the access with it.
TEST_F(LutStateTest, RefusedDesignWriteRestoresTheValue) {
    TempDir dir;
    dir.write("good.lut",
              "[red]\nnrOfElements=2;\n0,5;\n1,6;\n[green]\n0,5;\n1,6;\n[blue]\n0,5;\n1,6;\n");
    const auto file = (dir.path() / "good.lut").string();
    const std::string red = "Device1_Process0_LookupTable_R_LUTcontent";
    struct Case {
        const char* what;
        const char* applet;
        std::string refused;
        std::function<void(StartedApplet&)> before;
        std::function<std::int32_t(StartedApplet&)> set;
        std::function<void(StartedApplet&)> after;
    };
    // Each case prepares the applet, then sets one value whose design write is refused with -7. It
    // then checks that the value, and its access where named, are as before the set.
    const Case cases[] = {
        {"one entry", "Tarvik", red, [](StartedApplet&) {},
         [](StartedApplet& a) { return setEntry(a, kLutValueRed, 3, 99); },
         [](StartedApplet& a) {
             std::int32_t v = -1;
             ASSERT_EQ(getEntry(a, kLutValueRed, 3, v), 0);
             EXPECT_EQ(v, 0);
         }},
        {"a run", "Tarvik", red, [](StartedApplet&) {},
         [](StartedApplet& a) {
             const std::int32_t values[] = {7, 8};
             // The last two entries of the 16384, starting at 16382.
             return setRun(a, kLutValueRed, {2, 16382, 2}, values);
         },
         [](StartedApplet& a) {
             std::int32_t v[2] = {-1, -1};
             ASSERT_EQ(getRun(a, kLutValueRed, {2, 16382, 2}, v), 0);
             // The check expects the two entries to sum to 0, as they did before the refused run.
             EXPECT_EQ(v[0] + v[1], 0);
         }},
        {"a gain", "Tarvik", "Device1_Process0_Bayer_White_GreenCoefficient", [](StartedApplet&) {},
         [](StartedApplet& a) { return setDouble(a, kScalingFactorGreen, 2.0); },
         [](StartedApplet& a) { EXPECT_EQ(getDouble(a, kScalingFactorGreen), 1.0); }},
        {"the file type", "Tarvik", red,
         [&](StartedApplet& a) { ASSERT_EQ(setText(a, kLutCustomFile, file), 0); },
         [](StartedApplet& a) { return setInt(a, kLutType, kTypeCustom); },
         [](StartedApplet& a) {
             EXPECT_EQ(getInt(a, kLutType), kTypeProcessing);
             EXPECT_EQ(infoRecord(a, 0, kLutCustomFile)->access, 7);  // the builder's, untouched
         }},
        {"a processing value", "Tarvik", "Device1_Process0_LookupTable_G_LUTcontent",
         [](StartedApplet&) {}, [](StartedApplet& a) { return setDouble(a, kProcessingGain, 2.0); },
         [](StartedApplet& a) {
             // The refusal falls on the green table after red was written with the curve for gain
             // 2. Red entry 4095 holds 4095 x 2 = 8190, while the gain reads back 1.0.
             EXPECT_EQ(getDouble(a, kProcessingGain), 1.0);
             // The tables keep the curve computed before the write failed.
             EXPECT_EQ(table(a, kLutValueRed, 16384)[4095], 8190);
         }},
        {"the enable switch", "Selmor", "Device1_Process0_LookupTable_EnableLUT_Value",
         [](StartedApplet& a) { ASSERT_EQ(setInt(a, kLutType, kTypeProcessing), 0); },
         [](StartedApplet& a) { return setInt(a, kLutEnable, 1); },
         [](StartedApplet& a) {
             // The switch stays 0, and the gain's access returns to 1, as if the switch had never
             // been turned on.
             EXPECT_EQ(getInt(a, kLutEnable), 0);
             EXPECT_EQ(infoRecord(a, 0, kProcessingGain)->access, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        c.before(a);
        // Every set of the named design value now returns -7.
        sim::forceResult(c.refused, sim::Direction::Set, -7);
        EXPECT_EQ(c.set(a), -7);
        // nullopt removes the forced result before the checks run.
        sim::forceResult(c.refused, sim::Direction::Set, std::nullopt);
        c.after(a);
    }
}

}  // namespace
}  // namespace qvex::test
