// Saving: the file layout, the number forms, which paths may be written, and
// that a file is replaced whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestSystem.h"
#include "persistence/ConfigFileParser.h"

namespace qvex {
namespace {

using test::TempDir;
using test::system::textModeBytes;

// The save sequence of the applet object: header keys, the port sections, the
// commit. The target's text just before the commit goes to beforeCommit, if
// given.
void saveSample(const std::string& path, std::string* beforeCommit) {
    // Every ASSERT here only returns from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    Fg_ConfigFileParser parser;
    ASSERT_TRUE(parser.setSaveFile(path.c_str()));
    // The header section is written without a blank line before it; each port section gets one
    // (see kSampleFile).
    parser.writeConfigFileHeader();
    // Text values are written in single quotes, integer and double keys bare.
    parser.writeConfigFile("Hersteller", "Norvalt GmbH");
    parser.writeConfigFile("Typ", "Tarvik");
    parser.writeConfigFile("Version", "2.6");
    parser.writeConfigFileIntKey("LoadAppletId", 0);
    parser.writeConfigFileIntKey("AktivePort", 0);
    parser.writePortSection(0);
    parser.writeConfigFileIntKey("FG_WIDTH", 1024);
    parser.writeConfigFile("FG_DEBUGFILE", "/tmp/debug out.raw");
    // 0.00001 is written as 1e-005: an exponent of at least three digits.
    parser.wrtiteConfigFileDoubleKey("FG_CAMERASIMULATOR_FRAMERATE", 0.00001);
    parser.writeConfigFileIntKey("FG_OFFSET", std::numeric_limits<std::int32_t>::min());
    parser.writeConfigFileUInt64Key("FG_TICKS", std::numeric_limits<std::int64_t>::min());
    parser.writeConfigFileUInt64Key("FG_COUNT", std::numeric_limits<std::uint64_t>::max());
    parser.writePortSection(1);
    parser.writeConfigFileIntKey("FG_WIDTH", 640);
    // An empty text is still written, as ''.
    parser.writeConfigFile("FG_DEBUGFILE", "");
    parser.wrtiteConfigFileDoubleKey("FG_CAMERASIMULATOR_FRAMERATE", 25.5);
    // The read happens while the parser still holds its unfinished save, so it shows what the
    // target holds mid-save.
    if (beforeCommit != nullptr) {
        *beforeCommit = TempDir::read(path);
    }
    ASSERT_TRUE(parser.commitSaveFile());
}

// Names of the files in a folder, to see that no temporary file stays.
std::vector<std::string> filesIn(const std::string& folder) {
    // Sorted so the comparison does not depend on the order the directory iterator yields.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The exact text of saveSample's save.
constexpr char kSampleFile[] =
    "[Kamerasektion]\n"
    "\n"
    "ConfigFileVersion=2.0;\n"
    "Hersteller='Norvalt GmbH';\n"
    "Typ='Tarvik';\n"
    "Version='2.6';\n"
    "LoadAppletId=0;\n"
    "AktivePort=0;\n"
    "\n"
    "[Port A]\n"
    "FG_WIDTH=1024;\n"
    "FG_DEBUGFILE='/tmp/debug out.raw';\n"
    "FG_CAMERASIMULATOR_FRAMERATE=1e-005;\n"
    "FG_OFFSET=-2147483648;\n"
    "FG_TICKS=-9223372036854775808;\n"
    "FG_COUNT=18446744073709551615;\n"
    "\n"
    "[Port B]\n"
    "FG_WIDTH=640;\n"
    "FG_DEBUGFILE='';\n"
    "FG_CAMERASIMULATOR_FRAMERATE=25.5;\n";

TEST(ConfigFileWrite, SaveWritesHeaderAndPortSectionsInOrder) {
    TempDir dir;
    const std::string path = dir.path("camera.grc");
    // Starts as a text the read cannot give, so a helper that returned before reading fails the
    // check below.
    std::string beforeCommit = "not read";
    ASSERT_NO_FATAL_FAILURE(saveSample(path, &beforeCommit));
    // Nothing shows at the target before the commit; then all of it does.
    EXPECT_EQ(beforeCommit, "");
    EXPECT_EQ(TempDir::read(path), textModeBytes(kSampleFile));
    // dir.path("") names the folder itself; a single entry means no temporary file was left beside
    // the target.
    EXPECT_EQ(filesIn(dir.path("")), std::vector<std::string>{"camera.grc"});
}

// Reading gives the text values without their quotes, and parsePortIntKey fills 32-bit, signed
// 64-bit and unsigned 64-bit outputs alike.
TEST(ConfigFileWrite, SavedFileReadsBack) {
    TempDir dir;
    const std::string path = dir.path("camera.grc");
    ASSERT_NO_FATAL_FAILURE(saveSample(path, nullptr));
    Fg_ConfigFileParser parser(path.c_str(), true);
    std::string text;
    EXPECT_EQ(parser.parseKeyFromLine("Hersteller", text), 0);
    EXPECT_EQ(text, "Norvalt GmbH");
    EXPECT_EQ(parser.parseKeyFromLine("Typ", text), 0);
    EXPECT_EQ(text, "Tarvik");
    std::int32_t activePort = -1;
    EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", activePort), 0);
    EXPECT_EQ(activePort, 0);

    std::int32_t width = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_WIDTH", width), 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(parser.parsePortIntKey(1, "FG_WIDTH", width), 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(parser.parsePortStringKey(0, "FG_DEBUGFILE", text), 0);
    EXPECT_EQ(text, "/tmp/debug out.raw");
    EXPECT_EQ(parser.parsePortStringKey(1, "FG_DEBUGFILE", text), 0);
    EXPECT_EQ(text, "");
    double rate = 0.0;
    EXPECT_EQ(parser.parsePortDoubleKey(0, "FG_CAMERASIMULATOR_FRAMERATE", rate), 0);
    // The written 1e-005 reads back as exactly the double 0.00001, since both are the same
    // decimal.
    EXPECT_EQ(rate, 0.00001);
    EXPECT_EQ(parser.parsePortDoubleKey(1, "FG_CAMERASIMULATOR_FRAMERATE", rate), 0);
    EXPECT_EQ(rate, 25.5);
    std::int32_t offset = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_OFFSET", offset), 0);
    EXPECT_EQ(offset, std::numeric_limits<std::int32_t>::min());
    std::int64_t ticks = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_TICKS", ticks), 0);
    EXPECT_EQ(ticks, std::numeric_limits<std::int64_t>::min());
    std::uint64_t count = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_COUNT", count), 0);
    EXPECT_EQ(count, std::numeric_limits<std::uint64_t>::max());
}

// Twelve significant digits are kept, and the exponent form is used when the decimal exponent is
// below -4 or at least 12. So 0.0001 stays fixed and 0.00001 does not, 999999999999 (12 digits)
// stays fixed and 1e12 does not. Rounding to twelve digits is why 1/3 and 123456789012345 read
// back as other values.
TEST(ConfigFileWrite, DoublesKeepTwelveDigitsAndAThreeDigitExponent) {
    struct Case {
        double value;
        const char* text;
        double readBack;
    };
    const Case cases[] = {
        {0.00001, "1e-005", 0.00001},
        {1.5e-7, "1.5e-007", 1.5e-7},
        {0.0001, "0.0001", 0.0001},
        {0.1, "0.1", 0.1},
        {1.0 / 3.0, "0.333333333333", 0.333333333333},
        {125.0, "125", 125.0},
        {999999999999.0, "999999999999", 999999999999.0},
        {1e12, "1e+012", 1e12},
        {123456789012345.0, "1.23456789012e+014", 123456789012000.0},
        {1e100, "1e+100", 1e100},
        {-2.5e-300, "-2.5e-300", -2.5e-300},
        {0.0, "0", 0.0},
    };
    TempDir dir;
    const std::string path = dir.path("doubles.grc");
    std::string expected;
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writePortSection(0);
        expected = "\n[Port A]\n";
        // The keys FG_D0, FG_D1 and so on are numbered by index, and the expected text is built
        // alongside in the same order.
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string key = "FG_D" + std::to_string(i);
            EXPECT_EQ(parser.wrtiteConfigFileDoubleKey(key, cases[i].value), 0);
            expected += key + "=" + cases[i].text + ";\n";
        }
        ASSERT_TRUE(parser.commitSaveFile());
    }
    EXPECT_EQ(TempDir::read(path), textModeBytes(expected));

    Fg_ConfigFileParser parser(path.c_str(), true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        // Starts at a value no case reads back, so a parse that writes nothing shows.
        double value = -1.0;
        EXPECT_EQ(parser.parsePortDoubleKey(0, ("FG_D" + std::to_string(i)).c_str(), value), 0);
        EXPECT_EQ(value, cases[i].readBack);
    }
}

// A text is cut at its first line feed and all that follows is dropped: "/tmp/a" stays and the
// injected key and section vanish. A bare value keeps its leading space and loses its trailing
// line feed.
TEST(ConfigFileWrite, TextWithALineFeedCannotAddALine) {
    // Found by fuzzing: a text was written with its line feed, so what
    // followed it read as lines of their own, a key or a section among them.
    TempDir dir;
    const std::string path = dir.path("camera.grc");
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writePortSection(0);
        parser.writeConfigFile("FG_DEBUGFILE", "/tmp/a\nFG_WIDTH=5;\n[Port B]");
        parser.writeConfigFileValue("FG_HEIGHT", " -12px\n");
        parser.writeConfigFileIntKey("FG_WIDTH", 1);
        ASSERT_TRUE(parser.commitSaveFile());
    }
    EXPECT_EQ(
        TempDir::read(path),
        textModeBytes("\n[Port A]\nFG_DEBUGFILE='/tmp/a';\nFG_HEIGHT= -12px;\nFG_WIDTH=1;\n"));
    Fg_ConfigFileParser parser(path.c_str(), true);
    std::int32_t width = 0;
    EXPECT_EQ(parser.parsePortIntKey(0, "FG_WIDTH", width), 0);
    // Only the FG_WIDTH written as its own key is found, not the 5 from the cut-off text.
    EXPECT_EQ(width, 1);
}

// The letter is 'A' plus the port number kept to eight bits: 65 + 255 = 320, and 320 mod 256 is
// 64, which is '@'. 257 mod 256 is 1, so it gives 'B'.
TEST(ConfigFileWrite, PortLetterCountsFromAInEightBits) {
    EXPECT_EQ(Fg_ConfigFileParser::portSectionName(0), "[Port A]");
    EXPECT_EQ(Fg_ConfigFileParser::portSectionName(1), "[Port B]");
    EXPECT_EQ(Fg_ConfigFileParser::portSectionName(25), "[Port Z]");
    EXPECT_EQ(Fg_ConfigFileParser::portSectionName(255), "[Port @]");
    EXPECT_EQ(Fg_ConfigFileParser::portSectionName(257), "[Port B]");
}

// A path passes when ".grc" appears anywhere in it, matched case by case: after the name or in a
// folder name. Upper case does not count, and null or empty fails.
TEST(ConfigFileWrite, OnlyPathsWithTheExtensionPass) {
    struct Case {
        const char* path;
        bool passes;
    };
    const Case cases[] = {
        {"camera.grc", true},
        {"/data/camera.grc.bak", true},
        {"/data/x.grc/camera", true},
        {"camera.GRC", false},
        {"camera_grc", false},
        {"camera.gr", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path == nullptr ? "(none)" : c.path);
        EXPECT_EQ(Fg_ConfigFileParser::checkFileType(c.path), c.passes);
    }
}

// A plain file name with the wrong extension is refused before anything is created. So are a
// missing parent folder, null, a folder target and a FIFO target.
TEST(ConfigFileWrite, SaveFileIsRefusedWithoutExtensionFolderOrRegularTarget) {
    TempDir dir;
    Fg_ConfigFileParser parser;
    const std::string plain = dir.path("camera.txt");
    EXPECT_FALSE(parser.setSaveFile(plain.c_str()));
    EXPECT_FALSE(std::filesystem::exists(plain));
    EXPECT_FALSE(parser.setSaveFile(dir.path("missing/camera.grc").c_str()));
    EXPECT_FALSE(parser.setSaveFile(nullptr));
    const std::string folder = dir.path("folder.grc");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(parser.setSaveFile(folder.c_str()));
    const test::system::Fifo fifo(dir.path("fifo.grc"));
    // An empty path means the system made no FIFO.
    ASSERT_FALSE(fifo.path().empty());
    // Taken after the FIFO exists, so the final comparison shows that the refused call left no
    // file behind.
    const auto files = filesIn(dir.path(""));
    EXPECT_FALSE(parser.setSaveFile(fifo.path().c_str()));
    // Nothing open: writes go nowhere and say so, and there is nothing to
    // commit.
    EXPECT_EQ(parser.writeConfigFileIntKey("FG_WIDTH", 1), EOF);
    EXPECT_EQ(parser.writeConfigFile("Typ", "Tarvik"), EOF);
    EXPECT_FALSE(parser.commitSaveFile());
    EXPECT_EQ(filesIn(dir.path("")), files);
}

TEST(ConfigFileWrite, SaveReplacesAnExistingFileOnlyAtTheCommit) {
    TempDir dir;
    const std::string old = "[Port A]\nFG_WIDTH=1;\nFG_HEIGHT=2;\n";
    const std::string path = dir.write("camera.grc", old);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    // As the system shows them (Windows keeps no more than read-only or not).
    const auto permissions = std::filesystem::status(path).permissions();
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writeConfigFileIntKey("FG_WIDTH", 3);
        EXPECT_EQ(TempDir::read(path), old);
        ASSERT_TRUE(parser.commitSaveFile());
    }
    // The new file holds only this save's key; none of the old lines are merged in.
    EXPECT_EQ(TempDir::read(path), textModeBytes("FG_WIDTH=3;\n"));
    // The replaced file keeps who may read it.
    EXPECT_EQ(std::filesystem::status(path).permissions(), permissions);
    {
        // A save that never commits (a failure on the way) changes nothing.
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writeConfigFileIntKey("FG_WIDTH", 4);
    }
    EXPECT_EQ(TempDir::read(path), textModeBytes("FG_WIDTH=3;\n"));
    EXPECT_EQ(filesIn(dir.path("")), std::vector<std::string>{"camera.grc"});
}

TEST(ConfigFileWrite, SaveThroughALinkReplacesTheFileItNames) {
    TempDir dir;
    const std::string real = dir.write("real.grc", "old\n");
    const std::string link = dir.path("link.grc");
    // Where links cannot be made the test is skipped, not failed.
    if (!test::system::makeLink(real, link)) {
        GTEST_SKIP() << "the system makes no links for this process";
    }
    Fg_ConfigFileParser parser;
    ASSERT_TRUE(parser.setSaveFile(link.c_str()));
    parser.writeConfigFileIntKey("FG_WIDTH", 5);
    ASSERT_TRUE(parser.commitSaveFile());
    // The link stays a link, and the file it names gets the new text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::read(real), textModeBytes("FG_WIDTH=5;\n"));
}

TEST(ConfigFileWrite, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string old = "[Port A]\nFG_WIDTH=1;\n";
    const std::string path = dir.write("camera.grc", old);
    // Runs only where the size limit can be set; the checks after it hold either way.
    if (test::system::FileSizeLimit::available()) {
        // A write that fails part way.
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writeConfigFile("FG_DEBUGFILE", std::string(4096, 'x'));
        // Set after the text is handed to the parser and before the commit, so the commit is where
        // the 4096 characters run past the 100-byte limit.
        const test::system::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(parser.commitSaveFile());
    }
    EXPECT_EQ(TempDir::read(path), old);
    EXPECT_EQ(filesIn(dir.path("")), std::vector<std::string>{"camera.grc"});
    {
        // The rename that fails: the target became a folder meanwhile.
        const std::string target = dir.path("later.grc");
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(target.c_str()));
        parser.writeConfigFileIntKey("FG_WIDTH", 2);
        // The target turns into a folder with content after the save was opened, so the commit
        // cannot put the file there and must leave the folder and what it holds.
        std::filesystem::create_directory(target);
        std::filesystem::create_directory(dir.path("later.grc/inside"));
        EXPECT_FALSE(parser.commitSaveFile());
        EXPECT_TRUE(std::filesystem::is_directory(dir.path("later.grc/inside")));
    }
    // Only the two names are left: no temporary file from either failed save.
    EXPECT_EQ(filesIn(dir.path("")), (std::vector<std::string>{"camera.grc", "later.grc"}));
}

}  // namespace
}  // namespace qvex
