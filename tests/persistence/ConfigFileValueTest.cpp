// Number texts: integers convert like the C library's, saturating at their
// type's limits; doubles only as whole finite decimals. Both in the classic
// form, whatever locale the host application has set.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <locale>
#include <string>

#include "TempDir.h"
#include "TestSystem.h"
#include "persistence/ConfigFileParser.h"

namespace qvex {
namespace {

using test::TempDir;

template <typename T>
struct Conversion {
    const char* text;
    T value;
};

// Every integer conversion answers 0; the output starts as untouched.
template <typename T>
void expectConversions(std::initializer_list<Conversion<T>> cases, T untouched) {
    // Each case starts from the same untouched value, so a case that scans nothing shows as that
    // value and not as whatever the case before it left.
    for (const Conversion<T>& c : cases) {
        // All cases share one assertion site, so the trace puts the input text into any failure
        // message.
        SCOPED_TRACE(c.text);
        T value = untouched;
        EXPECT_EQ(Fg_ConfigFileParser::getIntValue(c.text, value), 0);
        EXPECT_EQ(value, c.value);
    }
}

// Leading whitespace is skipped and one sign is taken. Scanning stops at the first non-digit, so
// "12.9" gives 12 and "0x1F" gives the 0 before the x. Unlike the 64-bit case, text with no digits
// gives 0, not the untouched 77. Values past the range clamp to the nearest limit; "4294967296" is
// 2^32.
TEST(ConfigFileValue, Int32ConvertsLikeAtoiAndSaturates) {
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
            {"4294967296", kMax},  // not 0, as a cut to 32 bits would give
            {"-4294967297", kMin},
            {"-99999999999999999999999", kMin},
        },
        77);
}

// Here text with no digits leaves the output at 77 instead of writing 0, and digits followed by
// other text ("+12x") still give the scanned prefix.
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
    // For the unsigned type "-1" gives the maximum, as the C library's unsigned conversion does:
    // it negates the scanned 1 in the unsigned type. Any value past 2^64-1 clamps to it.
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

// The whole text, apart from surrounding whitespace (line feed and carriage return included), must
// be one decimal. A result that underflows is taken as 0. One that overflows ("1000e306" is
// 1e309), infinities, NaN, hexadecimal floats, a comma or any trailing text answers -1 and leaves
// the output at 77.
TEST(ConfigFileValue, DoubleTakesOnlyAWholeFiniteDecimal) {
    constexpr double kUntouched = 77.0;
    struct Case {
        const char* text;
        std::int32_t result;
        double value;
    };
    const Case cases[] = {
        {"1e-005", 0, 0.00001},
        {"1e-05", 0, 0.00001},
        {"1E+012", 0, 1e12},
        {"0.5\n", 0, 0.5},  // as the value of a line without ";"
        {" \n-1.5e3\r\n", 0, -1500.0},
        {".5", 0, 0.5},
        {"5.", 0, 5.0},
        {"+2.25", 0, 2.25},
        {"-0", 0, -0.0},
        {"1e-999", 0, 0.0},
        {"0.0000001e-400", 0, 0.0},
        {"0e999999", 0, 0.0},
        {"1.5x", -1, kUntouched},
        {"1,5", -1, kUntouched},
        {"1e", -1, kUntouched},
        {"1e+", -1, kUntouched},
        {".", -1, kUntouched},
        {"", -1, kUntouched},
        {"abc", -1, kUntouched},
        {"+-1", -1, kUntouched},
        {"1 2", -1, kUntouched},
        {"0x1.8p1", -1, kUntouched},
        {"1e999", -1, kUntouched},
        {"-1e999", -1, kUntouched},
        {"1000e306", -1, kUntouched},
        {"inf", -1, kUntouched},
        {"-infinity", -1, kUntouched},
        {"nan", -1, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = kUntouched;
        EXPECT_EQ(Fg_ConfigFileParser::getDoubleValue(c.text, value), c.result);
        EXPECT_EQ(value, c.value);
        // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign is checked apart; "-0" must keep its
        // negative zero.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

// A decimal comma for C++ streams.
class CommaNumpunct : public std::numpunct<char> {
protected:
    // With these three overrides a stream in this locale would write 1.5 as "1,5" and 1234567 as
    // "1.234.567", since grouping "\3" groups digits by three.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The host application's locale: a decimal comma in the C++ global locale and,
// where the machine has one, in the C locale too. Restored afterwards.
class ForeignLocale {
public:
    // std::locale::global returns the global locale it replaces, so that is what gets saved. The C
    // locale's name is copied into a string before any other setlocale call, because those calls
    // may overwrite the buffer it was returned in. The loop stops at the first name the machine
    // accepts. If it accepts none, only the C++ locale is foreign.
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
    // Restores in the reverse order of the constructor.
    ~ForeignLocale() {
        std::setlocale(LC_ALL, previousC_.c_str());
        std::locale::global(previous_);
    }
    // A copy would restore the saved locales a second time.
    ForeignLocale(const ForeignLocale&) = delete;
    ForeignLocale& operator=(const ForeignLocale&) = delete;

private:
    std::locale previous_;
    std::string previousC_;
};

// The file must come out with '.' as decimal point, no digit grouping and 1e-005 for 0.00001.
// Reading must accept those forms, and must still reject "3,5" even though that is this locale's
// own form.
TEST(ConfigFileValue, HostLocaleChangesNeitherWritingNorReading) {
    TempDir dir;
    const std::string path = dir.path("locale.grc");
    // Made before the parser, so both the save and the reading run under the foreign locale, and
    // destroyed before the temporary folder.
    const ForeignLocale foreign;
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writePortSection(0);
        parser.wrtiteConfigFileDoubleKey("FG_A", 1.5);
        parser.wrtiteConfigFileDoubleKey("FG_B", 0.00001);
        parser.writeConfigFileIntKey("FG_C", 1234567);
        // The 64-bit key writer takes a negative signed value here and writes it with its minus
        // sign.
        parser.writeConfigFileUInt64Key("FG_D", std::int64_t{-1234567});
        parser.writeConfigFileValue("FG_E", "2.25");
        ASSERT_TRUE(parser.commitSaveFile());
    }
    // A port section written first still gets the blank line before its header.
    EXPECT_EQ(
        TempDir::read(path),
        test::system::textModeBytes(
            "\n[Port A]\nFG_A=1.5;\nFG_B=1e-005;\nFG_C=1234567;\nFG_D=-1234567;\nFG_E=2.25;\n"));

    Fg_ConfigFileParser parser(path.c_str(), true);
    double value = 0.0;
    EXPECT_EQ(parser.parsePortDoubleKey(0, "FG_A", value), 0);
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(parser.parsePortDoubleKey(0, "FG_E", value), 0);
    EXPECT_EQ(value, 2.25);
    // After the failed parse the output still holds the 2.25 read just before.
    EXPECT_EQ(Fg_ConfigFileParser::getDoubleValue("3,5", value), -1);
    EXPECT_EQ(value, 2.25);
    std::int32_t integer = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_C", integer), 0);
    EXPECT_EQ(integer, 1234567);
}

}  // namespace
}  // namespace qvex
