// The lookup-table file format on its own: the writer's exact bytes, the
// reading rules, and what the reader and writer refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppletHarness.h"
#include "LutTest.h"
#include "TestSystem.h"
#include "persistence/LutFile.h"

namespace qvex::test {
namespace {

namespace fs = std::filesystem;

// Builds a channel with the given values and id; every other header field keeps LutChannel's
// default.
LutChannel channel(std::vector<std::int32_t> values, std::int32_t id) {
    LutChannel c;
    c.values = std::move(values);
    c.id = id;
    return c;
}

// LutFolder supplies dir, path() and write(), which every test below uses for its files.
class LutFileTest : public ::testing::Test, protected LutFolder {};

TEST_F(LutFileTest, WriterGivesTheColourAndGrayLayoutsByteForByte) {
    const auto colour = path("colour.lut");
    ASSERT_EQ(TextFile::writeRgbLut(colour, channel({5, 6, 7}, 0), channel({8, 9, 10}, 1),
                                    channel({0, 65535, 1}, 2)),
              0);
    // Colour layout: the version line and one blank line, then each section's header (id,
    // nrOfElements, format, number) and its index,value lines. Green and blue are preceded by two
    // blank lines, and 65535 is written unchanged.
    EXPECT_EQ(
        fileBytes(colour),
        system::textModeBytes(
            "# Lut data file v1.1\n\n[red]\n\nid=0;\nnrOfElements=3;\nformat=0;\nnumber=0;\n"
            "0,5;\n1,6;\n2,7;\n"
            "\n\n[green]\n\nid=1;\nnrOfElements=3;\nformat=0;\nnumber=0;\n0,8;\n1,9;\n2,10;\n"
            "\n\n[blue]\n\nid=2;\nnrOfElements=3;\nformat=0;\nnumber=0;\n0,0;\n1,65535;\n2,1;\n"));
    const auto gray = path("gray.lut");
    // The gray layout puts three blank lines between the version line and the single [gray]
    // section.
    ASSERT_EQ(TextFile::writeGrayLut(gray, channel({123, 0}, 3)), 0);
    EXPECT_EQ(fileBytes(gray), system::textModeBytes("# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\n"
                                                     "nrOfElements=2;\nformat=0;\nnumber=0;\n"
                                                     "0,123;\n1,0;\n"));
}

TEST_F(LutFileTest, ColourFileReadsBackWithTheRedHeaderForEveryChannel) {
    std::vector<std::int32_t> red(300), green(300), blue(300);
    for (std::int32_t i = 0; i < 300; ++i) {
        red[static_cast<std::size_t>(i)] = i;
        green[static_cast<std::size_t>(i)] = 65535 - i;
        blue[static_cast<std::size_t>(i)] = i / 2;
    }
    const auto file = path("a.lut");
    ASSERT_EQ(TextFile::writeRgbLut(file, channel(red, 0), channel(green, 1), channel(blue, 2)), 0);
    LutChannel r, g, b;
    // 16384 is the most entries read per channel; the 300 written here all fit.
    ASSERT_EQ(TextFile::readRgbLut(file, r, g, b, 16384), 0);
    EXPECT_EQ(r.values, red);
    EXPECT_EQ(g.values, green);
    EXPECT_EQ(b.values, blue);
    // Each channel reports red's header, so green and blue read id 0 although they were written
    // with 1 and 2.
    for (const auto* c : {&r, &g, &b}) {
        EXPECT_EQ(c->id, 0);
        EXPECT_EQ(c->nrOfElements, 300);
        EXPECT_EQ(c->format, 0);
        EXPECT_EQ(c->number, 0);
        EXPECT_TRUE(c->sectionFound);
        EXPECT_EQ(c->elementLinesFound, 300u);
    }
}

TEST_F(LutFileTest, ReadingRulesOfTheFormat) {
    const std::string head = "# Lut data file v1.1\n\n[gray]\n\nid=3;\n";
    struct Case {
        const char* what;
        std::string text;
        std::uint32_t maxElements;
        std::int32_t nrOfElements;
        std::vector<std::int32_t> values;
        std::uint32_t linesFound;
        bool sectionFound = true;
    };
    // The awaited "1," falls across the cut at 255 bytes.
    const std::string cutLine = std::string(254, 'x') + "1,2;\n";
    // Each case gives the text, the reader's maxElements, and the expected count, values, element
    // lines found and section flag. For example, a count of 1000000 with maxElements 2 keeps {1,
    // 2}, and a count of 3 with two lines pads with 0 to {1, 2, 0}.
    const Case cases[] = {
        {"line ends of CR LF",
         "[gray]\r\nnrOfElements=3;\r\n0,4;\r\n1,5;\r\n2,6;\r\n",
         10,
         3,
         {4, 5, 6},
         3},
        {"no line end at the end", head + "nrOfElements=2;\n0,1;\n1,2;", 10, 2, {1, 2}, 2},
        {"blanks around the numbers",
         head + "nrOfElements = 2 ;\n0, 7;\n1,\t-8;\n",
         10,
         2,
         {7, -8},
         2},
        {"quotes delimit a header value",
         head + "nrOfElements='2';\n0,1;\n1,2;\n",
         10,
         2,
         {1, 2},
         2},
        {"more elements than the table holds",
         head + "nrOfElements=1000000;\n0,1;\n1,2;\n2,3;\n",
         2,
         1000000,
         {1, 2},
         2},
        {"fewer lines than announced", head + "nrOfElements=3;\n0,1;\n1,2;\n", 10, 3, {1, 2, 0}, 2},
        {"a missing count is 0", head + "0,1;\n", 10, 0, {}, 0},
        {"a negative count reads nothing", head + "nrOfElements=-5;\n0,1;\n", 10, -5, {}, 0},
        {"a huge count stops at the largest integer",
         head + "nrOfElements=99999999999999;\n0,9;\n",
         1,
         2147483647,
         {9},
         1},
        {"a huge value stops at the largest integer",
         head + "nrOfElements=2;\n0,99999999999999999999;\n1,-99999999999999999999;\n",
         10,
         2,
         {2147483647, -2147483647 - 1},
         2},
        {"elements wait for their index",
         head + "nrOfElements=2;\n1,5;\n0,6;\n1,7;\n",
         10,
         2,
         {6, 7},
         2},
        {"the index may stand anywhere in the line",
         head + "nrOfElements=1;\n10,5;\n",
         10,
         1,
         {5},
         1},
        {"an element line without a value", head + "nrOfElements=2;\n0,\n1,3;\n", 10, 2, {0, 3}, 2},
        {"a long line is read in pieces",
         head + "nrOfElements=2;\n0,1;\n" + cutLine + "1,3;\n",
         10,
         2,
         {1, 3},
         2},
        {"a line of 1000 bytes",
         head + "nrOfElements=2;\n0,1;\n" + std::string(1000, '7') + "\n1,3;\n",
         10,
         2,
         {1, 3},
         2},
        {"matching stops at a NUL byte",
         head + "nrOfElements=2;\n0,1;\nx" + std::string(1, '\0') + "1,2;\n1,4;\n",
         10,
         2,
         {1, 4},
         2},
        {"elements before the section do not count",
         "nrOfElements=2;\n0,1;\n1,2;\n[gray]\n0,3;\n1,4;\n",
         10,
         2,
         {3, 4},
         2},
        {"no section", "nrOfElements=2;\n0,1;\n1,2;\n", 10, 2, {0, 0}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass overwrites case.lut, so a case reads only its own text.
        const auto file = write("case.lut", c.text);
        LutChannel read;
        // The reader returns 0 in every case, even with no section. Elements are taken in index
        // order by finding the awaited index and comma in a line, so "10,5;" serves index 0, and a
        // "1," line seen before index 0 is skipped.
        ASSERT_EQ(TextFile::readLutChannel(file, read, "[gray]", c.maxElements), 0);
        // This is the count as read and clamped, not the number of values: a huge count reads
        // 2147483647 while values hold only maxElements.
        EXPECT_EQ(read.nrOfElements, c.nrOfElements);
        EXPECT_EQ(read.values, c.values);
        EXPECT_EQ(read.elementLinesFound, c.linesFound);
        EXPECT_EQ(read.sectionFound, c.sectionFound);
    }
}

TEST_F(LutFileTest, SectionsDoNotStopTheElementScan) {
    // Green has no element lines of its own: it takes blue's.
    const auto file = write("a.lut",
                            "[red]\nnrOfElements=2;\nnumber=258;\nformat=-1;\n0,1;\n1,2;\n"
                            "[green]\n[blue]\n0,5;\n1,6;\n");
    LutChannel r, g, b;
    ASSERT_EQ(TextFile::readRgbLut(file, r, g, b, 16), 0);
    EXPECT_EQ(r.values, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(g.values, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(b.values, (std::vector<std::int32_t>{5, 6}));
    // 258 stands in red's header; kept in 8 bits it becomes 258 - 256 = 2, and green reports it
    // because green takes red's header.
    EXPECT_EQ(g.number, 2);  // kept in 8 bits
    EXPECT_EQ(g.format, -1);
}

TEST_F(LutFileTest, OnlyRegularFilesUpToTheLimitAreRead) {
    const system::Fifo fifo(path("fifo.lut"));
    // An empty path means the FIFO could not be made, so the test stops there.
    ASSERT_FALSE(fifo.path().empty());
    const auto large = path("large.lut");
    const auto limit = path("limit.lut");
    // One byte over kSizeLimit. The limit file below is exactly kSizeLimit long: the gray content
    // first, then newlines.
    std::ofstream(large, std::ios::binary) << std::string(TextFile::kSizeLimit + 1, '\n');
    const std::string content = "[gray]\nnrOfElements=1;\n0,7;\n";
    std::ofstream(limit, std::ios::binary)
        << content << std::string(TextFile::kSizeLimit - content.size(), '\n');
    ASSERT_EQ(fs::file_size(limit), TextFile::kSizeLimit);
    struct Case {
        std::string path;
        bool exists;
        int read;
    };
    // exists() is false for a missing path, a folder and a FIFO. Both readers return -1 for those
    // and for the oversize file, and 0 at exactly the limit.
    const Case cases[] = {
        {path("missing.lut"), false, -1},
        {dir.path().string(), false, -1},
        {fifo.path(), false, -1},  // neither waits for a writer
        {large, true, -1},
        {limit, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TextFile::exists(c.path), c.exists);
        LutChannel gray;
        EXPECT_EQ(TextFile::readLutChannel(c.path, gray, "[gray]", 16), c.read);
        LutChannel r, g, b;
        EXPECT_EQ(TextFile::readRgbLut(c.path, r, g, b, 16), c.read);
    }
    LutChannel gray;
    // The file at the limit still yields its one value, 7.
    ASSERT_EQ(TextFile::readLutChannel(limit, gray, "[gray]", 16), 0);
    EXPECT_EQ(gray.values, std::vector<std::int32_t>{7});
}

TEST_F(LutFileTest, FailedWriteLeavesTheEarlierFileAndNoTemporaryFile) {
    const auto earlier = write("kept.lut", "earlier bytes");
    const auto blocker = write("file.lut", "a file, not a folder");
    fs::create_directory(dir.path() / "folder.lut");
    const auto gray = channel({1, 2}, 3);
    // A parent that is a regular file cannot hold x.lut.
    EXPECT_EQ(TextFile::writeGrayLut(blocker + "/x.lut", gray), -1);
    // The target is a folder; the write fails and the folder survives.
    EXPECT_EQ(TextFile::writeGrayLut(path("folder.lut"), gray), -1);
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.lut"));
    // The parent folder does not exist.
    EXPECT_EQ(TextFile::writeGrayLut(path("missing/x.lut"), gray), -1);
    if (system::readOnlyFoldersRefuseWrites()) {
        // kept.lut itself stays writable and only new entries in the folder are denied, yet the
        // write must still fail and leave the earlier bytes.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(TextFile::writeRgbLut(earlier, gray, gray, gray), -1);
        // Restored before the listing and the rewrite below.
        fs::permissions(dir.path(), fs::perms::owner_all);
    }
    EXPECT_EQ(fileBytes(earlier), "earlier bytes");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Only the three names the test created: no failed write left a file behind.
    EXPECT_EQ(names, (std::vector<std::string>{"file.lut", "folder.lut", "kept.lut"}));
    // A successful write replaces the earlier file.
    ASSERT_EQ(TextFile::writeGrayLut(earlier, gray), 0);
    // 20 is the length of the version line, which the new content must start with.
    EXPECT_EQ(fileBytes(earlier).substr(0, 20), "# Lut data file v1.1");
}

}  // namespace
}  // namespace qvex::test
