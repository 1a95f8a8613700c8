/*
 * Tests the two environment helpers: isYesValue accepts only the exact words, in any letter case,
 * and environmentValue tells an unset variable (nullopt) from a set but empty one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSystem.h"
#include "platform/Environment.h"

namespace {

using qvex::templates::platform::environmentValue;
using qvex::templates::platform::isYesValue;
using qvex::test::system::setEnvironment;

TEST(YesValue, OnlyTheFourWordsInAnyCaseAndNothingAround) {
    for (const char* yes : {"yes", "YES", "True", "on", "oN", "1"}) {
        EXPECT_TRUE(isYesValue(yes)) << yes;
    }
    // Surrounding spaces, prefixes, longer words and other numbers are all refused, so nothing is
    // trimmed or matched in part.
    for (const char* no : {"", "no", "0", "off", " yes", "yes ", "1 ", "yess", "y", "tru", "10"}) {
        EXPECT_FALSE(isYesValue(no)) << "'" << no << "'";
    }
}

TEST(EnvironmentValue, TellsUnsetFromEmpty) {
    constexpr const char* kName = "QVEX_PLATFORM_TEST_VARIABLE";
    setEnvironment(kName, nullptr);
    EXPECT_EQ(environmentValue(kName), std::nullopt);
    setEnvironment(kName, "");
    EXPECT_EQ(environmentValue(kName), std::optional<std::string>(""));
    setEnvironment(kName, "On");
    EXPECT_EQ(environmentValue(kName), std::optional<std::string>("On"));
    // A thousand-character value checks that long values come back whole.
    const std::string longValue(1000, 'v');
    setEnvironment(kName, longValue.c_str());
    EXPECT_EQ(environmentValue(kName), longValue);
    // Unset again so that later tests start without the variable.
    setEnvironment(kName, nullptr);
}

}  // namespace
