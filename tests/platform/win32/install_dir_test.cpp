// The install-directory finder of the Windows form: backslash paths from a
// drive or a server, the environment through the process's own variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestSystem.h"
#include "platform/InstallDir.h"

namespace {

using qvex::templates::platform::findInstallDir;
using qvex::templates::platform::installDirFromEnvironment;
using qvex::templates::platform::installDirFromModulePath;

// An expected result of "D:" means the marker sits right under the drive. nullopt means no folder
// qualifies.
struct WalkCase {
    std::string modulePath;
    std::optional<std::string> installDir;
};

class InstallDirWalk : public testing::TestWithParam<WalkCase> {};

// Same marker rules as POSIX, applied to backslash paths that start at a drive or at
// \\server\share.
TEST_P(InstallDirWalk, GivesTheParentOfTheInnermostMarkerFolder) {
    EXPECT_EQ(installDirFromModulePath(GetParam().modulePath), GetParam().installDir);
}

// "D:\bin" gives "D:" with its backslash dropped. In a UNC path the server and share form the
// root, so bin as a server name is no marker. Forward slashes, "\X" and plain relative paths are
// rejected. "D:\X\bin\" is 9 characters, so 1014 more make 1023, which is accepted, and 1015 make
// 1024, which is not.
INSTANTIATE_TEST_SUITE_P(
    Paths, InstallDirWalk,
    testing::Values(
        WalkCase{R"(D:\X\bin\Tarvik.dll)", R"(D:\X)"},
        WalkCase{R"(D:\X\Hardware Applets\sub\Tarvik.dll)", R"(D:\X)"},
        WalkCase{R"(D:\lib\bin\Tarvik.dll)", R"(D:\lib)"},  // innermost wins
        WalkCase{R"(D:\X\BIN\Tarvik.dll)", R"(D:\X)"}, WalkCase{R"(D:\bin\Tarvik.dll)", "D:"},
        WalkCase{R"(D:\X\\dll\\Tarvik.dll)", R"(D:\X)"},
        WalkCase{R"(\\server\share\lib64\a\Tarvik.dll)", R"(\\server\share)"},
        WalkCase{R"(\\bin\share\Tarvik.dll)", std::nullopt},  // a server is no folder
        WalkCase{R"(D:\X\Y\Tarvik.dll)", std::nullopt},
        WalkCase{R"(D:\X\binary\Tarvik.dll)", std::nullopt},
        WalkCase{R"(D:\X\Y\bin)", std::nullopt},  // the file name is not a folder
        WalkCase{R"(D:\Tarvik.dll)", std::nullopt},
        WalkCase{R"(X\bin\Tarvik.dll)", std::nullopt},   // relative
        WalkCase{R"(\X\bin\Tarvik.dll)", std::nullopt},  // relative to the current drive
        WalkCase{"D:/X/bin/Tarvik.dll", std::nullopt},   // the system writes backslashes
        WalkCase{R"(D:\X\bin\)" + std::string(1014, 'a'), R"(D:\X)"},  // 1023 characters
        WalkCase{R"(D:\X\bin\)" + std::string(1015, 'a'), std::nullopt}));

struct EnvironmentCase {
    const char* preferred;  // QVEXDIR5_32, null when unset
    const char* fallback;   // QVEXDIR5, null when unset
    std::optional<std::string> installDir;
};

class InstallDirEnvironment : public testing::TestWithParam<EnvironmentCase> {
protected:
    static void put(const char* name, const char* value) {
        qvex::test::system::setEnvironment(name, value);
    }
    // Both variables are unset after every case so later cases and findInstallDir see no leftover
    // value.
    void TearDown() override {
        put("QVEXDIR5_32", nullptr);
        put("QVEXDIR5", nullptr);
    }
};

// A null value unsets the variable for this case.
TEST_P(InstallDirEnvironment, TakesTheFirstSetVariableWhenItIsAnAbsolutePath) {
    put("QVEXDIR5_32", GetParam().preferred);
    put("QVEXDIR5", GetParam().fallback);
    EXPECT_EQ(installDirFromEnvironment(), GetParam().installDir);
}

// "E:\" is 3 characters, so this is 1024 long and is rejected.
const std::string kTooLong = R"(E:\)" + std::string(1021, 'a');

// Unlike the module walk, the environment accepts forward slashes ("E:/sw" stays as given) and UNC
// shares. Trailing backslashes are stripped, and "E:\" becomes "E:". "\sw" and "E:sw" have no
// drive root and are rejected. A set but relative or empty QVEXDIR5_32 gives nullopt without
// trying QVEXDIR5.
INSTANTIATE_TEST_SUITE_P(Variables, InstallDirEnvironment,
                         testing::Values(EnvironmentCase{nullptr, R"(E:\sw\\)", R"(E:\sw)"},
                                         EnvironmentCase{R"(C:\a)", R"(C:\b)", R"(C:\a)"},
                                         EnvironmentCase{nullptr, nullptr, std::nullopt},
                                         EnvironmentCase{"relative", R"(C:\b)", std::nullopt},
                                         EnvironmentCase{"", R"(C:\b)", std::nullopt},
                                         EnvironmentCase{nullptr, R"(\sw)", std::nullopt},
                                         EnvironmentCase{nullptr, "E:sw", std::nullopt},
                                         EnvironmentCase{nullptr, R"(E:\)", "E:"},
                                         EnvironmentCase{nullptr, "E:/sw", "E:/sw"},
                                         EnvironmentCase{nullptr, R"(\\server\share\)",
                                                         R"(\\server\share)"},
                                         EnvironmentCase{nullptr, kTooLong.c_str(), std::nullopt}));

TEST(InstallDir, FoundFromThisProgramsOwnPathAndCached) {
    // This program lives in <build>\bin.
    const char* found = findInstallDir();
    ASSERT_NE(found, nullptr);
    // Compared as paths with the canonical build folder, which holds this program's bin folder.
    EXPECT_EQ(std::filesystem::path(found), std::filesystem::canonical(QVEX_TEST_BINARY_DIR));
    // The same pointer comes back, so the answer is cached.
    EXPECT_EQ(findInstallDir(), found);
}

}  // namespace
