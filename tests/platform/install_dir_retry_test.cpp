// findInstallDir from a program whose own path names no installation, so only
// the environment can give the folder. Its own program: the answer is cached
// for the life of the process.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/DynamicLibrary.h"
#include "platform/InstallDir.h"

namespace {

using qvex::templates::platform::findInstallDir;
using qvex::templates::platform::installDirFromModulePath;
using qvex::templates::platform::modulePathOf;

const int anchor = 0;

TEST(InstallDirFromEnvironment, FailedSearchIsTriedAgainAndAFoundFolderIsKept) {
    if (installDirFromModulePath(modulePathOf(&anchor))) {
        GTEST_SKIP() << "the path of this program names an installation folder";
    }
    unsetenv("QVEXDIR5_32");
    unsetenv("QVEXDIR5");
    EXPECT_EQ(findInstallDir(), nullptr);

    setenv("QVEXDIR5", "/opt/qvex//", 1);
    const char* found = findInstallDir();
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "/opt/qvex");

    setenv("QVEXDIR5_32", "/elsewhere", 1);
    EXPECT_EQ(findInstallDir(), found);
    EXPECT_STREQ(found, "/opt/qvex");
}

}  // namespace
