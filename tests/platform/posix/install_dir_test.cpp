/*
 * Checks how the POSIX build finds the installation folder. installDirFromModulePath walks an
 * absolute module path from its innermost folder outward. It returns the parent of the first
 * folder named as a marker, such as bin, lib, lib64, dll or Hardware Applets, matched
 * case-insensitively. installDirFromEnvironment takes the first of QVEXDIR5_32 and QVEXDIR5 that
 * is set. findInstallDir finds the folder from this program's own path and hands back the same
 * pointer on later calls.
 */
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

// An empty installDir means the marker sits directly under the root. nullopt means no folder
// qualifies.
struct WalkCase {
    std::string modulePath;
    std::optional<std::string> installDir;
};

class InstallDirWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(InstallDirWalk, GivesTheParentOfTheInnermostMarkerFolder) {
    EXPECT_EQ(installDirFromModulePath(GetParam().modulePath), GetParam().installDir);
}

// "/bin" gives "" because the root's slash is dropped. "binary" fails since only whole folder
// names match. The file name itself is never taken as a marker. Relative paths fail. "/X/bin/" is
// 7 characters, so 1016 more make 1023, which is accepted, and 1024 is not.
INSTANTIATE_TEST_SUITE_P(
    Paths, InstallDirWalk,
    testing::Values(
        WalkCase{"/X/bin/Tarvik.so", "/X"}, WalkCase{"/X/Hardware Applets/sub/Tarvik.so", "/X"},
        WalkCase{"/lib/bin/Tarvik.so", "/lib"},  // innermost wins
        WalkCase{"/X/BIN/Tarvik.so", "/X"}, WalkCase{"/X/lib64/a/b/Tarvik.so", "/X"},
        WalkCase{"/X//dll//Tarvik.so", "/X"}, WalkCase{"/bin/Tarvik.so", ""},  // the root folder
        WalkCase{"/X/Y/Tarvik.so", std::nullopt}, WalkCase{"/X/binary/Tarvik.so", std::nullopt},
        WalkCase{"/X/Y/bin", std::nullopt},  // the file name is not a folder
        WalkCase{"/Tarvik.so", std::nullopt}, WalkCase{"X/bin/Tarvik.so", std::nullopt},
        WalkCase{"/X/bin/" + std::string(1016, 'a'), "/X"},  // 1023 characters
        WalkCase{"/X/bin/" + std::string(1017, 'a'), std::nullopt}));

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
    // Both variables are unset after every case so no value leaks into the next one.
    void TearDown() override {
        put("QVEXDIR5_32", nullptr);
        put("QVEXDIR5", nullptr);
    }
};

// A null value unsets the variable, so each case controls both of them.
TEST_P(InstallDirEnvironment, TakesTheFirstSetVariableWhenItIsAnAbsolutePath) {
    put("QVEXDIR5_32", GetParam().preferred);
    put("QVEXDIR5", GetParam().fallback);
    EXPECT_EQ(installDirFromEnvironment(), GetParam().installDir);
}

// One slash plus 1023 characters makes 1024, which is too long to be accepted.
const std::string kTooLong = "/" + std::string(1023, 'a');

// Trailing slashes are stripped ("/e/sw//" gives "/e/sw"). QVEXDIR5_32 wins whenever it is set,
// even when empty or relative, and then the result is nullopt rather than QVEXDIR5. "/" reduces to
// "".
INSTANTIATE_TEST_SUITE_P(Variables, InstallDirEnvironment,
                         testing::Values(EnvironmentCase{nullptr, "/e/sw//", "/e/sw"},
                                         EnvironmentCase{"/a", "/b", "/a"},
                                         EnvironmentCase{nullptr, nullptr, std::nullopt},
                                         EnvironmentCase{"relative", "/b", std::nullopt},
                                         EnvironmentCase{"", "/b", std::nullopt},
                                         EnvironmentCase{nullptr, "relative", std::nullopt},
                                         EnvironmentCase{nullptr, "/", ""},
                                         EnvironmentCase{nullptr, kTooLong.c_str(), std::nullopt}));

TEST(InstallDir, FoundFromThisProgramsOwnPathAndCached) {
    // This program lives in <build>/bin.
    const char* found = findInstallDir();
    ASSERT_NE(found, nullptr);
    // Compared as paths with the canonical build folder that this program lives below.
    EXPECT_EQ(std::filesystem::path(found), std::filesystem::canonical(QVEX_TEST_BINARY_DIR));
    // The same pointer comes back, so the first answer is cached.
    EXPECT_EQ(findInstallDir(), found);
}

}  // namespace
