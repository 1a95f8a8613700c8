// The design-parameter id table and the accessors that use it, on an applet
// object built in this process: the program carries the engine and the
// generated description of Harlox (a line applet, whose list holds every type
// code of design traffic), and the board gets an image of the test's own with
// a few of the list's parameters, in another order than the list, so that no
// design id equals what a list position would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "EngineApplet.h"
#include "RegistryTest.h"

namespace qvex::test {
namespace {

using applet::DesignKey;

// Logger of the Harlox wrapper. The first test raises it to level 4 so the resolver's lines are
// recorded, and TearDown puts it back.
constexpr const char* kLogger = "qvex.wrapper.Harlox";

// The nine parameters span three processes. XLength sits on both Process0 and Process1, so the
// port picks which one is reached. The trigger parameters sit on Process2. LUTcontent is a
// 16-entry int32 array of zeros, and the accessor test overwrites slots 3 to 6. Buffer_0_XOffset
// and Buffer_0_YOffset are absent, and the refusal cases depend on that.
constexpr char kImage[] =
    "QVEXHAP 1\n"
    "applet Harlox\n"
    "param Device1_Process2_Trigger_Inputs_Debounce8_Prescale_Period int32 0\n"
    "param Device1_Process0_LookupTable_R_LUTcontent int32array 16 0\n"
    "param Device1_Process0_AppletProperties_AppletUid string uid-7\n"
    "param Device1_Process2_Trigger_Analyzer_Difference_Status int64 -3\n"
    "param Device1_Process0_BoardStatus_FpgaDNA int64 1234605616436508552\n"
    "param Device1_Process0_WhiteBalance_White_RedCoefficient double 1\n"
    "param Device1_Process0_Buffer_0_YMirror int32 0\n"
    "param Device1_Process1_Buffer_0_XLength int32 0\n"
    "param Device1_Process0_Buffer_0_XLength int32 0\n";

// The applet started in this process with the test's image.
struct StartedEngine : EngineApplet {
    StartedEngine() : EngineApplet(kImage, Image::Only) {}
};

class DesignAccessTest : public AppletTest {
protected:
    // The first test sets this logger to level 4; without the reset here, that level would outlive
    // it and change what later tests log.
    void TearDown() override { sim::logrelay::setLevel(kLogger, sim::logrelay::kDefaultLevel); }
};

TEST_F(DesignAccessTest, ResolverKeepsEveryRuntimeAnswerInListOrder) {
    // Raised before the engine is built, because the resolver's lines are written while the engine
    // starts.
    sim::logrelay::setLevel(kLogger, 4);
    StartedEngine engine;
    ASSERT_EQ(engine.status(), 0);
    const auto& list = engine->description().designParameters;
    // Harlox's list holds 210 design parameters, of which the image offers 9.
    ASSERT_EQ(list.size(), 210u);
    const auto lookUps = callsOf("Fg_getParameterIdByName");
    // Each list entry must be looked up by name at least once. The loop then checks that the first
    // list.size() look-ups follow list order, one per index.
    ASSERT_GE(lookUps.size(), list.size());
    std::vector<std::int32_t> expectedIds;
    std::vector<std::string> expectedLines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string name = list[i].name;
        EXPECT_EQ(lookUps[i].name, name) << i;
        const std::int32_t id = sim::designId(name);
        expectedIds.push_back(id);
        // An id below 1 is an unresolved name. Each one expects exactly one level-four line, in
        // list order.
        if (id < 1) {
            expectedLines.push_back("cannot retrieve Qdx id for Qdx parameter: '" + name + "'");
        }
    }
    // Unknown names keep the runtime's answer, not 0.
    EXPECT_EQ(engine->design().ids(), expectedIds);
    // 210 list entries minus the 9 names the image offers leaves 201 unknown answers.
    EXPECT_EQ(std::count(expectedIds.begin(), expectedIds.end(), sim::kUnknownParameter), 201);
    EXPECT_EQ(levelFourLines("Harlox", "cannot retrieve Qdx id"), expectedLines);
}

// Through the runtime's tree every value but the array becomes a DQDXA_
// parameter whose id is its design id plus 2000000.
TEST_F(DesignAccessTest, DesignAccessIdsAreTheDesignIdsPlusTheirBase) {
    // Set before the engine is constructed, and it stays set for the whole test.
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "1");
    StartedEngine engine;
    ASSERT_EQ(engine.status(), 0);
    std::map<std::string, std::int32_t> expected;
    for (const auto& entry : engine->description().designParameters) {
        const std::string name = entry.name;
        if (entry.typeCode != FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS && sim::designId(name) > 0) {
            expected["DQDXA_" + name] = QVEX_DESIGN_ID_BASE + sim::designId(name);
        }
    }
    // Of the 9 resolved parameters, LUTcontent carries the field-access type code and is skipped,
    // which leaves 8.
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(engine->registry().designAccessIds, expected);
    // ParameterSetTest gives Harlox 165 fixed SDK parameters, at indices 0 to 164. Index 165 is
    // one past them, and it must name the DQDXA_ entry that sorts first in the map.
    EXPECT_STREQ(engine->getParameterName(165), expected.begin()->first.c_str());
}

TEST_F(DesignAccessTest, AccessorsPassTheStoredIdThePortAndTheTypeCode) {
    StartedEngine engine;
    ASSERT_EQ(engine.status(), 0);
    std::int32_t width = 640;
    std::int32_t mirror = 1;
    double red = 0.75;
    // dna and difference start at 0, so the checks after the loop show that the reads filled them.
    std::uint64_t dna = 0;
    std::int64_t difference = 0;
    char uid[32] = {};
    // Works together with runRecord. The element puts 5 at LUT slot 3, and the record writes run's
    // three values from slot 4. Slots 3 to 6 should then read 5, 7, 8, 9, which the end of the
    // test checks.
    IndexedIntValue element{5, 3};
    std::int32_t run[3] = {7, 8, 9};
    FieldAccessRecord runRecord{2, 4, 3, run};
    std::int32_t prescale = 12;
    // Each case is one accessor call plus what the runtime must receive: the export called, the
    // parameter name (whose design id the call must carry), the port as dma, and the type code.
    const struct {
        const char* what;
        std::function<void()> access;
        const char* function;
        const char* name;
        std::uint32_t dma;
        // width and mirror are both std::int32_t but expect codes 2 and 1. So the code sent is not
        // picked from the C++ type of the value alone.
        std::int32_t typeCode;
    } cases[] = {
        {"32-bit write on port 1",
         [&] { engine->design().write(DesignKey::Buffer0XLength, 1, &width); },
         "Fg_setParameterWithType", "Device1_Process1_Buffer_0_XLength", 1, 2},
        {"signed 32-bit write",
         [&] { engine->design().write(DesignKey::Buffer0YMirror, 0, &mirror); },
         "Fg_setParameterWithType", "Device1_Process0_Buffer_0_YMirror", 0, 1},
        {"double write",
         [&] { engine->design().write(DesignKey::WhiteBalanceWhiteRedCoefficient, 0, &red); },
         "Fg_setParameterWithType", "Device1_Process0_WhiteBalance_White_RedCoefficient", 0, 5},
        {"unsigned 64-bit read",
         [&] { engine->design().read(DesignKey::BoardStatusFpgaDNA, 0, &dna); },
         "Fg_getParameterWithType", "Device1_Process0_BoardStatus_FpgaDNA", 0, 4},
        {"signed 64-bit read on port 1",
         [&] { engine->design().read(DesignKey::TriggerAnalyzerDifferenceStatus, 1, &difference); },
         "Fg_getParameterWithType", "Device1_Process2_Trigger_Analyzer_Difference_Status", 1, 3},
        {"text read", [&] { engine->design().read(DesignKey::AppletPropertiesAppletUid, 0, uid); },
         "Fg_getParameterWithType", "Device1_Process0_AppletProperties_AppletUid", 0, 6},
        {"one lookup-table element",
         [&] {
             // Passes 4098 and true explicitly. The record write below passes no code and is
             // expected to send 4096.
             engine->design().write(DesignKey::LookupTableRLUTcontent, 0, &element, 4098, true);
         },
         "Fg_setParameterWithType", "Device1_Process0_LookupTable_R_LUTcontent", 0, 4098},
        {"a run of lookup-table elements",
         [&] { engine->design().write(DesignKey::LookupTableRLUTcontent, 0, &runRecord); },
         "Fg_setParameterWithType", "Device1_Process0_LookupTable_R_LUTcontent", 0, 4096},
        {"shared trigger parameter from port 0",
         [&] {
             // Both ports reach the single Process2 parameter. The name and id stay the same, and
             // only the dma follows the port given.
             engine->design().write(DesignKey::TriggerInputsDebounce8PrescalePeriod, 0, &prescale);
         },
         "Fg_setParameterWithType", "Device1_Process2_Trigger_Inputs_Debounce8_Prescale_Period", 0,
         2},
        {"shared trigger parameter from port 1",
         [&] {
             engine->design().write(DesignKey::TriggerInputsDebounce8PrescalePeriod, 1, &prescale);
         },
         "Fg_setParameterWithType", "Device1_Process2_Trigger_Inputs_Debounce8_Prescale_Period", 1,
         2},
    };
    // The journal is cleared for every case, so exactly one runtime call can be tied to each
    // access.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::clearJournal();
        // std::nullopt means the access threw nothing.
        EXPECT_EQ(thrownBy(c.access), std::nullopt);
        const auto calls = sim::journal();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].function, c.function);
        EXPECT_EQ(calls[0].id, sim::designId(c.name));
        EXPECT_EQ(calls[0].name, c.name);
        EXPECT_EQ(calls[0].dma, c.dma);
        EXPECT_EQ(calls[0].typeCode, c.typeCode);
        EXPECT_EQ(calls[0].result, 0);
    }
    // After the loop, the simulated board holds what was written; the port-1 width went to
    // Process1's XLength.
    EXPECT_EQ(std::get<std::int32_t>(*sim::value("Device1_Process1_Buffer_0_XLength")), 640);
    EXPECT_EQ(std::get<std::int32_t>(*sim::value("Device1_Process0_Buffer_0_YMirror")), 1);
    EXPECT_EQ(std::get<double>(*sim::value("Device1_Process0_WhiteBalance_White_RedCoefficient")),
              0.75);
    // The reads brought back the image's FpgaDNA, Difference_Status and AppletUid values.
    EXPECT_EQ(dna, 0x1122334455667788u);
    EXPECT_EQ(difference, -3);
    EXPECT_STREQ(uid, "uid-7");
    // LUTcontent holds 16 entries, so slots 3 to 6 are in range.
    const auto lut = std::get<std::vector<std::int32_t>>(
        *sim::value("Device1_Process0_LookupTable_R_LUTcontent"));
    EXPECT_EQ(std::vector<std::int32_t>(lut.begin() + 3, lut.begin() + 7),
              (std::vector<std::int32_t>{5, 7, 8, 9}));
}

TEST_F(DesignAccessTest, RefusedAccessesThrowTheirCodeOnlyWhenAskedTo) {
    StartedEngine engine;
    ASSERT_EQ(engine.status(), 0);
    std::int32_t value = 3;
    // A distinctive value that the refused read must leave untouched; it is checked after the
    // loop.
    std::uint64_t sentinel = 0xABCDu;
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> access;
        std::optional<std::int32_t> thrown;
        // 0 runtime calls means the accessor refused before reaching the runtime. 1 means the
        // runtime answered, and its code is what gets thrown unless the call was made quietly.
        std::size_t runtimeCalls;
    } cases[] = {
        {"null value", [] {},
         [&] { engine->design().write(DesignKey::Buffer0XLength, 0, nullptr); },
         FG_ERROR_INVALID_ARGUMENT, 0},
        {"null value, quietly", [] {},
         [&] { engine->design().read(DesignKey::BoardStatusFpgaDNA, 0, nullptr, false); },
         std::nullopt, 0},
        {"write the runtime refuses",
         [] { sim::forceResult("Device1_Process0_Buffer_0_XLength", sim::Direction::Set, -77); },
         [&] { engine->design().write(DesignKey::Buffer0XLength, 0, &value); }, -77, 1},
        {"write the runtime refuses, quietly",
         [] { sim::forceResult("Device1_Process0_Buffer_0_XLength", sim::Direction::Set, -77); },
         [&] {
             // false asks for no throw even though the runtime still refuses. The default type
             // code is passed explicitly only to reach that argument.
             engine->design().write(DesignKey::Buffer0XLength, 0, &value, kListTypeCode, false);
         },
         std::nullopt, 1},
        {"read the runtime refuses",
         [] { sim::forceResult("Device1_Process0_BoardStatus_FpgaDNA", sim::Direction::Get, -78); },
         [&] { engine->design().read(DesignKey::BoardStatusFpgaDNA, 0, &sentinel); }, -78, 1},
        {"type code the runtime refuses", [] {},
         [&] { engine->design().write(DesignKey::Buffer0XLength, 0, &value, 5, true); },
         sim::kTypeMismatch, 1},
        // The stored answer goes to the runtime as it is.
        {"unresolved design parameter", [] {},
         [&] { engine->design().write(DesignKey::Buffer0XOffset, 0, &value); },
         sim::kUnknownParameter, 1},
        {"design parameter the applet lacks", [] {},
         [&] { engine->design().write(DesignKey::Buffer0YOffset, 0, &value); },
         FG_ERROR_INVALID_ARGUMENT, 0},
        {"port beyond the applet's", [] {},
         [&] { engine->design().write(DesignKey::Buffer0XLength, 2, &value); },
         FG_ERROR_INVALID_ARGUMENT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset simulator, so the journal count checked below belongs to
        // this case alone.
        sim::reset();
        c.prepare();
        // A marker. The check after the access shows that neither success nor refusal overwrites
        // it.
        engine->setLastError(123);
        EXPECT_EQ(thrownBy(c.access), c.thrown);
        EXPECT_EQ(sim::journal().size(), c.runtimeCalls);
        // Accessors never touch the applet's last error.
        EXPECT_EQ(engine->getLastErrorCell().get(), 123);
    }
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(sentinel, 0xABCDu);
    // Runs once, immediately: it repeats the unresolved write after the loop and returns the
    // journal entries it produced.
    const auto unresolved = [&] {
        sim::clearJournal();
        thrownBy([&] { engine->design().write(DesignKey::Buffer0XOffset, 0, &value); });
        return callsOf("Fg_setParameterWithType");
    }();
    ASSERT_EQ(unresolved.size(), 1u);
    // The runtime received kUnknownParameter itself as the id, not a replacement value.
    EXPECT_EQ(unresolved[0].id, sim::kUnknownParameter);
}

}  // namespace
}  // namespace qvex::test
