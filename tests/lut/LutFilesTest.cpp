// Saving the tables to a lookup-table file and loading a user's file,
// through the exports on the simulated board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LutTest.h"
#include "TestSystem.h"

namespace qvex::test {
namespace {

namespace fs = std::filesystem;

// A channel header in the writer's layout: id, count, format 0 and number 0, each ended by ";\n".
// The count is 64-bit so it can take std::ssize directly.
std::string header(std::int32_t id, std::int64_t count) {
    return "id=" + std::to_string(id) + ";\nnrOfElements=" + std::to_string(count) +
           ";\nformat=0;\nnumber=0;\n";
}

// A gray file in the writer's layout: three blank lines after the version line, then one [gray]
// section with id 3.
std::string grayFile(const std::vector<std::int32_t>& values) {
    return "# Lut data file v1.1\n\n\n\n[gray]\n\n" + header(3, std::ssize(values)) +
           elementLines(values);
}

// A colour file with the same values in red, green and blue, ids 0 to 2, and two blank lines
// before green and blue.
std::string colourFile(const std::vector<std::int32_t>& values) {
    std::string text = "# Lut data file v1.1\n\n";
    const char* sections[] = {"[red]", "[green]", "[blue]"};
    for (std::int32_t i = 0; i < 3; ++i) {
        text += (i == 0 ? "" : "\n\n") + std::string(sections[i]) + "\n\n" +
                header(i, std::ssize(values)) + elementLines(values);
    }
    return text;
}

// LutTest gives the applet helpers; LutFolder gives the temporary folder with its path() and
// write().
class LutFilesTest : public LutTest, protected LutFolder {};

// applet names the library and ids the tables to fill. tables holds the design names the load must
// write, in that order. entries and maximum give the table's size and largest value, and head is
// the prefix the saved file must begin with.
struct RoundTrip {
    const char* applet;
    std::vector<std::int32_t> ids;
    std::vector<std::string> tables;
    std::uint32_t entries;
    std::int32_t maximum;
    std::string head;
};

TEST_F(LutFilesTest, SavedTablesLoadBackExactly) {
    // Tarvik has three tables of 16384 entries up to 16383; Zandor has one gray table of 65536
    // entries up to 65535.
    const RoundTrip cases[] = {
        {"Tarvik",
         {kLutValueRed, kLutValueGreen, kLutValueBlue},
         {"R", "G", "B"},
         16384,
         16383,
         "# Lut data file "
         "v1.1\n\n[red]\n\nid=0;\nnrOfElements=16384;\nformat=0;\nnumber=0;\n0,0;\n"},
        {"Zandor",
         {kLutValue},
         {"LookupTable"},
         65536,
         65535,
         "# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\nnrOfElements=65536;\nformat=0;\nnumber=0;\n"
         "0,0;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // Distinct tables: red i, green V - i, blue i / 2.
        std::vector<std::vector<std::int32_t>> saved;
        for (std::size_t t = 0; t < c.ids.size(); ++t) {
            std::vector<std::int32_t> values(c.entries);
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.entries); ++i) {
                // For Tarvik, blue entry 16383 gets 16383 / 2 = 8191, which is why the saved file
                // must end with "16383,8191;".
                values[static_cast<std::size_t>(i)] = t == 0 ? i : t == 1 ? c.maximum - i : i / 2;
            }
            // {2, 0, entries} addresses the whole table from entry 0.
            ASSERT_EQ(setRun(a, c.ids[t], {2, 0, c.entries}, values.data()), 0);
            saved.push_back(values);
        }
        const auto file = path(std::string(c.applet) + ".lut");
        // Setting the save path writes the file at once; the getter then returns that path.
        ASSERT_EQ(setText(a, kLutSaveFile, file), 0);
        EXPECT_EQ(getText(a, kLutSaveFile), file);
        const auto bytes = system::textModeText(fileBytes(file));
        EXPECT_EQ(bytes.substr(0, c.head.size()), c.head);
        if (c.ids.size() == 3) {
            // The ";" ending red's last element line is followed by two blank lines before the
            // next section, giving three newlines in a row.
            EXPECT_NE(bytes.find(";\n\n\n[green]\n\nid=1;\n"), std::string::npos);
            EXPECT_NE(bytes.find(";\n\n\n[blue]\n\nid=2;\n"), std::string::npos);
            EXPECT_TRUE(bytes.ends_with("\n16383,8191;\n"));
        }
        // Change the tables, then load the file.
        ASSERT_EQ(setDouble(a, kProcessingGain, 2.0), 0);
        ASSERT_EQ(setText(a, kLutCustomFile, file), 0);
        // Cleared so that lutWrites() below holds only the load's writes.
        sim::clearJournal();
        // Switching to the custom type loads the stored file. That means one design write per
        // table, in table order, each from entry 0 with the whole saved table.
        ASSERT_EQ(setInt(a, kLutType, kTypeCustom), 0);
        const auto writes = lutWrites();
        ASSERT_EQ(writes.size(), c.ids.size());
        for (std::size_t t = 0; t < c.ids.size(); ++t) {
            EXPECT_EQ(table(a, c.ids[t], c.entries), saved[t]) << c.tables[t];
            EXPECT_EQ(writes[t].table, c.tables[t]);
            EXPECT_EQ(writes[t].start, 0u);
            EXPECT_EQ(writes[t].values, saved[t]) << c.tables[t];
        }
    }
}

TEST_F(LutFilesTest, FileReplacesAsManyEntriesAsItHolds) {
    StartedApplet a(AppletLibrary::named("Dunvel"), 0, kSkipDefaults);
    // With the custom type already chosen, each later setText of the path loads the file at once.
    ASSERT_EQ(setInt(a, kLutType, kTypeCustom), 0);
    std::vector<std::int32_t> current(16384, 77);
    // All 16384 entries start at 77.
    ASSERT_EQ(setRun(a, kLutValue, {2, 0, 16384}, current.data()), 0);
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::int32_t> result;
    };
    std::vector<std::int32_t> ten(10), full(16384), tenThenFull(16384);
    for (std::int32_t i = 0; i < 16384; ++i) {
        full[static_cast<std::size_t>(i)] = 65535 - i;
        tenThenFull[static_cast<std::size_t>(i)] = i < 10 ? 1000 + i : 65535 - i;
    }
    for (std::int32_t i = 0; i < 10; ++i) {
        ten[static_cast<std::size_t>(i)] = 1000 + i;
    }
    std::string crlf;
    for (const char ch : grayFile(ten)) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    std::string huge = grayFile(full);
    // Only the count changes, 18 characters replaced; the file still holds 16384 element lines,
    // and the table takes them all.
    huge.replace(huge.find("nrOfElements=16384"), 18, "nrOfElements=1000000");
    // The cases share one applet and run in order. The first loads the full table, so the
    // ten-entry files replace entries 0 to 9 with 1000 to 1009 and leave entry 10 at 65535 - 10 =
    // 65525, not at 77.
    const Case cases[] = {
        {"a file of 16384 entries announcing 1000000", huge, full},
        {"ten entries replace the first ten", grayFile(ten), tenThenFull},
        {"line ends of CR LF", crlf, tenThenFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::clearJournal();
        ASSERT_EQ(setText(a, kLutCustomFile, write("case.lut", c.text)), 0);
        EXPECT_EQ(table(a, kLutValue, 16384), c.result);
        const auto writes = lutWrites();
        // Each load writes the table in one run holding the whole table, not only the entries the
        // file held.
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].values, c.result);
    }
}

// A file that cannot be loaded leaves the tables, the design and the value
// that asked for it as they were, whichever setter asked.
TEST_F(LutFilesTest, HostileFilesAreRefusedAsAWhole) {
    const std::vector<std::int32_t> four{1, 2, 3, 4};
    const auto good = colourFile(four);
    // Puts value in place of red's entry 1, at the first "1,2;" in the text.
    auto withValue = [&](const std::string& value) {
        auto text = good;
        text.replace(text.find("1,2;"), 4, "1," + value + ";");
        return text;
    };
    // A gray file with one line removed, such as an element line.
    auto without = [&](const std::string& line) {
        auto text = grayFile(four);
        text.erase(text.find(line), line.size());
        return text;
    };
    // In every section.
    auto replaced = [&](const std::string& from, const std::string& to) {
        auto text = good;
        // Searching resumes after the inserted text, so a replacement is never scanned again; with
        // an empty replacement it resumes at the same place.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, from.size(), to);
            at += to.size();
        }
        return text;
    };
    const system::Fifo fifo(path("fifo.lut"));
    ASSERT_FALSE(fifo.path().empty());
    const auto large = path("large.lut");
    // A valid file followed by 16 MiB of newlines, so only its size is wrong.
    std::ofstream(large, std::ios::binary) << good << std::string(16 * 1024 * 1024, '\n');
    std::string garbage;
    // 4096 bytes from a fixed formula, the same on every run.
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>((i * 37 + 11) % 256);
    }
    struct Case {
        const char* what;
        const char* applet;
        std::string path;
        std::int32_t status;
    };
    // Paths that name no regular file give FG_ERROR_FILE_MISSING. Every file that exists but
    // cannot be loaded gives FG_ERROR_FILE_NOT_WRITABLE: a count of 0 or below, a value over the
    // maximum (16384 for Tarvik, 65536 for Selmor), the wrong layout, or a missing element line.
    const Case cases[] = {
        {"a path that names nothing", "Tarvik", path("missing.lut"), FG_ERROR_FILE_MISSING},
        {"a folder", "Tarvik", dir.path().string(), FG_ERROR_FILE_MISSING},
        {"a FIFO", "Tarvik", fifo.path(), FG_ERROR_FILE_MISSING},
        {"more than 16 MiB", "Tarvik", large, FG_ERROR_FILE_NOT_WRITABLE},
        {"an empty file", "Tarvik", write("empty.lut", ""), FG_ERROR_FILE_NOT_WRITABLE},
        {"binary garbage", "Tarvik", write("garbage.lut", garbage), FG_ERROR_FILE_NOT_WRITABLE},
        {"no count", "Tarvik", write("a.lut", replaced("nrOfElements=4;", "")),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a count of 0", "Tarvik", write("b.lut", replaced("nrOfElements=4;", "nrOfElements=0;")),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a negative count", "Tarvik",
         write("c.lut", replaced("nrOfElements=4;", "nrOfElements=-5;")),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a value above the maximum", "Tarvik", write("d.lut", withValue("16384")),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a negative value", "Tarvik", write("e.lut", withValue("-1")), FG_ERROR_FILE_NOT_WRITABLE},
        {"a value beyond 32 bits", "Tarvik", write("f.lut", withValue("99999999999999999999")),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a colour file where a gray one belongs", "Dunvel", write("g.lut", good),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a gray file where a colour one belongs", "Selmor", write("h.lut", grayFile(four)),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"an element line missing", "Zandor", write("i.lut", without("2,3;\n")),
         FG_ERROR_FILE_NOT_WRITABLE},
        {"a value above the maximum of 16 bits", "Selmor", write("j.lut", withValue("65536")),
         FG_ERROR_FILE_NOT_WRITABLE},
    };
    for (const auto& c : cases) {
        // Each file is refused both ways: by storing its path while the type is custom, and by
        // switching to the custom type after the path was stored under the processing type.
        for (const bool byType : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byType ? ", by the type" : ", by the path"));
            SetUp();
            StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
            // The gray table where the applet has one, otherwise red.
            const auto id = infoRecord(a, 0, kLutValue) != nullptr ? kLutValue : kLutValueRed;
            // 2 to the power of the input bits, so 14 bits give 16384 entries.
            const auto entries = 1u << getInt(a, kLutInBits);
            std::vector<std::int32_t> before(entries, 9);
            // Every entry is set to 9 so the table is known before the refused load.
            ASSERT_EQ(setRun(a, id, {2, 0, entries}, before.data()), 0);
            ASSERT_EQ(setInt(a, kLutType, byType ? kTypeProcessing : kTypeCustom), 0);
            if (byType) {
                ASSERT_EQ(setText(a, kLutCustomFile, c.path), 0);  // kept: the curve is in use
            }
            const auto tableBefore = table(a, id, entries);
            sim::clearJournal();
            EXPECT_EQ(
                byType ? setInt(a, kLutType, kTypeCustom) : setText(a, kLutCustomFile, c.path),
                c.status);
            // The last error number must match the returned code.
            EXPECT_EQ(a->Fg_getLastErrorNumber(a.handle()), c.status);
            // Type, stored path and the file record's access stay as before. By path, the refused
            // path is not stored; the access stays 1 under the processing type and 7 under the
            // custom type.
            EXPECT_EQ(getInt(a, kLutType), byType ? kTypeProcessing : kTypeCustom);
            EXPECT_EQ(getText(a, kLutCustomFile), byType ? c.path : "");
            EXPECT_EQ(infoRecord(a, 0, kLutCustomFile)->access, byType ? 1 : 7);
            EXPECT_EQ(table(a, id, entries), tableBefore);
            // No table write reaches the runtime, not even for the sections that were valid.
            EXPECT_FALSE(anyLutWrite());
        }
    }
}

TEST_F(LutFilesTest, CustomFileWithALineBreakIsRefused) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    const auto file = write("a.lut", colourFile({1, 2}));
    // The path is refused under both types. That holds for an existing file's path with a trailing
    // newline and for a lone CR.
    for (const auto type : {kTypeProcessing, kTypeCustom}) {
        ASSERT_EQ(setInt(a, kLutType, type), 0);
        for (const std::string& bad :
             {file + "\n", std::string("a\nb.lut"), std::string("a\rb.lut")}) {
            sim::clearJournal();
            EXPECT_EQ(setText(a, kLutCustomFile, bad), FG_ERROR_VALUE_NOT_ALLOWED);
            EXPECT_EQ(getText(a, kLutCustomFile), "");
            // A refused path leads to no design write.
            EXPECT_TRUE(designWrites().empty());
        }
    }
}

TEST_F(LutFilesTest, FailedSaveKeepsTheOldPathAndAnyEarlierFile) {
    StartedApplet a(AppletLibrary::named("Zandor"), 0, kSkipDefaults);
    const auto earlier = write("earlier.lut", "earlier bytes");
    const auto blocker = write("file.lut", "not a folder");
    fs::create_directory(dir.path() / "folder.lut");
    // A first save succeeds and fixes the path and bytes that the failures below must leave alone.
    ASSERT_EQ(setText(a, kLutSaveFile, path("first.lut")), 0);
    const auto first = fileBytes(path("first.lut"));
    EXPECT_EQ(first.substr(0, 20), "# Lut data file v1.1");
    std::vector<std::string> refused = {blocker + "/x.lut", path("folder.lut"),
                                        path("missing/x.lut")};
    for (const auto& target : refused) {
        SCOPED_TRACE(target);
        // Each unwritable target returns FG_ERROR_FILE_NOT_WRITABLE, and the stored path stays
        // first.lut.
        EXPECT_EQ(setText(a, kLutSaveFile, target), FG_ERROR_FILE_NOT_WRITABLE);
        EXPECT_EQ(getText(a, kLutSaveFile), path("first.lut"));
    }
    if (system::readOnlyFoldersRefuseWrites()) {
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        // earlier.lut itself stays writable but the folder is read-only; the save must fail and
        // leave its bytes.
        EXPECT_EQ(setText(a, kLutSaveFile, earlier), FG_ERROR_FILE_NOT_WRITABLE);
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(fileBytes(earlier), "earlier bytes");
    }
    // An empty path is kept and writes nothing.
    const auto count = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    EXPECT_EQ(setText(a, kLutSaveFile, ""), 0);
    EXPECT_EQ(getText(a, kLutSaveFile), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), count);
    // first.lut is untouched by all the failed saves and the empty one.
    EXPECT_EQ(fileBytes(path("first.lut")), first);
}

}  // namespace
}  // namespace qvex::test
