/*
 * Exercises the POSIX DynamicLibrary wrapper, loadDispatcherLibrary and modulePathOf against the
 * relay library built with the tests. A DynamicLibrary hands out symbols only while it is loaded,
 * and it keeps the loader's message after a failed load. loadDispatcherLibrary builds
 * <install>/bin/libshared-log-relay.so from a folder it is given, or from the folder
 * findInstallDir finds. It gives null when that file is absent or the path does not fit.
 * modulePathOf maps an address back to the canonical path of the library that holds it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "platform/DynamicLibrary.h"
#include "platform/LogDispatcherAbi.h"

namespace {

using qvex::templates::platform::DynamicLibrary;
using qvex::templates::platform::loadDispatcherLibrary;
using qvex::templates::platform::modulePathOf;
using qvex::test::TempDir;

TEST(DynamicLibrary, LoadsLooksUpAndUnloads) {
    DynamicLibrary library(QVEX_TEST_RELAY_PATH, true, true);
    ASSERT_TRUE(library.isLoaded()) << library.lastError();
    EXPECT_EQ(library.lastError(), "");
    EXPECT_NE(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL), nullptr);
    EXPECT_EQ(library.symbol("no_such_symbol"), nullptr);
    // unload reports 0. After it, symbol gives null even for a name that resolved before.
    EXPECT_EQ(library.unload(), 0);
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL), nullptr);
}

TEST(DynamicLibrary, FailedLoadKeepsTheLoadersMessage) {
    const TempDir folder;
    const std::string path = folder.path("libmissing.so");
    DynamicLibrary library(path, true, false);
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.unload(), 0);  // never loaded
    library.load();
    EXPECT_FALSE(library.isLoaded());
    // The loader's message names the path it failed on.
    EXPECT_NE(library.lastError().find(path), std::string::npos) << library.lastError();
    EXPECT_EQ(library.lastErrorCode(), 0u);  // the loader gives no code
}

TEST(LoadDispatcherLibrary, LoadsFromTheBinFolderOfTheInstallation) {
    const std::string installDir = std::filesystem::canonical(QVEX_TEST_BINARY_DIR).string();
    // Given an explicit folder, the result is that folder plus /bin/ and the platform's library
    // file name.
    auto library = loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY, installDir.c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->path(), installDir + "/bin/libshared-log-relay.so");
    EXPECT_TRUE(library->isLoaded());

    // Without a folder it asks findInstallDir, which finds <build> from this program.
    auto found = loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path(), library->path());
}

TEST(LoadDispatcherLibrary, GivesNullWhenMissingOrThePathDoesNotFit) {
    const TempDir empty;
    // An empty folder has no bin library in it, so the result is null.
    EXPECT_EQ(loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY, empty.path("").c_str()), nullptr);
    // A 1001-character folder plus /bin/ and the file name does not fit, so the result is null.
    const std::string longFolder = "/" + std::string(1000, 'x');
    EXPECT_EQ(loadDispatcherLibrary(QVEX_LOG_DISPATCHER_LIBRARY, longFolder.c_str()), nullptr);
}

TEST(ModulePath, NamesTheLibraryThatHoldsAnAddress) {
    DynamicLibrary library(QVEX_TEST_RELAY_PATH, true, true);
    ASSERT_TRUE(library.isLoaded());
    EXPECT_EQ(modulePathOf(library.symbol(QVEX_LOG_DISPATCHER_SYMBOL)),
              std::filesystem::canonical(QVEX_TEST_RELAY_PATH).string());
    // A null address maps to an empty string.
    EXPECT_EQ(modulePathOf(nullptr), "");
}

}  // namespace
