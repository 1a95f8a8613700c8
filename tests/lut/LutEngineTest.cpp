// What no export reaches: the setters as the defaults and configuration load
// call them (failures returned, not thrown), and processing values a load
// leaves in the record unchecked. The engine and Tarvik's generated sources
// are built into this program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "EngineApplet.h"
#include "handlers/Bindings.h"

namespace qvex::test {
namespace {

using handlers::SetDouble;
using handlers::SetInt32;
using handlers::SetRecord;
using handlers::SetText;

// Adds nothing to AppletTest; both tests call SetUp() again at the top of each loop pass so every
// case starts from the fixture's fresh state.
class LutEngineTest : public AppletTest {};

TEST_F(LutEngineTest, WithoutThrowOnErrorARefusedWriteIsReturnedAfterTheRestore) {
    TempDir dir;
    // Only the red section carries nrOfElements=1; the reader uses red's header for all three
    // channels, so each channel loads the single value 5 at index 0.
    dir.write("good.lut", "[red]\nnrOfElements=1;\n0,5;\n[green]\n0,5;\n[blue]\n0,5;\n");
    const auto file = (dir.path() / "good.lut").string();
    struct Case {
        const char* what;
        std::string refused;
        std::function<Status(handlers::Port&)> set;
        std::function<void(const PortRecord&)> check;
    };
    // Each case names the design value whose set the simulated runtime will refuse, the setter to
    // call with throwOnError false, and a check that the record holds what it held before the
    // call.
    const Case cases[] = {
        {"one entry", "Device1_Process1_LookupTable_G_LUTcontent",
         [](handlers::Port& p) {
             // The check reads green entry 16383, the last of the 16384, and expects it still 0.
             const IndexedIntValue v{99, 16383};
             return std::get<SetRecord>(handlers::LutValueGreen.set)(p, &v, false);
         },
         [](const PortRecord& r) { EXPECT_EQ(r.lutValueGreen[16383], 0u); }},
        {"a run", "Device1_Process1_LookupTable_B_LUTcontent",
         [](handlers::Port& p) {
             std::int32_t values[] = {1, 2, 3};
             // A run of the three values; afterwards all 16384 blue entries must still be 0.
             const FieldAccessRecord run{2, 0, 3, values};
             return std::get<SetRecord>(handlers::LutValueBlue.setArray)(p, &run, false);
         },
         [](const PortRecord& r) {
             EXPECT_EQ(std::count(r.lutValueBlue.begin(), r.lutValueBlue.end(), 0u), 16384);
         }},
        {"the file type", "Device1_Process1_LookupTable_B_LUTcontent",
         [&](handlers::Port& p) {
             // Storing the path must succeed on its own. Type 0 then loads the file, and red is
             // written before the blue write is refused, so lutType returns to its earlier 3 while
             // red keeps the 5 it was given.
             EXPECT_EQ(std::get<SetText>(handlers::LutCustomFile.set)(p, file.c_str(), false), 0);
             return std::get<SetInt32>(handlers::LutType.set)(p, 0, false);
         },
         [](const PortRecord& r) {
             EXPECT_EQ(r.lutType, 3);
             EXPECT_EQ(r.lutValueRed[0], 5u);  // written before the refusal: kept
         }},
        {"a gain", "Device1_Process1_Bayer_White_BlueCoefficient",
         [](handlers::Port& p) {
             // The Bayer blue coefficient write is refused; the check expects the scaling factor
             // back at 1.0.
             return std::get<SetDouble>(handlers::ScalingFactorBlue.set)(p, 2.0, false);
         },
         [](const PortRecord& r) { EXPECT_EQ(r.scalingFactorBlue, 1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EngineApplet a;
        ASSERT_EQ(a.status(), 0);
        auto p = a.port(1);
        // Every set of this design name now returns -7 from the simulated runtime.
        sim::forceResult(c.refused, sim::Direction::Set, -7);
        Status status = 0;
        // With throwOnError false the refusal must come back as the returned Status, not as an
        // exception.
        EXPECT_NO_THROW(status = c.set(p));
        EXPECT_EQ(status, -7);
        // Port 1's record, matching the Process1 design names above.
        c.check(a->record(1));
    }
    SetUp();
    EngineApplet a;
    auto p = a.port(0);
    // The configuration save fails with -5. The setter must return that code and leave
    // debugSaveConfig empty, so a failed save stores no path.
    sim::setResult("Fg_saveConfig", -5);
    Status status = 0;
    EXPECT_NO_THROW(status = std::get<SetText>(handlers::DebugSaveConfig.set)(p, "x.grc", false));
    EXPECT_EQ(status, -5);
    EXPECT_EQ(a->record(0).debugSaveConfig, "");
}

// A configuration load stores the processing values unchecked; the curve
// must still give entries inside the table's range from any of them.
TEST_F(LutEngineTest, AnyLoadedProcessingValuesGiveEntriesInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double gain;
        double gamma;
        double offset;
        std::int32_t invert;
        std::uint32_t first;  // entries 0 and 16383
        std::uint32_t last;
    };
    // Fields are gain, gamma, offset, invert, then the expected entries 0 and 16383. For example,
    // NaN gain gives 0 at both ends, NaN gamma still reaches 16383 at the end, and invert 5
    // behaves like 0.
    const Case cases[] = {
        {nan, 1, 0, 0, 0, 0},          {1, nan, 0, 0, 0, 16383},  // 1 to any power is 1
        {1, 1, nan, 1, 16383, 16383},  {1e300, 1, 1, 0, 16383, 16383},
        {1, 1e-300, 0.5, 0, 0, 16383}, {inf, 1, 0, 0, 0, 16383},  // 0 x infinity
        {-inf, 1, 0, 0, 0, 0},         {1, 1, 0, 5, 0, 16383},    // invert only for 1
        {1, -0.0, 0, 0, 16383, 16383}, {1e-300, -1e-300, 0, 0, 16383, 16383},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gain) + " " + std::to_string(c.gamma) + " " +
                     std::to_string(c.offset) + " " + std::to_string(c.invert));
        SetUp();
        EngineApplet a;
        // The values go straight into port 0's record, bypassing the setters, the way a
        // configuration load leaves them.
        auto& r = a->record(0);
        r.processingGain = c.gain;
        r.processingGamma = c.gamma;
        r.processingOffset = c.offset;
        r.processingInvert = c.invert;
        // Setting the type to 3 on port 0 fills the red table from the record's values; it must
        // succeed whatever they are.
        ASSERT_EQ(a.set(handlers::LutType, 0, 3, false), 0);
        EXPECT_EQ(r.lutValueRed.front(), c.first);
        EXPECT_EQ(r.lutValueRed.back(), c.last);
        // No entry may exceed 16383, the largest 14-bit value, even for infinities and NaN.
        EXPECT_LE(*std::max_element(r.lutValueRed.begin(), r.lutValueRed.end()), 16383u);
    }
}

}  // namespace
}  // namespace qvex::test
