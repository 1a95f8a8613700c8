// The GenICam document through Fg_getParameterInfoXML: the two-call buffer
// protocol with its refusals, and chosen parameters of an area and a line
// applet as applications read them.
#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <string>
#include <vector>

#include "AppletHarness.h"
#include "InfoTree.h"

namespace qvex::test {
namespace {

// Each test below adds nothing to AppletTest's setup except the applets it starts itself.
class XmlExportTest : public AppletTest {};

// Whether `text` holds `expected` from `at` on.
bool holdsAt(const std::string& text, std::size_t at, const std::string& expected) {
    // A position of npos, which is what find returns on a miss, counts as not holding the text, so
    // callers can pass find's result straight in. The short-circuit also keeps compare from being
    // called with npos, which would throw out_of_range. If fewer than expected.size() characters
    // remain, compare sees a shorter piece and the result is false.
    return at != std::string::npos && text.compare(at, expected.size(), expected) == 0;
}

// The document of a port, fetched the way applications do: size, then text.
std::string documentOf(StartedApplet& applet, std::int32_t port) {
    // Starting at 0 means that a failing first call leaves a zero-length buffer, and the size == 0
    // guard below then yields an empty string.
    std::size_t size = 0;
    EXPECT_EQ(applet->Fg_getParameterInfoXML(applet.handle(), port, nullptr, &size), 0);
    // The buffer is filled with 'x' so that any byte the call leaves unwritten would stand out. It
    // is sized to the reported size, which counts the terminating NUL.
    std::vector<char> buffer(size, 'x');
    EXPECT_EQ(applet->Fg_getParameterInfoXML(applet.handle(), port, buffer.data(), &size), 0);
    // Drops the NUL counted in size. For example, a reported size of 1001 yields a 1000-character
    // string.
    return std::string(buffer.data(), size == 0 ? 0 : size - 1);
}

TEST_F(XmlExportTest, TwoCallProtocolAnswersSizeThenText) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    auto* h = applet.handle();
    // Every bit of the caller's size is written, not only the low 32.
    std::size_t size = ~std::size_t{0};
    ASSERT_EQ(applet->Fg_getParameterInfoXML(h, 0, nullptr, &size), 0);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), 0);
    // The size variable is reused, and later calls overwrite it, so the first answer is kept here.
    const std::size_t needed = size;
    // A real document is far longer than 1000 bytes, so this rules out a zero or a bare header.
    ASSERT_GT(needed, 1000u);

    // Exactly the size asked for: the text and one NUL.
    std::vector<char> exact(needed, 'x');
    ASSERT_EQ(applet->Fg_getParameterInfoXML(h, 0, exact.data(), &size), 0);
    EXPECT_EQ(size, needed);
    // Together, these two checks show that the last byte is the terminator and that no earlier NUL
    // cuts the text short.
    EXPECT_EQ(exact.back(), '\0');
    EXPECT_EQ(std::strlen(exact.data()), needed - 1);
    const std::string text(exact.data());
    // rfind with a start position of 0 can only match at position 0, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<RegisterDescription\n"
                         "ModelName=\"Tarvik\"\n",
                         0),
              0u);
    const std::string end =
        "</Category>\n<Port Name=\"DevicePort\"></Port>\n</RegisterDescription>\n";
    EXPECT_TRUE(holdsAt(text, text.size() - end.size(), end));

    // A larger buffer: the rest of its given size is cleared.
    std::vector<char> larger(needed + 50, 'x');
    // The size passed in now carries the buffer's full capacity rather than the needed size.
    size = larger.size();
    ASSERT_EQ(applet->Fg_getParameterInfoXML(h, 0, larger.data(), &size), 0);
    // On success, the reported size is the document's size, not the capacity that was passed in.
    EXPECT_EQ(size, needed);
    EXPECT_EQ(std::string(larger.data()), text);
    // Checks from the terminator at index needed - 1 to the end: the terminator plus the 50 extra
    // bytes gives 51 NULs.
    EXPECT_EQ(std::string(larger.begin() + static_cast<std::ptrdiff_t>(needed - 1), larger.end()),
              std::string(51, '\0'));

    // One byte short: refused, nothing written, the size left as it was.
    std::vector<char> shorter(needed - 1, 'x');
    // The buffer is one byte short, which is exactly the NUL that no longer fits.
    size = shorter.size();
    EXPECT_EQ(applet->Fg_getParameterInfoXML(h, 0, shorter.data(), &size),
              FG_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_BUFFER_TOO_SMALL);
    // After a refusal, the size still holds the caller's value, needed - 1, and not the size that
    // would be needed.
    EXPECT_EQ(size, needed - 1);
    EXPECT_EQ(std::string(shorter.begin(), shorter.end()), std::string(needed - 1, 'x'));
}

TEST_F(XmlExportTest, RefusalsLeaveTheSizeAndCarryTheirCodes) {
    StartedApplet two(AppletLibrary::named("Tarvik"));
    StartedApplet one(AppletLibrary::named("Quobel"));
    // buffer and sizeGiven choose whether a buffer and a size pointer are passed at all. size is
    // the value the size starts at, and it must still hold that value afterwards.
    struct Case {
        const char* what;
        StartedApplet* applet;
        std::int32_t port;
        bool buffer;
        std::size_t size;
        bool sizeGiven;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"no size pointer, no buffer", &two, 0, false, 0, false, FG_ERROR_INVALID_ARGUMENT},
        {"no size pointer, a buffer", &two, 0, true, 0, false, FG_ERROR_INVALID_ARGUMENT},
        {"a buffer of size 0", &two, 0, true, 0, true, FG_ERROR_BUFFER_TOO_SMALL},
        {"the port after the last", &two, 2, false, 5, true, FG_ERROR_UNSUPPORTED_MODE},
        {"port 1 of a one-port applet", &one, 1, false, 5, true, FG_ERROR_UNSUPPORTED_MODE},
        {"a negative port", &one, -1, true, 64, true, FG_ERROR_UNSUPPORTED_MODE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This initialiser sets only buffer[0] to 'x' and zeroes the rest; buffer[0] is the only
        // byte checked.
        char buffer[64] = {'x'};
        std::size_t size = c.size;
        auto& applet = *c.applet;
        EXPECT_EQ(
            applet->Fg_getParameterInfoXML(applet.handle(), c.port, c.buffer ? buffer : nullptr,
                                           c.sizeGiven ? &size : nullptr),
            c.expected);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(applet.handle()), c.expected);
        // This holds in every case; in the cases with no size pointer it also confirms that
        // nothing else touched the local variable.
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(buffer[0], 'x');
    }
}

TEST_F(XmlExportTest, AreaAppletParametersAsTheDocumentDescribesThem) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    const std::string doc = documentOf(applet, 0);
    // The fragment is bounded by "\n\r" on both sides. This pins the separator around the
    // parameter's block and the order of register first, feature second.
    EXPECT_NE(doc.find("\n\r<IntReg Name=\"FG_WIDTH_Reg\">\n"
                       "<Address>100</Address>\n"
                       "<Length>4</Length>\n"
                       "<AccessMode>RW</AccessMode>\n"
                       "<pPort>DevicePort</pPort>\n"
                       "<Sign>Unsigned</Sign>\n"
                       "<Endianess>LittleEndian</Endianess>\n"
                       "</IntReg>\n"
                       "<Integer Name='FG_WIDTH'>\n"
                       "<Description>Width</Description>\n"
                       "<pValue>FG_WIDTH_Reg</pValue>\n"
                       "<Min>16</Min>\n"
                       "<Max>16384</Max>\n"
                       "<Inc>8</Inc>\n"
                       "</Integer>\n\r"),
              std::string::npos);
    EXPECT_NE(doc.find("<Float Name=\"FG_TRIGGERIN_DEBOUNCE\">\n"
                       "<Description>Input Debounce</Description>\n"
                       "<pValue>FG_TRIGGERIN_DEBOUNCE_Reg</pValue>\n"
                       "<Min>0.048</Min>\n"
                       "<Max>1.512</Max>\n"
                       "</Float>\n\r"),
              std::string::npos);
    // Category elements use single quotes and two spaces before the closing '>'.
    EXPECT_NE(doc.find("<Category Name='SensorGeometry'  >\n"
                       "<pFeature>FG_VANTAGEPOINT</pFeature>\n"
                       "<pFeature>FG_SENSORWIDTH</pFeature>\n"
                       "<pFeature>FG_SENSORHEIGHT</pFeature>\n"
                       "</Category>\n"),
              std::string::npos);

    // Arrays and 64-bit integers are in the tree but not in the document.
    const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), 0));
    // Each name must be found in the tree, yet must not appear anywhere in the document, not even
    // as part of another name.
    for (const char* name : {"FG_LUT_VALUE_RED", "FG_DEBUGWRITEPIXEL"}) {
        EXPECT_NE(tree.find(name), nullptr) << name;
        EXPECT_EQ(doc.find(name), std::string::npos) << name;
    }

    // Port 1 has its own tree under the same header.
    const std::string other = documentOf(applet, 1);
    // Compares the two texts up to their first Enumeration. If either text had none, npos would
    // make substr take the whole string.
    EXPECT_EQ(other.substr(0, other.find("<Enumeration")), doc.substr(0, doc.find("<Enumeration")));
}

TEST_F(XmlExportTest, LineAppletParametersAsTheDocumentDescribesThem) {
    StartedApplet applet(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    const std::string doc = documentOf(applet, 1);
    EXPECT_NE(doc.find("<Float Name=\"FG_LINEPERIODE\">\n"
                       "<Description>Period</Description>\n"
                       "<pValue>FG_LINEPERIODE_Reg</pValue>\n"
                       "<Min>0.512</Min>\n"
                       "<Max>2097.144</Max>\n"
                       "</Float>\n\r"),
              std::string::npos);
    // The software source is -1: its register must read it back signed.
    const auto source = doc.find("<Enumeration Name='FG_IMGTRIGGERINSRC'>\n");
    // Stops the test here, so the register search below always has a valid start position.
    ASSERT_NE(source, std::string::npos);
    EXPECT_TRUE(holdsAt(doc, source,
                        "<Enumeration Name='FG_IMGTRIGGERINSRC'>\n"
                        "<Description>Source</Description>\n"
                        "<EnumEntry Name=\"TRGINSOFTWARE\">\n"
                        "<Value>-1</Value>\n"
                        "</EnumEntry>\n"
                        "<EnumEntry Name=\"TRGINSRC_GPI_0\">\n"
                        "<Value>0</Value>\n"));
    // Searching from the enumeration's position finds the register written after it, not an
    // earlier match.
    const auto reg = doc.find("<IntReg Name=\"FG_IMGTRIGGERINSRC_Reg\">\n", source);
    ASSERT_NE(reg, std::string::npos);
    // Sign is Signed because of the -1 entry above; with Unsigned, that value would read back as a
    // large positive number.
    EXPECT_TRUE(holdsAt(doc, reg,
                        "<IntReg Name=\"FG_IMGTRIGGERINSRC_Reg\">\n"
                        "<Address>8113</Address>\n"
                        "<Length>4</Length>\n"
                        "<AccessMode>RW</AccessMode>\n"
                        "<pPort>DevicePort</pPort>\n"
                        "<Sign>Signed</Sign>\n"
                        "<Endianess>LittleEndian</Endianess>\n</IntReg>"));
    // The category's title "Line Trigger / ExSync" is reduced to an identifier, as XmlWriterTest
    // checks for the same text.
    EXPECT_NE(doc.find("<pFeature>LineTriggerExSync</pFeature>\n"), std::string::npos);
}

// Limits that a setter changes show in the next document.
TEST_F(XmlExportTest, EachCallDescribesTheLimitsInForceThen) {
    StartedApplet applet(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // Reads a fresh tree on every call, so each result reflects the limits in force at that
    // moment.
    const auto offsetMaximum = [&applet] {
        const InfoTree tree(applet->Fg_getParameterInfo(applet.handle(), 0));
        return static_cast<std::uint32_t>(tree.find("FG_XOFFSET")->value.int32Limits.maximum);
    };
    // Takes the text from FG_XOFFSET's Integer tag up to its closing tag, so the Max search below
    // cannot match another parameter's limit.
    const auto offsetBlock = [](const std::string& doc) {
        const auto at = doc.find("<Integer Name='FG_XOFFSET'>");
        return doc.substr(at, doc.find("</Integer>", at) - at);
    };
    const std::uint32_t before = offsetMaximum();
    EXPECT_NE(offsetBlock(documentOf(applet, 0)).find("<Max>" + std::to_string(before) + "</Max>"),
              std::string::npos);

    std::uint32_t width = 1024;
    // Sets the parameter with id 100, which is the address that FG_WIDTH_Reg carries in this
    // applet's document, to 1024. The offset's maximum is expected to follow this change.
    ASSERT_EQ(applet->Fg_setParameterWithType(applet.handle(), 100, &width, 0, 2), 0);
    const std::uint32_t after = offsetMaximum();
    // Without an observed change, the second document check would only repeat the first.
    ASSERT_NE(after, before);
    EXPECT_NE(offsetBlock(documentOf(applet, 0)).find("<Max>" + std::to_string(after) + "</Max>"),
              std::string::npos);
}

// A host whose own locale writes numbers with a decimal comma and grouping.
struct CommaNumbers : std::numpunct<char> {
    // Under this facet, a stream imbued with it would write 1234.5 as "1.234,5".
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(XmlExportTest, NumbersDoNotFollowTheHostLocale) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    // locale::global returns the locale that was global before, and the new locale takes ownership
    // of the facet created with new.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    const std::string doc = documentOf(applet, 0);
    // The old locale is restored straight after the fetch, before any check, so that later tests
    // run under it.
    std::locale::global(previous);
    // With the comma facet, these values would have been written as "0,048" and "16.384".
    EXPECT_NE(doc.find("<Min>0.048</Min>\n<Max>1.512</Max>"), std::string::npos);
    EXPECT_NE(doc.find("<Max>16384</Max>"), std::string::npos);
}

}  // namespace
}  // namespace qvex::test
