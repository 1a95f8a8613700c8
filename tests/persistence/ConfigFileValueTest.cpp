// Number texts: conversions like the C library's in the "C" locale, whatever
// locale the host application has set.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <locale>
#include <string>
#include <type_traits>

#include "persistence/ConfigFileParser.h"
#include "tests/persistence/TempDir.h"

namespace qvex {
namespace {

using test::TempDir;

template <typename T>
struct Conversion {
    const char* text;
    T value;
};

// Every conversion answers 0; the output starts as untouched.
template <typename T>
void expectConversions(std::initializer_list<Conversion<T>> cases, T untouched) {
    for (const Conversion<T>& c : cases) {
        SCOPED_TRACE(c.text);
        T value = untouched;
        if constexpr (std::is_same_v<T, double>) {
            EXPECT_EQ(Fg_ConfigFileParser::getDoubleValue(c.text, value), 0);
        } else {
            EXPECT_EQ(Fg_ConfigFileParser::getIntValue(c.text, value), 0);
        }
        EXPECT_EQ(value, c.value);
    }
}

TEST(ConfigFileValue, Int32ConvertsLikeAtoi) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    expectConversions<std::int32_t>(
        {
            {"42", 42},
            {" \t\n-17;\n", -17},
            {"+8", 8},
            {"007", 7},
            {"12.9", 12},
            {"0x1F", 0},
            {"", 0},
            {"abc", 0},
            {"- 5", 0},
            {"--5", 0},
            {"+-5", 0},
            {"2147483647", kMax},
            {"-2147483648", kMin},
            {"2147483648", kMax},
            {"-99999999999999999999999", kMin},
        },
        77);
}

TEST(ConfigFileValue, SixtyFourBitsConvertLikeScannedDecimals) {
    // Nothing scanned: the output keeps its value.
    constexpr std::int64_t kUntouched = 77;
    expectConversions<std::int64_t>(
        {
            {" -9223372036854775808;", std::numeric_limits<std::int64_t>::min()},
            {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
            {"9223372036854775808", std::numeric_limits<std::int64_t>::max()},
            {"+12x", 12},
            {"x12", kUntouched},
        },
        kUntouched);
    expectConversions<std::uint64_t>(
        {
            {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
            {"18446744073709551616", std::numeric_limits<std::uint64_t>::max()},
            {"-1", std::numeric_limits<std::uint64_t>::max()},
            {"5;", 5},
            {"", kUntouched},
        },
        kUntouched);
}

TEST(ConfigFileValue, DoubleConvertsLikeAtof) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    expectConversions<double>(
        {
            {"1e-005", 0.00001},
            {"0.5;\n", 0.5},
            {" \n-1.5e3x", -1500.0},
            {".5", 0.5},
            {"5.", 5.0},
            {"+2.25", 2.25},
            {"1,5", 1.0},
            {"1e", 1.0},
            {"", 0.0},
            {"abc", 0.0},
            {"+-1", 0.0},
            {"0x1.8p1", 3.0},
            {"0x", 0.0},
            {"1e999", kInf},
            {"-1e999", -kInf},
            {"1e-999", 0.0},
            {"0.0000001e-400", 0.0},
            {"inf", kInf},
        },
        77.0);
    double value = 0.0;
    Fg_ConfigFileParser::getDoubleValue("nan", value);
    EXPECT_TRUE(std::isnan(value));
}

// A decimal comma for C++ streams.
class CommaNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The host application's locale: a decimal comma in the C++ global locale and,
// where the machine has one, in the C locale too. Restored afterwards.
class ForeignLocale {
public:
    ForeignLocale()
        : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct))),
          previousC_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                break;
            }
        }
    }
    ~ForeignLocale() {
        std::setlocale(LC_ALL, previousC_.c_str());
        std::locale::global(previous_);
    }
    ForeignLocale(const ForeignLocale&) = delete;
    ForeignLocale& operator=(const ForeignLocale&) = delete;

private:
    std::locale previous_;
    std::string previousC_;
};

TEST(ConfigFileValue, HostLocaleChangesNeitherWritingNorReading) {
    TempDir dir;
    const std::string path = dir.path("locale.grc");
    const ForeignLocale foreign;
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writePortSection(0);
        parser.wrtiteConfigFileDoubleKey("FG_A", 1.5);
        parser.wrtiteConfigFileDoubleKey("FG_B", 0.00001);
        parser.writeConfigFileIntKey("FG_C", 1234567);
        parser.writeConfigFileUInt64Key("FG_D", std::int64_t{-1234567});
        parser.writeConfigFileValue("FG_E", "2.25");
        ASSERT_TRUE(parser.commitSaveFile());
    }
    EXPECT_EQ(TempDir::read(path),
              "\n[Port A]\nFG_A=1.5;\nFG_B=1e-005;\nFG_C=1234567;\nFG_D=-1234567;\nFG_E=2.25;\n");

    Fg_ConfigFileParser parser(path.c_str(), true);
    double value = 0.0;
    EXPECT_EQ(parser.parsePortDoubleKey(0, "FG_A", value), 0);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(parser.parsePortDoubleKey(0, "FG_E", value), 0);
    EXPECT_EQ(value, 2.25);
    Fg_ConfigFileParser::getDoubleValue("3,5", value);
    EXPECT_EQ(value, 3.0);
    std::int32_t integer = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_C", integer), 0);
    EXPECT_EQ(integer, 1234567);
}

}  // namespace
}  // namespace qvex
