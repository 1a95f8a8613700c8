// findInstallDir from a program whose own path names no installation, so only
// the environment can give the folder. Its own program: the answer is cached
// for the life of the process.

#include <gtest/gtest.h>

#include "TestSystem.h"
#include "platform/DynamicLibrary.h"
#include "platform/InstallDir.h"

namespace {

using qvex::templates::platform::findInstallDir;
using qvex::templates::platform::installDirFromModulePath;
using qvex::templates::platform::modulePathOf;
using qvex::test::system::setEnvironment;

const int anchor = 0;

TEST(InstallDirFromEnvironment, FailedSearchIsTriedAgainAndAFoundFolderIsKept) {
    if (installDirFromModulePath(modulePathOf(&anchor))) {
        GTEST_SKIP() << "the path of this program names an installation folder";
    }
    setEnvironment("QVEXDIR5_32", nullptr);
    setEnvironment("QVEXDIR5", nullptr);
    EXPECT_EQ(findInstallDir(), nullptr);

    setEnvironment("QVEXDIR5", R"(C:\opt\qvex\\)");
    const char* found = findInstallDir();
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, R"(C:\opt\qvex)");

    setEnvironment("QVEXDIR5_32", R"(C:\elsewhere)");
    EXPECT_EQ(findInstallDir(), found);
    EXPECT_STREQ(found, R"(C:\opt\qvex)");
}

}  // namespace
