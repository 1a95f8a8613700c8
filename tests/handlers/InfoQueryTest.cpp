// Info: the library's constant answers, without an applet object.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

// Calls the applet libraries' Info export directly, with no started applet, and checks numeric
// answers, text outputs, embedded binary blocks and the symbol lookup. result returns Info's own
// return value with both outputs null. text passes only the data output and expects status 0 with
// a C string there. Unknown query codes give FG_ERROR_NOT_SUPPORTED; a bad index or argument gives
// FG_ERROR_INVALID_ARGUMENT.
constexpr std::int32_t kNotSupported = FG_ERROR_NOT_SUPPORTED;
constexpr std::int32_t kInvalid = FG_ERROR_INVALID_ARGUMENT;

// Index and argument default to 0 for queries that take neither.
std::int32_t result(const std::string& applet, std::int32_t query, std::uint32_t index = 0,
                    std::int32_t arg = 0) {
    return AppletLibrary::named(applet)->Info(query, index, arg, nullptr, nullptr);
}

std::string text(const std::string& applet, std::int32_t query) {
    const void* out = nullptr;
    EXPECT_EQ(AppletLibrary::named(applet)->Info(query, 0, 0, nullptr, &out), 0);
    // A null output is shown as "(null)", so a missing text fails the comparison readably instead
    // of building a std::string from a null pointer.
    return out == nullptr ? std::string("(null)") : static_cast<const char*>(out);
}

TEST(InfoQueryTest, NumericAnswersFollowTheAppletsShape) {
    struct Case {
        const char* applet;
        std::int32_t query;
        std::uint32_t index;
        std::int32_t arg;
        std::int32_t expected;
    };
    // Query 4608 is the port count. Quobel has one port and refuses index 1 for the indexed
    // queries, while Dunvel answers index 1. Index 0xFFFFFFFF is refused. Query 4656 accepts index
    // 1 with argument 0 but refuses argument 5.
    const Case cases[] = {
        {"Tarvik", 848, 0, 0, 0},     {"Selmor", 848, 0, 0, 1},    {"Velmok", 848, 0, 0, 1},
        {"Dunvel", 848, 0, 0, 0},     {"Tarvik", 1040, 0, 0, 0},   {"Tarvik", 3328, 0, 0, 0},
        {"Tarvik", 1045, 0, 0, 1},    {"Tarvik", 1792, 0, 0, 2},   {"Zandor", 1872, 0, 0, 1},
        {"Harlox", 1888, 0, 0, 2},    {"Fennic", 2048, 0, 0, 131073},
        {"Quobel", 2176, 0, 0, 1878}, {"Ristan", 2816, 0, 0, 1},   {"Pernid", 2816, 0, 0, 0},
        {"Tarvik", 4608, 0, 0, 2},    {"Zandor", 4608, 0, 0, 1},   {"Tarvik", 4624, 1, 0, 1},
        {"Quobel", 4640, 1, 0, kInvalid}, {"Quobel", 4688, 0, 0, 1},
        {"Tarvik", 4656, 1, 0, 1},    {"Tarvik", 4656, 1, 5, kInvalid},
        {"Selmor", 4672, 0, 0, 0},    {"Tarvik", 4656, 0xFFFFFFFFu, 0, kInvalid},
        {"Quobel", 4704, 1, 0, kInvalid}, {"Dunvel", 4704, 1, 0, 9}, {"Tarvik", 4704, 0, 0, 10},
        {"Tarvik", 1, 0, 0, kNotSupported}, {"Harlox", 4353, 0, 0, kNotSupported},
    };
    for (const auto& c : cases) {
        // The trace names both the applet and the query code, so a failing table row can be
        // identified.
        SCOPED_TRACE(std::string(c.applet) + " query " + std::to_string(c.query));
        EXPECT_EQ(result(c.applet, c.query, c.index, c.arg), c.expected);
    }
}

TEST(InfoQueryTest, TextAnswers) {
    EXPECT_EQ(text("Tarvik", 4176), "Tarvik");
    EXPECT_EQ(text("Tarvik", 4192), "2.1.2.6");
    EXPECT_EQ(text("Ristan", 4208), "2.1.2.3.20180718.010015");
    EXPECT_EQ(text("Velmok", 4112), "Vandrel Applets:Line");
    EXPECT_EQ(text("Zandor", 4128),
              "class=standard,family=acquisition,type=single,sensortype=area,color=gray,"
              "interface=cxp,lag=2");
    EXPECT_EQ(text("Fennic", 1043), "f8e05e8f-2e44-468b-81ea-bb63bd0e1b95");
    EXPECT_EQ(text("Fennic", 1044), "c989e590-0aaf-4bd4-b315-e683fe489b24");
    EXPECT_EQ(text("Harlox", 4096),
              "Vandrel Applet with support of Quicklane technology, 16 bit image processing (per "
              "color component), white balancing and lookup table(up to 14 Bit) for one "
              "CoaXPress RGB line scan camera with 2 ports (25 Gbps) and supported transfer "
              "speed of CXP-1 (1.250 Gbps) to CXP-6 (6.250 Gbps).");
    // Null outputs are skipped; the answer stands.
    EXPECT_EQ(result("Tarvik", 4176), 0);
    // A query with no text output also answers 0 when both outputs are null.
    EXPECT_EQ(result("Tarvik", 2304), 0);
}

TEST(InfoQueryTest, IconAndImageAreTheLibrarysOwnBytes) {
    for (const auto& applet : appletNames()) {
        SCOPED_TRACE(applet);
        const auto& library = AppletLibrary::named(applet);
        std::int32_t size = 0;
        const void* data = nullptr;
        // Query 1041 fills both the size and the data pointer.
        EXPECT_EQ(library->Info(1041, 0, 0, &size, &data), 0);
        ASSERT_NE(data, nullptr);
        // The 8-byte signature plus the 25-byte IHDR chunk (length 4, type 4, data 13, CRC 4) make
        // 33 bytes, so the IHDR fields read below are in range.
        ASSERT_GT(size, 33);
        const auto* png = static_cast<const unsigned char*>(data);
        EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
        // IHDR: 32 x 32, 8-bit RGBA.
        EXPECT_EQ(png[19], 32);
        EXPECT_EQ(png[23], 32);
        EXPECT_EQ(png[24], 8);
        EXPECT_EQ(png[25], 6);
        const void* nothing = nullptr;
        EXPECT_EQ(library->Info(1041, 0, 0, nullptr, &nothing), 0);
        // A null size output still returns the same pointer, so the data is one fixed block of the
        // library and not a fresh copy per call.
        EXPECT_EQ(nothing, data);

        // The embedded image is the one the board loads, byte for byte.
        std::ifstream file(libraryDir() / (applet + ".hap"), std::ios::binary);
        const std::string hap((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(library->Info(1042, 0, 0, &size, &data), 0);
        ASSERT_EQ(static_cast<std::size_t>(size), hap.size());
        EXPECT_EQ(std::memcmp(data, hap.data(), hap.size()), 0);
    }
}

TEST(InfoQueryTest, SymbolTableLooksNamesUpExactly) {
    // Query 4352 takes the symbol name through the int32* size argument, so the name is
    // reinterpreted to fit that parameter.
    auto symbol = [](const std::string& applet, const char* name) {
        return AppletLibrary::named(applet)->Info(4352, 0, 0,
                                                  reinterpret_cast<std::int32_t*>(
                                                      const_cast<char*>(name)),
                                                  nullptr);
    };
    EXPECT_EQ(symbol("Tarvik", "ATM_SYNCHRONIZED"), 3);
    EXPECT_EQ(symbol("Quobel", "ATM_SYNCHRONIZED"), kInvalid);
    EXPECT_EQ(symbol("Harlox", "ATM_SYNCHRONIZED"), kInvalid);
    EXPECT_EQ(symbol("Tarvik", "Mono8"), kInvalid);
    // -1 is a found value here, so only kInvalid means the name is absent; a caller must not treat
    // every negative result as failure.
    EXPECT_EQ(symbol("Harlox", "TRGINSOFTWARE"), -1);
    EXPECT_EQ(symbol("Fennic", "FG_GRAY16"), 1);
    EXPECT_EQ(symbol("Velmok", "FG_SIGNAL_GPI_7"), 1071);
    EXPECT_EQ(symbol("Velmok", "FG_SIGNAL_CAM1_FLASH"), kInvalid);
    // The lowercase "fg_yes" is not found: the lookup compares names exactly.
    EXPECT_EQ(symbol("Tarvik", "fg_yes"), kInvalid);
    // A null name is refused with invalid argument.
    EXPECT_EQ(AppletLibrary::named("Tarvik")->Info(4352, 0, 0, nullptr, nullptr), kInvalid);
}

}  // namespace
}  // namespace qvex::test
