// The processing curve through the exports: every entry of every table of
// every port is the value of the formula as it has always been computed,
// whichever way the applet computes it now (the straight line of gamma 1 on
// its own path, or through the power), in 14- and 16-bit applets.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "AppletHarness.h"
#include "CurveReference.h"
#include "tests/lut/LutTest.h"

namespace qvex::test {
namespace {

struct Applet {
    const char* name;
    std::uint32_t ports;
    std::uint32_t inBits;
    std::uint32_t outBits;
    bool colour;
};

struct Values {
    double offset;
    double gain;
    double gamma;
    std::int32_t invert;
};

class CurveFormulaTest : public AppletTest {};

std::vector<std::int32_t> wholeTable(StartedApplet& a, std::int32_t id, std::uint32_t entries,
                                     std::uint32_t port) {
    std::vector<std::int32_t> values(entries, -1);
    FieldAccessRecord run{2, 0, entries, values.data()};
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &run, port,
                                         FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS),
              0);
    return values;
}

TEST_F(CurveFormulaTest, EveryEntryOfEveryTableIsTheFormulasValue) {
    const Applet applets[] = {
        {"Tarvik", 2, 14, 14, true},   // 14 bits in and out
        {"Selmor", 2, 14, 16, true},   // 14 in, 16 out
        {"Dunvel", 2, 14, 16, false},  // gray
        {"Zandor", 1, 16, 16, false},  // 16 bits in and out
    };
    const Values common[] = {
        {0, 1, 1, 0},  // the defaults
        {0, 1, 1, 1},
        {0.25, 1, 1, 0},
        {0.1, 0.5, 1, 1},
        {0.3333333333333333, 7.77, 1, 0},  // reaches the top part way
        {0.999, 2, 1, 1},                  // every entry past the top
        {-0.5, 3, 1, 0},                   // below 0 for the first half
        {-0.5, 1, 1, 0},                   // in 14 bits one entry needs the product rounded
        {-1, 1, 1, 1},                     // the last base exactly 0
        {0, 0, 1, 0},
        {0, 1, 2.2, 0},  // through the power
        {0.05, 1.5, 0.45, 1},
        {0, 1, 0.9999999999999999, 0},  // 1 / gamma rounds to 1: no power needed
        {0, 1, 1.0000000000000002, 0},  // just off 1: the power
    };
    for (const auto& applet : applets) {
        const std::uint32_t entries = std::uint32_t{1} << applet.inBits;
        const std::vector<std::int32_t> ids =
            applet.colour ? std::vector<std::int32_t>{kLutValueRed, kLutValueGreen, kLutValueBlue}
                          : std::vector<std::int32_t>{kLutValue};
        // Values half an output step off the entries: each entry hangs on how
        // the product rounds before the half is added.
        const double halfStep = 0.5 / ((1 << applet.outBits) - 1);
        std::vector<Values> values(std::begin(common), std::end(common));
        values.push_back({halfStep, 1, 1, 0});
        values.push_back({-halfStep, 1, 1, 1});
        StartedApplet a(AppletLibrary::named(applet.name));
        ASSERT_NE(a.object(), nullptr);
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(applet.name) + " offset " + std::to_string(v.offset) +
                         " gain " + std::to_string(v.gain) + " gamma " + std::to_string(v.gamma) +
                         " invert " + std::to_string(v.invert));
            const auto expected =
                referenceCurve(applet.inBits, applet.outBits, v.gain, v.gamma, v.offset, v.invert);
            for (std::uint32_t port = 0; port < applet.ports; ++port) {
                const std::pair<std::int32_t, const double*> doubles[] = {
                    {kProcessingOffset, &v.offset},
                    {kProcessingGain, &v.gain},
                    {kProcessingGamma, &v.gamma}};
                for (const auto& [id, value] : doubles) {
                    ASSERT_EQ(a->Fg_setParameterWithType(a.handle(), id, value, port,
                                                         FG_PARAM_TYPE_DOUBLE),
                              0);
                }
                ASSERT_EQ(a->Fg_setParameterWithType(a.handle(), kProcessingInvert, &v.invert, port,
                                                     FG_PARAM_TYPE_INT32_T),
                          0);
                for (const auto id : ids) {
                    EXPECT_EQ(firstDifference(wholeTable(a, id, entries, port), expected), -1)
                        << "table " << id << " port " << port;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qvex::test
