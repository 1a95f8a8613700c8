// Library loading of the Windows form: LoadLibrary by path, the system's text
// for a failed load, the dispatcher from <install>\bin, the module of an
// address and pinning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "TestSystem.h"
#include "platform/DynamicLibrary.h"
#include "platform/LogDispatcherAbi.h"

namespace {

namespace fs = std::filesystem;
using qvex::templates::platform::DynamicLibrary;
using qvex::templates::platform::loadDispatcherLibrary;
using qvex::templates::platform::modulePathOf;
using qvex::templates::platform::pinModuleOf;
using qvex::test::TempDir;
using qvex::test::system::isLoaded;

// Same flow as on POSIX. In addition, a good load leaves lastErrorCode at 0, and after unload the
// system no longer lists the relay.
TEST(DynamicLibrary, LoadsLooksUpAndUnloads) {
    DynamicLibrary library(QVEX_TEST_RELAY_PATH, true, true);
    ASSERT_TRUE(library.isLoaded()) << library.lastError();
    EXPECT_EQ(library.lastError(), "");
    EXPECT_EQ(library.lastErrorCode(), 0u);
    EXPECT_NE(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL), nullptr);
    EXPECT_EQ(library.symbol("no_such_symbol"), nullptr);
    EXPECT_EQ(library.unload(), 0);
    EXPECT_FALSE(library.isLoaded());
    // Checked through the test system rather than the wrapper's flag, so the module itself has
    // left the process.
    EXPECT_FALSE(isLoaded(QVEX_TEST_RELAY_PATH));
    EXPECT_EQ(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL), nullptr);
}

// Unlike on POSIX, a failed load keeps the system's numeric code, and its message keeps the
// system's trailing line break.
TEST(DynamicLibrary, FailedLoadKeepsTheSystemsCodeAndMessageWithItsLineEnd) {
    const TempDir folder;
    const std::string path = folder.path("missing.dll");
    DynamicLibrary library(path, true, false);
    EXPECT_FALSE(library.isLoaded());
    // unload on a wrapper that never loaded still reports 0.
    EXPECT_EQ(library.unload(), 0);  // never loaded
    library.load();
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.lastErrorCode(), 126u);  // the module was not found
    // Requiring more than two characters makes sure the line end is checked on a real message and
    // not on a bare line break.
    ASSERT_GT(library.lastError().size(), 2u);
    EXPECT_EQ(library.lastError().back(), '\n') << library.lastError();
}

TEST(LoadDispatcherLibrary, LoadsFromTheBinFolderOfTheInstallation) {
    const std::string installDir = fs::canonical(QVEX_TEST_BINARY_DIR).string();
    auto library = loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY, installDir.c_str());
    ASSERT_NE(library, nullptr);
    // The Windows file name has no lib prefix, and the path uses backslashes.
    EXPECT_EQ(library->path(), installDir + R"(\bin\shared-log-relay.dll)");
    EXPECT_TRUE(library->isLoaded());

    // Without a folder it asks findInstallDir, which finds <build> from this program.
    auto found = loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY);
    ASSERT_NE(found, nullptr);
    // Compared as filesystem paths, so a different separator spelling does not count as a
    // mismatch.
    EXPECT_EQ(fs::path(found->path()), fs::path(library->path()));
}

TEST(LoadDispatcherLibrary, GivesNullWhenMissingOrThePathDoesNotFit) {
    const TempDir empty;
    EXPECT_EQ(loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY, empty.path("").c_str()), nullptr);
    // "C:\" plus 1000 characters does not fit once bin and the file name are added, so the result
    // is null.
    const std::string longFolder = R"(C:\)" + std::string(1000, 'x');
    EXPECT_EQ(loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY, longFolder.c_str()), nullptr);
}

TEST(ModulePath, NamesTheLibraryThatHoldsAnAddress) {
    DynamicLibrary library(QVEX_TEST_RELAY_PATH, true, true);
    ASSERT_TRUE(library.isLoaded());
    EXPECT_EQ(fs::path(modulePathOf(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL))),
              fs::canonical(QVEX_TEST_RELAY_PATH));
    // A null address maps to an empty string here as well.
    EXPECT_EQ(modulePathOf(nullptr), "");
}

// pinModuleOf takes an address inside the module. After pinning, unload still reports 0, but the
// system keeps the relay loaded.
TEST(PinModule, APinnedLibraryOutlivesItsUnload) {
    DynamicLibrary library(QVEX_TEST_RELAY_PATH, true, true);
    ASSERT_TRUE(library.isLoaded());
    pinModuleOf(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL));
    EXPECT_EQ(library.unload(), 0);
    EXPECT_TRUE(isLoaded(QVEX_TEST_RELAY_PATH));
}

}  // namespace
