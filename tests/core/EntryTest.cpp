// The set and get entry with its id ranges, string release, the handle
// checks of the exports and the forwarded runtime functions.
#include <gtest/gtest.h>

#include <cstring>

#include "AppletHarness.h"
#include "qvex_hw/HwControl.h"

namespace qvex::test {
namespace {

// Exercises how Fg_setParameterWithType, Fg_getParameterWithType and
// Fg_freeParameterStringWithType route an id, and checks the handle tests of every export and the
// functions that pass straight to the runtime. An id above kDesignBase goes to the runtime with
// the base subtracted. An id in the range kRegisterBase + 1 through kDesignBase reaches the board
// register with that number less kRegisterBase, and only while QVEX_ENABLE_DRA is on. Other ids go
// to the SDK handlers. Results are checked through the runtime call journal (sim::journal,
// callsOf) and the register journal (sim::hw::journal), and tests that need registers write
// kRegisterImage into a TempDir before starting the applet.
constexpr std::int32_t kRegisterBase = QVEX_REGISTER_ID_BASE;
constexpr std::int32_t kDesignBase = QVEX_DESIGN_ID_BASE;

// An image with registers of chosen widths, opened from the working folder.
const char* const kRegisterImage =
    "QVEXHAP 1\n"
    "applet Tarvik\n"
    "param Device1_Process0_Buffer_0_XLength int32 64\n"
    "param Device1_Process0_BoardStatus_FpgaDNA int64 77\n"
    "register Narrow 1 16 1\n"
    "register Wide 2 48 1\n"
    "register Edge 1000000 32 1\n";

class EntryTest : public AppletTest {
protected:
    const AppletLibrary& tarvik = AppletLibrary::named("Tarvik");
};

TEST_F(EntryTest, NullValueIsRefusedBeforeAnythingIsCalled) {
    StartedApplet applet(tarvik);
    sim::clearJournal();
    // Both calls pass a null value pointer. The empty journal afterwards shows the refusal comes
    // before any runtime call.
    EXPECT_EQ(applet->Fg_setParameterWithType(applet.handle(), kDesignBase + 1, nullptr, 0, 2),
              FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), 600, nullptr, 0, 2),
              FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(applet.handle()), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(sim::journal().empty());
}

TEST_F(EntryTest, DesignIdsGoToTheRuntimeLessTheBase) {
    StartedApplet applet(tarvik);
    const std::int32_t designId = sim::designId("Device1_Process0_Buffer_0_XLength");
    ASSERT_GT(designId, 0);
    sim::clearJournal();
    const std::int32_t width = 512;
    // The 1 in the port argument reaches the runtime as its dma argument, which the journal check
    // below confirms along with the id less the base and type code 2.
    EXPECT_EQ(applet->Fg_setParameterWithType(applet.handle(), kDesignBase + designId, &width, 1, 2), 0);
    EXPECT_EQ(std::get<std::int32_t>(*sim::value("Device1_Process0_Buffer_0_XLength")), 512);
    std::int32_t read = 0;
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), kDesignBase + designId, &read, 1, 2), 0);
    EXPECT_EQ(read, 512);
    const auto sets = callsOf("Fg_setParameterWithType");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].id, designId);
    EXPECT_EQ(sets[0].dma, 1u);
    EXPECT_EQ(sets[0].typeCode, 2);

    // The runtime's refusal is the answer and the last error.
    sim::forceResult("Device1_Process0_Buffer_0_XLength", sim::Direction::Set, -77);
    // The -77 forced above comes back both as the return value and as the last error, so a runtime
    // refusal is passed on unchanged.
    EXPECT_EQ(applet->Fg_setParameterWithType(applet.handle(), kDesignBase + designId, &width, 0, 2), -77);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(applet.handle()), -77);
    // 2000001 is design id 1, whatever the design holds there.
    sim::clearJournal();
    applet->Fg_setParameterWithType(applet.handle(), kDesignBase + 1, &width, 0, 2);
    ASSERT_EQ(callsOf("Fg_setParameterWithType").size(), 1u);
    EXPECT_EQ(callsOf("Fg_setParameterWithType")[0].id, 1);
}

TEST_F(EntryTest, RegisterRangeDependsOnTheSwitchAndItsBoundaries) {
    struct Case {
        const char* dra;
        std::int32_t id;
        bool reachesRegister;
        std::uint32_t registerId;
    };
    // Register number is id minus kRegisterBase: kRegisterBase + 1 gives 1, and kDesignBase gives
    // 1000000, the top of the range.
    const Case cases[] = {
        {"1", kRegisterBase, false, 0},           // 1000000 is never a register
        {"1", kRegisterBase + 1, true, 1},
        {"1", kDesignBase, true, 1000000},        // last id of the register range
        {nullptr, kRegisterBase + 1, false, 0},   // switch off: SDK handlers refuse it
        {"no", kDesignBase, false, 0},
    };
    TempDir folder(true);
    folder.write("Tarvik.hap", kRegisterImage);
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.dra ? c.dra : "(unset)"));
        // SetUp runs again for each case so the register journal read below holds only that case's
        // access.
        SetUp();
        // A null value here leaves the variable unset, which the case table uses for the
        // switch-off case.
        ScopedEnvironment dra("QVEX_ENABLE_DRA", c.dra);
        StartedApplet applet(tarvik);
        ASSERT_NE(applet.object(), nullptr);
        const std::int32_t value = 9;
        const auto status = applet->Fg_setParameterWithType(applet.handle(), c.id, &value, 0, 2);
        const auto writes = sim::hw::journal();
        if (c.reachesRegister) {
            EXPECT_EQ(status, 0);
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].registerId, c.registerId);
            EXPECT_EQ(writes[0].value, 9u);
        } else {
            EXPECT_EQ(status, FG_ERROR_INVALID_ARGUMENT);
            EXPECT_TRUE(writes.empty());
        }
    }
}

TEST_F(EntryTest, RegisterValueSizeFollowsTheTypeCodeAndTheWidth) {
    TempDir folder(true);
    folder.write("Tarvik.hap", kRegisterImage);
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    ScopedEnvironment dra("QVEX_ENABLE_DRA", "TRUE");
    // The 4 here matches the first argument given to sim::hw::setRegister and
    // sim::hw::registerValue below.
    StartedApplet applet(tarvik, 4);
    ASSERT_NE(applet.object(), nullptr);
    auto* h = applet.handle();

    // A 16-bit register read through an 8-byte value: the high word is 0.
    sim::hw::setRegister(4, 1, 0xAAAA0000BBBBull);
    std::uint64_t wide = ~0ull;
    EXPECT_EQ(applet->Fg_getParameterWithType(h, kRegisterBase + 1, &wide, 0, 4), 0);
    // The 16-bit register keeps only the low 16 bits of 0xAAAA0000BBBB, which is 0xBBBB, and type
    // code 4 clears the rest of the 8-byte value.
    EXPECT_EQ(wide, 0xBBBBu);
    // With type code 2 only 4 bytes are written.
    std::uint32_t words[2] = {~0u, 0x12345678u};
    EXPECT_EQ(applet->Fg_getParameterWithType(h, kRegisterBase + 1, words, 0, 2), 0);
    EXPECT_EQ(words[0], 0xBBBBu);
    // The second word keeping 0x12345678 shows that type code 2 writes only the first 4 bytes.
    EXPECT_EQ(words[1], 0x12345678u);

    // A 48-bit register: 8 bytes both ways; a 4-byte type cannot carry it.
    const std::uint64_t big = 0x0000123456789ABCull;
    // 0x123456789ABC fits in 48 bits, so type code 3 carries it intact to the register and back.
    EXPECT_EQ(applet->Fg_setParameterWithType(h, kRegisterBase + 2, &big, 0, 3), 0);
    EXPECT_EQ(sim::hw::registerValue(4, 2), big);
    std::uint64_t back = 0;
    EXPECT_EQ(applet->Fg_getParameterWithType(h, kRegisterBase + 2, &back, 0, 3), 0);
    EXPECT_EQ(back, big);
    std::uint32_t narrow = 5;
    const auto before = sim::hw::journal().size();
    EXPECT_EQ(applet->Fg_setParameterWithType(h, kRegisterBase + 2, &narrow, 0, 2),
              FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(applet->Fg_getParameterWithType(h, kRegisterBase + 2, &narrow, 0, 1),
              FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(applet->Fg_setParameterWithType(h, kRegisterBase + 1, &big, 0, 5),
              FG_ERROR_INVALID_ARGUMENT);
    // An unchanged journal size shows the three width mismatches were refused before any register
    // access.
    EXPECT_EQ(sim::hw::journal().size(), before);
    EXPECT_EQ(narrow, 5u);

    // An 8-byte write to a narrow register sends a zero high word.
    EXPECT_EQ(applet->Fg_setParameterWithType(h, kRegisterBase + 1, &big, 0, 4), 0);
    // The 16-bit register receives only the low 32 bits of big, 0x56789ABC.
    EXPECT_EQ(sim::hw::journal().back().value, 0x56789ABCull);

    // The board's refusal is the answer; a failed read leaves the value alone.
    sim::hw::forceResult("read", -3);
    std::uint64_t untouched = 42;
    EXPECT_EQ(applet->Fg_getParameterWithType(h, kRegisterBase + 2, &untouched, 0, 4), -3);
    // 42 becomes 0 even though the read fails, because type code 4 clears the value before the
    // register is read.
    EXPECT_EQ(untouched, 0u);  // cleared by the export for type code 4, then untouched
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), -3);
}

TEST_F(EntryTest, RegisterAccessSwitchSpellings) {
    struct Case {
        const char* value;
        bool on;
    };
    // "TRUE" and "On" pass as well as "yes" and "1", so the spelling is matched without regard to
    // case. Surrounding spaces, "y", "2", an empty value and "off" all leave register access off.
    const Case cases[] = {{"TRUE", true}, {"On", true},  {"yes", true}, {"1", true},
                          {" yes", false}, {"yes ", false}, {"y", false}, {"2", false},
                          {"", false},     {"off", false}};
    TempDir folder(true);
    folder.write("Tarvik.hap", kRegisterImage);
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        SetUp();
        ScopedEnvironment dra("QVEX_ENABLE_DRA", c.value);
        StartedApplet applet(tarvik);
        std::uint32_t value = 0;
        applet->Fg_getParameterWithType(applet.handle(), kRegisterBase + 1, &value, 0, 2);
        // A single get is made, so an access count of 1 means the switch is on and 0 means it is
        // off.
        EXPECT_EQ(sim::hw::journal().size(), c.on ? 1u : 0u);
    }
}

TEST_F(EntryTest, UnknownSdkIdAndPortAreRefusedWithTheirLogLine) {
    // Level 4 is the level whose texts logTexts reads below.
    sim::logrelay::setLevel("qvex.wrapper.Quobel", 4);
    StartedApplet applet(AppletLibrary::named("Quobel"));
    std::int32_t value = 1;
    EXPECT_EQ(applet->Fg_setParameterWithType(applet.handle(), 999, &value, 0, 2),
              FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), 998, &value, 0, 2),
              FG_ERROR_INVALID_ARGUMENT);
    // Port 1 does not exist on a one-camera applet.
    EXPECT_EQ(applet->Fg_setParameterWithType(applet.handle(), 999, &value, 1, 2),
              FG_ERROR_INVALID_ARGUMENT);
    const auto texts = logTexts("qvex.wrapper.Quobel", 4);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "trying to set unknown SDK parameter '999' on process 0!",
                         "trying to get unknown SDK parameter '998' on process 0!"}));
    const auto messages = sim::logrelay::messages();
    ASSERT_FALSE(messages.empty());
    // The relay's copy of the message carries the thread prefix that the plain text lacks.
    EXPECT_EQ(messages.back().text,
              withThreadPrefix("trying to get unknown SDK parameter '998' on process 0!"));
}

TEST_F(EntryTest, SixtyFourBitGetsClearTheWholeValueFirst) {
    StartedApplet applet(tarvik);
    for (const std::int32_t type : {3, 4}) {
        std::uint64_t value = ~0ull;
        // 1000000 is never a register, so the get is refused, yet type codes 3 and 4 have already
        // set all 8 bytes to 0.
        EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), 1000000, &value, 0, type),
                  FG_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(value, 0u);
    }
    std::uint64_t value = ~0ull;
    applet->Fg_getParameterWithType(applet.handle(), 1000000, &value, 0, 2);
    // Type code 2 does not clear first, so the refused get leaves all bits set.
    EXPECT_EQ(value, ~0ull);
}

TEST_F(EntryTest, StringReleaseRoutes) {
    StartedApplet applet(tarvik);
    auto* h = applet.handle();
    char text[] = "x";
    applet->Fg_getLastErrorNumber(h);
    // Any type code but 22 is refused without touching the last error.
    std::int32_t value = 0;
    // This unknown id sets the last error to FG_ERROR_INVALID_ARGUMENT, the value the check after
    // the wrong-type free expects to find unchanged.
    applet->Fg_setParameterWithType(h, 999, &value, 0, 2);
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, 3050, text, 0, 6), FG_ERROR_WRONG_STRING_TYPE);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
    // An address that was never handed out.
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, 24010, text, 0, 22), FG_ERROR_INVALID_ARGUMENT);
    // A port that does not exist.
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, 24010, text, 7, 22), FG_ERROR_INVALID_ARGUMENT);

    // The runtime's own ids and design ids go to the runtime with their text.
    const std::int32_t designId = sim::designId("Device1_Process0_Buffer_0_XLength");
    sim::presetValue("Device1_Process0_Buffer_0_XLength", std::int32_t{3});
    sim::clearJournal();
    // The journal is cleared only after the earlier refusals, so exactly these two frees are
    // counted. The runtime refuses both because the text was never handed out by it.
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, 3050, text, 0, 22), FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, kDesignBase + designId, text, 1, 22),
              FG_ERROR_INVALID_ARGUMENT);
    const auto frees = callsOf("Fg_freeParameterStringWithType");
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_EQ(frees[0].id, 3050);
    EXPECT_EQ(frees[1].id, designId);
    // Port 1 of the second free reaches the runtime as its dma argument.
    EXPECT_EQ(frees[1].dma, 1u);
}

TEST_F(EntryTest, DesignTextHandedOutByTheRuntimeIsReleasedByTheRuntime) {
    TempDir folder(true);
    folder.write("Tarvik.hap",
                 "QVEXHAP 1\napplet Tarvik\nparam Device1_Process0_AppletProperties_AppletUid string uid-1\n");
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "1");
    StartedApplet applet(tarvik);
    ASSERT_NE(applet.object(), nullptr);
    const std::int32_t id = kDesignBase + sim::designId("Device1_Process0_AppletProperties_AppletUid");
    char* text = nullptr;
    // Type code 22 hands back a pointer to text owned by the runtime, which must be given back
    // through Fg_freeParameterStringWithType.
    ASSERT_EQ(applet->Fg_getParameterWithType(applet.handle(), id, &text, 0, 22), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "uid-1");
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(applet.handle(), id, text, 0, 22), 0);
    // The second release of the same pointer is refused, so each handed-out text can be freed only
    // once.
    EXPECT_EQ(applet->Fg_freeParameterStringWithType(applet.handle(), id, text, 0, 22),
              FG_ERROR_INVALID_ARGUMENT);
}

TEST_F(EntryTest, NullHandlesAreRefusedByEveryExport) {
    const auto& e = tarvik.exports();
    QvexApplet* empty = nullptr;
    // Both a null handle pointer and a pointer to a null object are tried. Exports that return
    // pointers answer nullptr, Fg_getEventMask answers 0, and all others answer
    // FG_ERROR_INVALID_HANDLE.
    for (QvexApplet** h : {static_cast<QvexApplet**>(nullptr), &empty}) {
        std::int32_t v = 0;
        EXPECT_EQ(e.Fg_setParameterWithType(h, 600, &v, 0, 2), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getParameterWithType(h, 600, &v, 0, 2), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_freeParameterStringWithType(h, 600, &v, 0, 22), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getNrOfParameter(h), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getParameterName(h, 0), nullptr);
        EXPECT_EQ(e.Fg_getParameterId(h, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getParameterIdByName(h, "FG_WIDTH"), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getParameterInfo(h, 0), nullptr);
        std::size_t size = 0;
        EXPECT_EQ(e.Fg_getParameterInfoXML(h, 0, nullptr, &size), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_saveConfig(h, "a.grc"), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_loadConfig(h, "a.grc"), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getAppletId(h, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getStatusEx(h, 0, 0, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_AcquireEx(h, 0, 0, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_stopAcquireEx(h, 0, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getLastPicNumberEx(h, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getLastPicNumberBlockingEx(h, 0, 0, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_FreeGrabber(h), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getLastErrorNumber(h), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_AllocShading(h, 0, 0), nullptr);
        EXPECT_EQ(e.Fg_FreeShading(h, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_SetSubValueLine(h, 0, 0, 0, 1.0f), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_SetMultValueLine(h, 0, 0, 0, 1.0f), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_SetFixedPatternNoiseLine(h, 0, 0, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_GetMaxLine(h, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_GetAccess(h, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_FreeAccess(h, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Shad_WriteActLine(h, 0, 0), FG_ERROR_INVALID_HANDLE);
        EXPECT_EQ(e.Fg_getEventMask(h, "FG_OVERFLOW_CAM0"), 0u);
        EXPECT_EQ(e.Fg_getEventName(h, 1), nullptr);
    }
}

TEST_F(EntryTest, FreeGrabberFreesTheRuntimeHandleClearsTheVariableAndRefusesASecondCall) {
    StartedApplet applet(tarvik);
    QvexApplet* object = applet.object();
    QvexApplet* copy = object;
    sim::setResult("Fg_FreeGrabber", 3);
    // The runtime's result 3 is returned as it stands, and the caller's variable is set to null.
    EXPECT_EQ(applet->Fg_FreeGrabber(&object), 3);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(applet->Fg_FreeGrabber(&object), FG_ERROR_INVALID_HANDLE);
    // Only one runtime call is logged, so the second Fg_FreeGrabber was refused on the null
    // variable and never reached the runtime.
    EXPECT_EQ(callsOf("Fg_FreeGrabber").size(), 1u);
    (void)copy;
    // The harness must not free it again.
    *applet.handle() = nullptr;
}

TEST_F(EntryTest, ShadingIsInert) {
    StartedApplet applet(tarvik);
    auto* h = applet.handle();
    EXPECT_EQ(applet->Fg_AllocShading(h, 1, 2), nullptr);
    // A null shading object comes with last error -1, not FG_ERROR_NOT_SUPPORTED.
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), -1);
    EXPECT_EQ(applet->Fg_FreeShading(h, 0), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_SetSubValueLine(h, 0, 0, 0, 1.0f), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_SetMultValueLine(h, 0, 0, 0, 1.0f), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_SetFixedPatternNoiseLine(h, 0, 0, 0, 0), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_GetMaxLine(h, 0), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_GetAccess(h, 0), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_FreeAccess(h, 0), FG_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(applet->Shad_WriteActLine(h, 0, 0), FG_ERROR_NOT_SUPPORTED);
    // The last error follows the shading calls, so it reads FG_ERROR_NOT_SUPPORTED after them.
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_NOT_SUPPORTED);
}

TEST_F(EntryTest, ForwardedFunctionsPassArgumentsAndTakeTheRuntimesErrorNumber) {
    StartedApplet applet(tarvik);
    auto* h = applet.handle();
    sim::clearJournal();
    EXPECT_EQ(applet->Fg_AcquireEx(h, 1, 2, 3, 4), 0);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), 0);
    const auto acquire = callsOf("Fg_AcquireEx");
    ASSERT_EQ(acquire.size(), 1u);
    EXPECT_EQ(acquire[0].args, (std::vector<std::int64_t>{1, 2, 3, 4}));

    // With two values, the first (-5) is what the call returns and the second (-77) becomes the
    // last error.
    sim::setResult("Fg_getStatusEx", -5, -77);
    EXPECT_EQ(applet->Fg_getStatusEx(h, 9, 8, 7, 6), -5);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), -77);
    sim::setResult("Fg_getLastPicNumberEx", 12);
    EXPECT_EQ(applet->Fg_getLastPicNumberEx(h, 0, 1), 12);
    // With only a result given, the last error after the call is 0.
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), 0);
    EXPECT_EQ(applet->Fg_stopAcquireEx(h, 1, 2, 3), 0);
    EXPECT_EQ(applet->Fg_getLastPicNumberBlockingEx(h, 1, 2, 3, 4), 0);
    EXPECT_EQ(applet->Fg_getAppletId(h, 5), 0);
    EXPECT_EQ(callsOf("Fg_getAppletId")[0].args, (std::vector<std::int64_t>{5}));
}

TEST_F(EntryTest, StartUpNeverCallsTheRuntimeFunctionsItOnlyResolves) {
    StartedApplet applet(tarvik);
    // Start-up may resolve these runtime functions, but none of them may appear among the calls it
    // made.
    for (const auto& c : sim::journal()) {
        EXPECT_NE(c.function, "Fg_setParameter");
        EXPECT_NE(c.function, "Fg_getParameter");
        EXPECT_NE(c.function, "Fg_loadConfig");
        EXPECT_NE(c.function, "Fg_AllocShading");
    }
}

}  // namespace
}  // namespace qvex::test
