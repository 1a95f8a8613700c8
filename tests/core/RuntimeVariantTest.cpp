// Start-up and forwarding against runtimes that lack functions. CTest runs
// this program once per runtime variant, each in a process of its own whose
// library path puts that variant's libgrablib5.so first, and picks the suite
// of that variant. Every test first makes sure it really runs on that
// variant, so that a lost library path cannot pass unnoticed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "AppletHarness.h"
#include "hapsvc/HapControl.h"

namespace qvex::test {
namespace {

// CTest names the variant it put on the library path in QVEX_EXPECTED_VARIANT.
class RuntimeVariant : public AppletTest {
protected:
    // The base SetUp runs first, then two fatal checks: the run must come through CTest with
    // QVEX_EXPECTED_VARIANT set, and sim::variant() must name that same variant. A fatal failure
    // in SetUp keeps the test body from running, so a wrong library path fails every test instead
    // of passing one by luck.
    void SetUp() override {
        AppletTest::SetUp();
        const char* expected = std::getenv("QVEX_EXPECTED_VARIANT");
        ASSERT_NE(expected, nullptr) << "run through CTest, once per runtime variant";
        ASSERT_EQ(std::string(sim::variant()), expected)
            << "the runtime on the library path is not the variant this run is for";
    }

    // Tests here raise this logger to level 5 or 6, and all suites share one process. Putting the
    // level back to kDefaultLevel keeps a raised level from leaking into the next test.
    void TearDown() override { sim::logrelay::setLevel(kLogger, sim::logrelay::kDefaultLevel); }

    static constexpr const char* kLogger = "qvex.wrapper.Tarvik";
    // Every test in these suites starts the applet named "Tarvik" through this reference, unless a
    // test picks its own library.
    const AppletLibrary& tarvik = AppletLibrary::named("Tarvik");

    // A refused start-up: null, the code, no runtime handle and no image left open.
    void expectRefusedStartUp(std::int32_t code) {
        // The status cell starts at 0, so a nonzero value can only come from Std_entry. The last
        // three checks require that no runtime handle is left live, no image stays open and no
        // release was stray, even though start-up stopped partway.
        std::int32_t status = 0;
        EXPECT_EQ(tarvik->Std_entry(0, &status, 0), nullptr);
        EXPECT_EQ(status, code);
        EXPECT_EQ(sim::liveHandles(), 0);
        EXPECT_EQ(sim::hap::openImages(), 0);
        EXPECT_EQ(sim::hap::strayReleases(), 0);
    }
};

// One suite per variant; tests/core/CMakeLists.txt pairs them.
using WithoutSlaveAwareCreation = RuntimeVariant;  // noslaveaware
using WithoutHandleCreation = RuntimeVariant;      // nocreate
using WithoutLastErrorNumber = RuntimeVariant;     // nolasterror
using WithoutForwardedFunctions = RuntimeVariant;  // noforward
using WithoutDesignAccess = RuntimeVariant;        // nodesignaccess
using WithoutParameterInfo = RuntimeVariant;       // noparameterinfo

// The slave-aware creator is missing in this variant, so creation falls back to Fg_InitHandle with
// only two arguments. For board 2 and flags 0x41, the recorded arguments are exactly {2, image
// handle}, so the flags are dropped.
TEST_F(WithoutSlaveAwareCreation, HandleComesFromFgInitHandleWithoutTheFlags) {
    StartedApplet applet(tarvik, 2, 0x41);
    ASSERT_NE(applet.object(), nullptr);
    EXPECT_EQ(applet.status(), 0);
    EXPECT_TRUE(callsOf("Fg_InitHandleSlaveAware").empty());
    const auto created = callsOf("Fg_InitHandle");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].name, "Tarvik.hap");
    const auto loads = sim::hap::loads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(created[0].args,
              (std::vector<std::int64_t>{2, reinterpret_cast<std::intptr_t>(loads[0].result)}));
    EXPECT_EQ(sim::liveHandles(), 1);
}

// Handle creation is made to fail with -2040. The runtime can still report that number, so it
// becomes the status unchanged, and the single image is released once. The level-5 log line names
// Fg_InitHandle, the function that was actually called.
TEST_F(WithoutSlaveAwareCreation, FailedCreationNamesFgInitHandleInItsLogLine) {
    sim::logrelay::setLevel(kLogger, 5);
    sim::failHandleCreation(true, -2040);
    expectRefusedStartUp(-2040);
    EXPECT_EQ(sim::hap::releases(), 1);
    EXPECT_EQ(logTexts(kLogger, 5),
              std::vector<std::string>{"error calling 'Fg_InitHandle' (hapName = 'Tarvik.hap')"});
}

// Neither creation function resolves, yet the image was already loaded once; it is released
// exactly once before start-up reports FG_ERROR_RUNTIME_UNAVAILABLE.
TEST_F(WithoutHandleCreation, StartUpIsRefusedAndTheImageReleasedOnce) {
    sim::logrelay::setLevel(kLogger, 6);
    expectRefusedStartUp(FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(sim::hap::loads().size(), 1u);
    EXPECT_EQ(sim::hap::releases(), 1);
    EXPECT_EQ(logTexts(kLogger, 6),
              std::vector<std::string>{
                  "cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'"});
    // Besides the filtered text, the full message list must hold this one entry with its thread
    // prefix, so nothing else was logged at any level.
    const auto messages = sim::logrelay::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              withThreadPrefix(
                  "cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'"));
}

// Creation fails with -2040, but this variant cannot ask the runtime for its last error number, so
// the status falls back to FG_ERROR_HAP_NOT_OPENED. The slave-aware creator does exist here, and
// the log line names it.
TEST_F(WithoutLastErrorNumber, FailedCreationGivesMinus100) {
    sim::logrelay::setLevel(kLogger, 5);
    sim::failHandleCreation(true, -2040);
    expectRefusedStartUp(FG_ERROR_HAP_NOT_OPENED);
    EXPECT_EQ(sim::hap::releases(), 1);
    EXPECT_EQ(logTexts(kLogger, 5),
              std::vector<std::string>{
                  "error calling 'Fg_InitHandleSlaveAware' (hapName = 'Tarvik.hap')"});
}

// The simulated Fg_getStatusEx returns -5 with -77 alongside. The export passes -5 through, but
// without the runtime's last-error function the applet records FG_ERROR_NOT_AVAILABLE as its last
// error.
TEST_F(WithoutLastErrorNumber, NegativeForwardedResultLeavesMinus12AsLastError) {
    StartedApplet applet(tarvik);
    ASSERT_NE(applet.object(), nullptr);
    sim::setResult("Fg_getStatusEx", -5, -77);
    EXPECT_EQ(applet->Fg_getStatusEx(applet.handle(), 1, 2, 3, 4), -5);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(applet.handle()), FG_ERROR_NOT_AVAILABLE);
    // A result of 0 or more still clears it.
    EXPECT_EQ(applet->Fg_AcquireEx(applet.handle(), 1, 2, 3, 4), 0);
    // A forwarded result of 0 resets the recorded last error to 0, which shows the error is kept
    // per call and does not stick.
    EXPECT_EQ(applet->Fg_getLastErrorNumber(applet.handle()), 0);
}

// In this variant none of these six runtime functions resolve. Each export must answer
// FG_ERROR_NOT_AVAILABLE, store it as the last error, and leave the simulation journal empty, so
// nothing reached the runtime.
TEST_F(WithoutForwardedFunctions, ForwardingExportsGiveMinus12WithoutCallingAnything) {
    StartedApplet applet(tarvik);
    ASSERT_NE(applet.object(), nullptr);
    auto* h = applet.handle();
    const struct {
        const char* name;
        std::function<std::int32_t()> call;
    } exports[] = {
        {"Fg_getAppletId", [&] { return applet->Fg_getAppletId(h, 1); }},
        {"Fg_getStatusEx", [&] { return applet->Fg_getStatusEx(h, 1, 2, 3, 4); }},
        {"Fg_AcquireEx", [&] { return applet->Fg_AcquireEx(h, 1, 2, 3, 4); }},
        {"Fg_stopAcquireEx", [&] { return applet->Fg_stopAcquireEx(h, 1, 2, 3); }},
        {"Fg_getLastPicNumberEx", [&] { return applet->Fg_getLastPicNumberEx(h, 1, 2); }},
        {"Fg_getLastPicNumberBlockingEx",
         [&] { return applet->Fg_getLastPicNumberBlockingEx(h, 1, 2, 3, 4); }},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        // Leave a different last error first, so that -12 is this export's.
        std::int32_t value = 0;
        // Parameter id 999 with type code 2 is refused with FG_ERROR_INVALID_ARGUMENT. That plants
        // a different last error before each export, and clearing the journal afterwards means
        // only the export's own calls would show up.
        ASSERT_EQ(applet->Fg_getParameterWithType(h, 999, &value, 0, 2), FG_ERROR_INVALID_ARGUMENT);
        sim::clearJournal();
        EXPECT_EQ(e.call(), FG_ERROR_NOT_AVAILABLE);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_NOT_AVAILABLE);
        EXPECT_TRUE(sim::journal().empty());
    }
}

// A second applet, Fennic, shows that teardown does not depend on the forwarded functions.
// Fg_FreeGrabber answers 0, nulls the caller's pointer and releases the one image exactly once.
TEST_F(WithoutForwardedFunctions, FreeGrabberStillDestroysTheAppletAndAnswers0) {
    const auto& library = AppletLibrary::named("Fennic");
    std::int32_t status = -1;
    QvexApplet* object = library->Std_entry(0, &status, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(library->Fg_FreeGrabber(&object), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(sim::hap::openImages(), 0);
    EXPECT_EQ(sim::hap::releases(), 1);
}

// Fg_getParameterIdByName is missing, and start-up stops while binding functions. That is why
// there are zero image loads and an empty journal, not a release afterwards.
TEST_F(WithoutDesignAccess, StartUpIsRefusedNamingTheMissingFunction) {
    sim::logrelay::setLevel(kLogger, 6);
    expectRefusedStartUp(FG_ERROR_RUNTIME_UNAVAILABLE);
    // Refused while binding, before the image is opened.
    EXPECT_TRUE(sim::hap::loads().empty());
    EXPECT_TRUE(sim::journal().empty());
    EXPECT_EQ(logTexts(kLogger, 6),
              std::vector<std::string>{"cannot resolve function 'Fg_getParameterIdByName'"});
}

// With QVEX_ENABLE_DQDXA set and no parameter-info function in the runtime, the applet still
// starts with status 0 and reports 161 parameters. Info for indices 0 and 1 is null, and the
// runtime's Fg_getParameterInfo is never called.
TEST_F(WithoutParameterInfo, StartsWithoutTheRuntimesTreeAndOffersNoDesignParameters) {
    ScopedEnvironment dqdxa("QVEX_ENABLE_DQDXA", "yes");
    StartedApplet applet(tarvik);
    ASSERT_NE(applet.object(), nullptr);
    EXPECT_EQ(applet.status(), 0);
    EXPECT_EQ(applet->Fg_getNrOfParameter(applet.handle()), 161);
    EXPECT_EQ(applet->Fg_getParameterInfo(applet.handle(), 0), nullptr);
    EXPECT_EQ(applet->Fg_getParameterInfo(applet.handle(), 1), nullptr);
    EXPECT_TRUE(callsOf("Fg_getParameterInfo").empty());
}

}  // namespace
}  // namespace qvex::test
