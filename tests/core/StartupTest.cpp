// Start-up of an applet on the simulated board, as the SDK runtime drives it.
#include <gtest/gtest.h>

#include "AppletHarness.h"
#include "hapsvc/HapControl.h"

namespace qvex::test {
namespace {

class StartupTest : public AppletTest {};

// Every applet is started on board 3 and must hold exactly one live handle and one open image.
// Fg_FreeGrabber then nulls the pointer and brings both counts back to 0 with no stray release.
TEST_F(StartupTest, EveryAppletStartsOnTheBoardAndFreesItsResources) {
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        const auto& library = AppletLibrary::named(name);
        std::int32_t status = -1;
        QvexApplet* object = library->Std_entry(3, &status, 0);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(sim::liveHandles(), 1);
        EXPECT_EQ(sim::hap::openImages(), 1);
        EXPECT_EQ(library->Fg_FreeGrabber(&object), 0);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(sim::liveHandles(), 0);
        EXPECT_EQ(sim::hap::openImages(), 0);
        EXPECT_EQ(sim::hap::strayReleases(), 0);
    }
}

// The embedded image is loaded from memory in mode 1 with a positive number. The slave-aware
// creator receives exactly three arguments in order: board 2, that load's handle and the flags
// 0x41.
TEST_F(StartupTest, OpensTheEmbeddedImageAndCreatesTheHandleWithTheFlags) {
    const auto& library = AppletLibrary::named("Quobel");
    StartedApplet applet(library, 2, 0x41);
    ASSERT_NE(applet.object(), nullptr);
    const auto loads = sim::hap::loads();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].source, "memory");
    EXPECT_EQ(loads[0].mode, 1);
    EXPECT_GT(loads[0].number, 0);
    const auto created = callsOf("Fg_InitHandleSlaveAware");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].name, "Quobel.hap");
    ASSERT_EQ(created[0].args.size(), 3u);
    EXPECT_EQ(created[0].args[0], 2);
    EXPECT_EQ(created[0].args[1], reinterpret_cast<std::intptr_t>(loads[0].result));
    EXPECT_EQ(created[0].args[2], 0x41);
}

// A null status pointer is accepted: start-up succeeds and there is simply no cell to write.
TEST_F(StartupTest, NullStatusCellStartsNormally) {
    const auto& library = AppletLibrary::named("Tarvik");
    QvexApplet* object = library->Std_entry(0, nullptr, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(library->Fg_FreeGrabber(&object), 0);
}

// With the force variable present and no Tarvik.hap written yet, start-up fails with
// FG_ERROR_HAP_NOT_OPENED and leaves no handle. That failed attempt still counts as a load, which
// is why the file-based load is at index 1.
TEST_F(StartupTest, ForcedExternalImageIsReadFromTheWorkingFolderEvenWhenEmpty) {
    const auto& library = AppletLibrary::named("Tarvik");
    TempDir folder(true);
    ScopedEnvironment force("__QVEX_FORCE_EXTERNAL_HAP", "");
    {
        std::int32_t status = 0;
        EXPECT_EQ(library->Std_entry(0, &status, 0), nullptr);
        EXPECT_EQ(status, FG_ERROR_HAP_NOT_OPENED);
        EXPECT_EQ(sim::liveHandles(), 0);
    }
    folder.write("Tarvik.hap", "QVEXHAP 1\napplet Tarvik\nparam Device1_Process0_X int32 7\n");
    StartedApplet applet(library);
    ASSERT_NE(applet.object(), nullptr);
    const auto loads = sim::hap::loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].source, "Tarvik.hap");
    EXPECT_EQ(loads[1].number, 1878);
    EXPECT_EQ(loads[1].mode, 1);
}

// Only negative runtime error numbers are passed through as the status. A failed load, or a failed
// creation whose runtime error is 0 or positive such as 5, ends in FG_ERROR_HAP_NOT_OPENED, while
// -2040 comes back as -2040.
TEST_F(StartupTest, FailuresDestroyTheHalfBuiltAppletAndReleaseTheImageOnce) {
    const auto& library = AppletLibrary::named("Tarvik");
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    struct Case {
        const char* what;
        bool failLoad;
        bool failCreation;
        std::int32_t runtimeError;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"image not opened", true, false, 0, FG_ERROR_HAP_NOT_OPENED},
        {"handle not created", false, true, -2040, -2040},
        {"handle not created, runtime reports no error", false, true, 0,
         FG_ERROR_HAP_NOT_OPENED},
        {"handle not created, runtime reports a positive number", false, true, 5,
         FG_ERROR_HAP_NOT_OPENED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is called again for each case so every case starts from a reset simulation. The
        // level is set after it so that it stays in force whatever SetUp resets.
        SetUp();
        sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
        sim::hap::failLoads(c.failLoad);
        sim::failHandleCreation(c.failCreation, c.runtimeError);
        std::int32_t status = 0;
        EXPECT_EQ(library->Std_entry(0, &status, 0), nullptr);
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(sim::liveHandles(), 0);
        EXPECT_EQ(sim::hap::openImages(), 0);
        EXPECT_EQ(sim::hap::strayReleases(), 0);
        // Only creation failures are checked for the level-5 line, and it names the slave-aware
        // function whatever error number the runtime reported.
        if (c.failCreation) {
            EXPECT_EQ(logTexts("qvex.wrapper.Tarvik", 5),
                      std::vector<std::string>{
                          "error calling 'Fg_InitHandleSlaveAware' (hapName = 'Tarvik.hap')"});
        }
    }
}

// Both applets stay started together, the first on board 1 and the second on board 0. The Info
// query with 4144 still answers 1, so a zero board does not overwrite the recorded board, while
// the query with 4160 follows the second image.
TEST_F(StartupTest, StartUpRecordKeepsTheLastNonzeroBoardAndTheLastImage) {
    const auto& library = AppletLibrary::named("Selmor");
    StartedApplet first(library, 1);
    StartedApplet second(library, 0);
    ASSERT_NE(second.object(), nullptr);
    std::int32_t board = -1;
    std::int32_t image = -1;
    EXPECT_EQ(library->Info(4144, 0, 0, &board, nullptr), 0);
    EXPECT_EQ(library->Info(4160, 0, 0, &image, nullptr), 0);
    EXPECT_EQ(board, 1);
    const auto loads = sim::hap::loads();
    ASSERT_EQ(loads.size(), 2u);
    // The image handle is compared after truncation to 32 bits, since Info fills an int32 cell.
    EXPECT_EQ(image, static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(loads[1].result)));
    EXPECT_EQ(library->Info(2176, 0, 0, nullptr, nullptr), 1878);
}

}  // namespace
}  // namespace qvex::test
