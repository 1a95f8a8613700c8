#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Environment.h"

namespace {

using qvex::templates::platform::environmentValue;
using qvex::templates::platform::isYesValue;

TEST(YesValue, OnlyTheFourWordsInAnyCaseAndNothingAround) {
    for (const char* yes : {"yes", "YES", "True", "on", "oN", "1"}) {
        EXPECT_TRUE(isYesValue(yes)) << yes;
    }
    for (const char* no : {"", "no", "0", "off", " yes", "yes ", "1 ", "yess", "y", "tru", "10"}) {
        EXPECT_FALSE(isYesValue(no)) << "'" << no << "'";
    }
}

TEST(EnvironmentValue, TellsUnsetFromEmpty) {
    constexpr const char* kName = "QVEX_PLATFORM_TEST_VARIABLE";
    unsetenv(kName);
    EXPECT_EQ(environmentValue(kName), std::nullopt);
    setenv(kName, "", 1);
    EXPECT_EQ(environmentValue(kName), std::optional<std::string>(""));
    setenv(kName, "On", 1);
    EXPECT_EQ(environmentValue(kName), std::optional<std::string>("On"));
    unsetenv(kName);
}

}  // namespace
