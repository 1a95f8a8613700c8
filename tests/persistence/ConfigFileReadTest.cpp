// Loading: which line a look-up finds and what value text it gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "TestSystem.h"
#include "persistence/ConfigFileParser.h"

namespace qvex {
namespace {

using test::TempDir;

// A look-up returns 0 when found. The other two results come from the parser itself.
constexpr std::int32_t kFound = 0;
constexpr std::int32_t kNotFound = Fg_ConfigFileParser::kNotFound;
constexpr std::int32_t kReadFailed = Fg_ConfigFileParser::kReadFailed;

// A parser reading a small file of the given content; each call replaces the
// file and the parser.
class ConfigFileRead : public ::testing::Test {
protected:
    // The old parser is destroyed before the file is rewritten, so it never holds the file while
    // its content changes. The second argument opens it read-only. The returned reference stays
    // valid until the next call to open.
    Fg_ConfigFileParser& open(std::string_view content) {
        parser_.reset();
        const std::string path = dir_.write("case.grc", content);
        return parser_.emplace(path.c_str(), true);
    }

    TempDir dir_;

private:
    // This is held in an optional so each open can destroy and rebuild the parser in place.
    std::optional<Fg_ConfigFileParser> parser_;
};

struct PortKeyCase {
    const char* what;
    const char* content;
    std::uint32_t port;
    const char* key;
    std::int32_t result;
    const char* value;
};

// A found value ends at ';', at '=' or at the line end, and loses its quotes. Where a line has no
// ';', a CRLF line end comes back as a plain line feed. A look-up that fails sets the value to
// "Error". A key line needs the exact key at the line start, followed directly by '='. A section
// line starts with "[Port A]" for port 0 or "[Port B]" for port 1. Once inside a section, the scan
// runs on into later sections.
TEST_F(ConfigFileRead, PortKeyFindsTheFirstKeyLineAfterTheSection) {
    const PortKeyCase cases[] = {
        {"key in the port's section", "[Port A]\nFG_WIDTH=512;\n", 0, "FG_WIDTH", kFound, "512"},
        {"second port", "[Port A]\nFG_WIDTH=1;\n[Port B]\nFG_WIDTH=2;\n", 1, "FG_WIDTH", kFound,
         "2"},
        {"scan runs on into a later section", "[Port A]\nFG_A=1;\n[Port B]\nFG_WIDTH=2;\n", 0,
         "FG_WIDTH", kFound, "2"},
        {"key before the section is not seen", "FG_WIDTH=1;\n[Port A]\nFG_A=2;\n", 0, "FG_WIDTH",
         kNotFound, "Error"},
        {"missing section", "[Port B]\nFG_WIDTH=2;\n", 0, "FG_WIDTH", kNotFound, "Error"},
        {"section text inside a line starts no section", "# [Port A] follows\nFG_WIDTH=3;\n", 0,
         "FG_WIDTH", kNotFound, "Error"},
        {"section line with more after it", "[Port A] camera 1\nFG_WIDTH=3;\n", 0, "FG_WIDTH",
         kFound, "3"},
        {"a value naming [Port B] is no section",
         "[Port A]\nFG_DEBUGFILE='/data/[Port B]';\nFG_WIDTH=1;\n[Port B]\nFG_WIDTH=2;\n", 1,
         "FG_WIDTH", kFound, "2"},
        {"first of two key lines", "[Port A]\nFG_WIDTH=1;\nFG_WIDTH=2;\n", 0, "FG_WIDTH", kFound,
         "1"},
        {"blank before =", "[Port A]\nFG_WIDTH =512;\n", 0, "FG_WIDTH", kNotFound, "Error"},
        {"key in lower case", "[Port A]\nfg_width=512;\n", 0, "FG_WIDTH", kNotFound, "Error"},
        {"key not at the line start", "[Port A]\n FG_WIDTH=512;\n", 0, "FG_WIDTH", kNotFound,
         "Error"},
        {"longer key with the same start", "[Port A]\nFG_WIDTH_MAX=9;\nFG_WIDTH=5;\n", 0,
         "FG_WIDTH", kFound, "5"},
        {"nothing between = and ;", "[Port A]\nFG_WIDTH=;\n", 0, "FG_WIDTH", kFound, ""},
        {"nothing after =", "[Port A]\nFG_WIDTH=\n", 0, "FG_WIDTH", kFound, ""},
        {"carriage return first", "[Port A]\nFG_WIDTH=\rx;\n", 0, "FG_WIDTH", kFound, ""},
        {"quoted text", "[Port A]\nFG_DEBUGFILE='/tmp/a b.raw';\n", 0, "FG_DEBUGFILE", kFound,
         "/tmp/a b.raw"},
        {"= cuts a text", "[Port A]\nFG_DEBUGFILE='/tmp/a=b.raw';\n", 0, "FG_DEBUGFILE", kFound,
         "/tmp/a"},
        {"; cuts a text", "[Port A]\nFG_DEBUGFILE='/tmp/a;b.raw';\n", 0, "FG_DEBUGFILE", kFound,
         "/tmp/a"},
        {"Error inside a text is a text", "[Port A]\nFG_DEBUGFILE='Error.log';\n", 0,
         "FG_DEBUGFILE", kFound, "Error.log"},
        {"missing ; keeps the line feed", "[Port A]\nFG_WIDTH=512\n", 0, "FG_WIDTH", kFound,
         "512\n"},
        {"last line without line end", "[Port A]\nFG_WIDTH=512", 0, "FG_WIDTH", kFound, "512"},
        {"carriage return and line feed end a line", "[Port A]\r\nFG_WIDTH=512\r\n", 0, "FG_WIDTH",
         kFound, "512\n"},
    };
    for (const PortKeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string value = "untouched";
        // open rebuilds the parser on every case, so each look-up sees only that case's file.
        EXPECT_EQ(open(c.content).parsePortStringKey(c.port, c.key, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

// The integer reads take the leading digits, as atoi does, so "2.5e-05" gives 2 and "px12" gives
// 0. Doubles need the whole text to convert, and "1e999" fails. Any text that contains Error fails
// both reads and leaves both outputs untouched.
TEST_F(ConfigFileRead, NumberKeyConvertsTheValueText) {
    // Integers read like atoi; doubles only as a whole number.
    struct Case {
        const char* line;
        std::int32_t intResult;
        std::int32_t intValue;
        std::int32_t doubleResult;
        double doubleValue;
    };
    // Both outputs start at 77, so a failed read can be told apart from one that wrote 0.
    constexpr std::int32_t kUntouched = 77;
    const Case cases[] = {
        {"FG_X=1024;", kFound, 1024, kFound, 1024.0},
        {"FG_X='1024';", kFound, 1024, kFound, 1024.0},  // quotes are skipped for numbers too
        {"FG_X=1024", kFound, 1024, kFound, 1024.0},     // no ";": digits and line feed
        {"FG_X=1024\r", kFound, 1024, kFound, 1024.0},   // the same with CRLF
        {"FG_X= -5;", kFound, -5, kFound, -5.0},
        {"FG_X=2.5e-05;", kFound, 2, kFound, 2.5e-5},
        {"FG_X=;", kFound, 0, kReadFailed, kUntouched},  // empty text
        {"FG_X=12px;", kFound, 12, kReadFailed, kUntouched},
        {"FG_X=px12;", kFound, 0, kReadFailed, kUntouched},
        {"FG_X=1e999;", kFound, 1, kReadFailed, kUntouched},
        {"FG_X=12Error;", kReadFailed, kUntouched, kReadFailed, kUntouched},
        {"FG_X='Error';", kReadFailed, kUntouched, kReadFailed, kUntouched},
        {"FG_Y=1;", kReadFailed, kUntouched, kReadFailed, kUntouched},  // key missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case line is placed in a port A section, followed by a line feed.
        Fg_ConfigFileParser& parser = open(std::string("[Port A]\n") + c.line + "\n");
        std::int32_t value = kUntouched;
        EXPECT_EQ(parser.parsePortIntKey(0, "FG_X", value), c.intResult);
        EXPECT_EQ(value, c.intValue);
        double real = kUntouched;
        EXPECT_EQ(parser.parsePortDoubleKey(0, "FG_X", real), c.doubleResult);
        EXPECT_EQ(real, c.doubleValue);
    }
}

// With a null key name, every overload fails with kReadFailed and writes nothing: the three
// integer widths, the double and the string.
TEST_F(ConfigFileRead, PortReadWithoutKeyNameLeavesTheOutput) {
    Fg_ConfigFileParser& parser = open("[Port A]\nFG_X=1;\n");
    std::int32_t value = 7;
    std::int64_t wide = 7;
    std::uint64_t unsignedWide = 7;
    double real = 7.0;
    std::string text = "untouched";
    EXPECT_EQ(parser.parsePortIntKey(0, nullptr, value), kReadFailed);
    EXPECT_EQ(parser.parsePortIntKey(0, nullptr, wide), kReadFailed);
    EXPECT_EQ(parser.parsePortIntKey(0, nullptr, unsignedWide), kReadFailed);
    EXPECT_EQ(parser.parsePortDoubleKey(0, nullptr, real), kReadFailed);
    EXPECT_EQ(parser.parsePortStringKey(0, nullptr, text), kReadFailed);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(wide, 7);
    EXPECT_EQ(unsignedWide, 7U);
    EXPECT_EQ(real, 7.0);
    EXPECT_EQ(text, "untouched");
}

// The first line that contains the key anywhere is taken, so "AppletTyp" matches "Typ". Lines with
// no '=' are skipped. A quoted value ends at its closing quote. A plain value keeps its ';' and
// line feed, with the carriage return dropped.
TEST_F(ConfigFileRead, HeaderKeyTakesTheSecondPieceOfTheFirstLineNamingIt) {
    struct Case {
        const char* what;
        const char* content;
        const char* key;
        std::int32_t result;
        const char* value;
    };
    const Case cases[] = {
        {"quoted", "Typ='Tarvik';\n", "Typ", kFound, "Tarvik"},
        {"plain keeps ; and line end", "Typ=Tarvik;\n", "Typ", kFound, "Tarvik;\n"},
        {"plain with carriage return", "Typ=Tarvik;\r\n", "Typ", kFound, "Tarvik;\n"},
        {"key anywhere in the line", "AppletTyp='Other';\nTyp='Tarvik';\n", "Typ", kFound, "Other"},
        {"nothing after =", "Hersteller=\n", "Hersteller", kFound, "\n"},
        {"line without a value is passed over", "Typ\nTyp='Tarvik';\n", "Typ", kFound, "Tarvik"},
        {"quote at the very end is no value", "Typ='", "Typ", kNotFound, "Error"},
        {"missing", "Hersteller='Norvalt GmbH';\n", "Typ", kNotFound, "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string value = "untouched";
        EXPECT_EQ(open(c.content).parseKeyFromLine(c.key, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

// The header must be exactly "[Kamerasektion]" on a line of its own, and only lines after it
// count. The longer "AktivePorts" key does not match "AktivePort".
TEST_F(ConfigFileRead, HeaderIntegerNeedsTheExactHeaderLine) {
    struct Case {
        const char* what;
        const char* content;
        std::int32_t result;
        std::int32_t value;
    };
    const Case cases[] = {
        {"as saved", "[Kamerasektion]\n\nConfigFileVersion=2.0;\nAktivePort=0;\n", kFound, 0},
        {"carriage return and line feed", "[Kamerasektion]\r\nAktivePort=1;\r\n", kFound, 1},
        {"trailing blank on the header", "[Kamerasektion] \nAktivePort=0;\n", kReadFailed, -1},
        {"key before the header", "AktivePort=0;\n[Kamerasektion]\n", kReadFailed, -1},
        {"longer key first", "[Kamerasektion]\nAktivePorts=5;\nAktivePort=2;\n", kFound, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t value = -1;
        EXPECT_EQ(open(c.content).parseIntKeyFromHeader("AktivePort", value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

// The path is longer than 650 characters. Its embedded "FG_WIDTH=1;" and "[Port B]" must neither
// end the port A section early nor supply port 0's width. That width comes back as 77, and port
// B's as 5.
TEST_F(ConfigFileRead, LongLineIsReadWhole) {
    // A long saved path comes back whole, and no part of it reads as a line
    // of its own: neither as a key line nor as a section line.
    const std::string longPath =
        "/data/" + std::string(249, 'a') + "FG_WIDTH=1;[Port B]" + std::string(400, 'b') + ".raw";
    const std::string content =
        "[Port A]\nFG_DEBUGFILE='" + longPath + "';\nFG_WIDTH=77;\n" + "[Port B]\nFG_WIDTH=5;\n";
    Fg_ConfigFileParser& parser = open(content);
    std::string text;
    EXPECT_EQ(parser.parsePortStringKey(0, "FG_DEBUGFILE", text), kFound);
    // The text value is still cut at its first '='. Only the part before the embedded key comes
    // back.
    EXPECT_EQ(text, longPath.substr(0, longPath.find('=')));
    std::int32_t value = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_WIDTH", value), kFound);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(parser.parsePortIntKey(1, "FG_WIDTH", value), kFound);
    EXPECT_EQ(value, 5);
}

// FG_HEIGHT lies only in Port B. hasPortKey is false for it on port 0, yet the look-up at the end
// finds 2 there by running on.
TEST_F(ConfigFileRead, KeyIsPresentOnlyInsideItsOwnSection) {
    // What a load asks before it stores anything: unlike a look-up, presence
    // does not run on into a later section.
    Fg_ConfigFileParser& parser = open(
        "[Kamerasektion]\nAktivePort=0;\n\n[Port A]\nFG_WIDTH=1;\nFG_DEBUGFILE='[Port B]';\n"
        "FG_EMPTY=;\n[Port B]\nFG_HEIGHT=2;\nFG_WIDTH =3;\n");
    struct Case {
        const char* what;
        std::uint32_t port;
        const char* key;
        bool present;
    };
    const Case cases[] = {
        {"in port A", 0, "FG_WIDTH", true},
        {"string in port A", 0, "FG_DEBUGFILE", true},
        {"empty value still present", 0, "FG_EMPTY", true},
        {"only in the later section", 0, "FG_HEIGHT", false},
        {"in port B", 1, "FG_HEIGHT", true},
        {"blank before = is no key line", 1, "FG_WIDTH", false},
        {"header key is not a port key", 0, "AktivePort", false},
        {"no such section", 2, "FG_WIDTH", false},
        {"no key name", 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parser.hasPortKey(c.port, c.key), c.present);
    }
    std::int32_t height = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_HEIGHT", height), kFound);
    EXPECT_EQ(height, 2);
    // kHeaderSection restricts hasKey to the header section, so a port key is not found there.
    EXPECT_TRUE(parser.hasKey(Fg_ConfigFileParser::kHeaderSection, "AktivePort"));
    EXPECT_FALSE(parser.hasKey(Fg_ConfigFileParser::kHeaderSection, "FG_WIDTH"));
}

TEST_F(ConfigFileRead, NothingIsReadWithoutAnAcceptableFile) {
    const std::string content = "[Kamerasektion]\nTyp='Tarvik';\nAktivePort=0;\n";
    const std::string good = dir_.write("camera.grc", content);
    const std::string wrongType = dir_.write("camera.txt", content);
    const std::string missing = dir_.path("missing.grc");

    // checkFileExist accepts the .txt file too. The parser below still finds nothing in it, so a
    // file can exist and still not be read.
    EXPECT_TRUE(Fg_ConfigFileParser::checkFileExist(good.c_str()));
    EXPECT_TRUE(Fg_ConfigFileParser::checkFileExist(wrongType.c_str()));
    EXPECT_FALSE(Fg_ConfigFileParser::checkFileExist(missing.c_str()));
    EXPECT_FALSE(Fg_ConfigFileParser::checkFileExist(nullptr));

    struct Case {
        const char* path;
        bool readOnly;
        std::int32_t result;
    };
    const Case cases[] = {
        {good.c_str(), true, kFound},         {good.c_str(), false, kFound},
        {wrongType.c_str(), true, kNotFound}, {missing.c_str(), true, kNotFound},
        {nullptr, true, kNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path == nullptr ? "(none)" : c.path);
        Fg_ConfigFileParser parser(c.path, c.readOnly);
        std::string value;
        EXPECT_EQ(parser.parseKeyFromLine("Typ", value), c.result);
        std::int32_t port = -1;
        // A header read from a file that was refused reports kReadFailed, not kNotFound.
        EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", port),
                  c.result == kFound ? kFound : kReadFailed);
    }
    // Opening for reading and writing leaves the file as it was.
    EXPECT_EQ(TempDir::read(good), content);
}

TEST_F(ConfigFileRead, OnlyARegularFileWithinTheSizeCapIsRead) {
    const std::string content = "[Kamerasektion]\nAktivePort=0;\n";
    // The padding makes the file exactly kMaxFileSize bytes long. One extra line feed puts overCap
    // one byte past the limit.
    const std::string padding(Fg_ConfigFileParser::kMaxFileSize - content.size(), '\n');
    const std::string regular = dir_.write("regular.grc", content);
    const std::string atCap = dir_.write("at-cap.grc", content + padding);
    const std::string overCap = dir_.write("over-cap.grc", content + padding + "\n");
    const std::string folder = dir_.path("folder.grc");
    std::filesystem::create_directory(folder);
    // Opening a FIFO for reading would wait for a writer that never comes.
    const test::system::Fifo fifo(dir_.path("fifo.grc"));
    ASSERT_FALSE(fifo.path().empty());
    const std::string device = test::system::makeDevice(dir_.path("device.grc"));
    ASSERT_FALSE(device.empty());

    struct Case {
        const char* what;
        std::string path;
        bool read;
    };
    std::vector<Case> cases = {
        {"regular file", regular, true},
        {"exactly at the cap", atCap, true},
        {"one byte over the cap", overCap, false},
        {"directory", folder, false},
        {"FIFO", fifo.path(), false},
        {"device", device, false},
    };
    // Where the system makes links for this process.
    const std::string link = dir_.path("link.grc");
    // The link case is added only where makeLink succeeds. A link to a regular file is followed
    // and read.
    if (test::system::makeLink(regular, link)) {
        cases.push_back({"link to a regular file", link, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // checkFileExist and hasFile must agree on every kind of path, and a refused path leaves
        // the header read failing with kReadFailed.
        EXPECT_EQ(Fg_ConfigFileParser::checkFileExist(c.path.c_str()), c.read);
        Fg_ConfigFileParser parser(c.path.c_str(), true);
        EXPECT_EQ(parser.hasFile(), c.read);
        std::int32_t port = -1;
        EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", port), c.read ? kFound : kReadFailed);
    }
}

}  // namespace
}  // namespace qvex
