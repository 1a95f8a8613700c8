/*
 * Tests how ConfigStore turns text files and set() calls into entries that lookup and
 * keysOfSection report. Each file test writes its text into a TempDir of its own, loads it with
 * loadFile(path, keepExisting, overwrite) and compares every entry it expects. The first
 * constructor argument chooses sectioned keys of the form section::key (true) or flat keys
 * (false). The parameter tables pin the line-parsing rules and the choice between an existing
 * value, the first duplicate and the last duplicate. Later tests cover a missing file and the key
 * shapes set accepts.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "TempDir.h"
#include "platform/ConfigStore.h"

namespace {

using qvex::templates::platform::ConfigStore;
using qvex::test::TempDir;

using SectionEntries = std::map<std::string, std::string>;

// One file and what it must give; name becomes the test name's suffix, and caseSensitive is
// applied with setCaseSensitive before loading.
struct LineRulesCase {
    const char* name;
    const char* text;
    bool caseSensitive;
    // Every section listed must hold exactly these entries (key part -> value).
    std::map<std::string, SectionEntries> sections;
};

class ConfigStoreLineRules : public testing::TestWithParam<LineRulesCase> {};

// A section listed with an empty map asserts that it has no keys at all, which is how cases prove
// that text went nowhere.
TEST_P(ConfigStoreLineRules, SectionedFileGivesExactlyTheseEntries) {
    const LineRulesCase& c = GetParam();
    // As the applet does: constructed case-insensitive, switched before loading.
    ConfigStore store(true, false);
    store.setCaseSensitive(c.caseSensitive);
    const TempDir folder;
    // Both flags are true, but on a new store neither has anything to keep or replace, so only the
    // line rules decide the outcome.
    ASSERT_TRUE(store.loadFile(folder.write("store.conf", c.text), true, true));

    for (const auto& [section, entries] : c.sections) {
        std::set<std::string> expectedKeys;
        for (const auto& [key, value] : entries) {
            expectedKeys.insert(key);
            bool found = false;
            EXPECT_EQ(store.lookup(section + "::" + key, &found), value) << section << "::" << key;
            EXPECT_TRUE(found) << section << "::" << key;
        }
        // Comparing the whole key set also catches extra entries that the per-key lookups would
        // miss.
        EXPECT_EQ(store.keysOfSection(section), expectedKeys) << "section '" << section << "'";
    }
}

// Worked outcomes: "a = b = c" splits at the first equals sign and keeps the inner spaces of "b =
// c". "va#lue" is cut at '#' to "va", and tabs and CR are trimmed. Leading bytes before '[' stop
// the header from being seen. "[  ]" makes lines be ignored until "[t]". "[" and "[]" are skipped,
// but "[x = 1" becomes the key "[x". " = v" stores an empty key. A last line without a line feed
// is still read.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigStoreLineRules,
    testing::Values(
        LineRulesCase{"FoldedWhenCaseInsensitive",
                      "[tarvik]\nDevice1_Process0_Buffer_0_XLength = Yes # on\n",
                      false,
                      {{"Tarvik", {{"DEVICE1_PROCESS0_BUFFER_0_XLENGTH", "Yes"}}}}},
        LineRulesCase{"KeptAsWrittenWhenCaseSensitive",
                      "[tarvik]\nDevice1_Process0_Buffer_0_XLength = Yes # on\n",
                      true,
                      {{"tarvik", {{"Device1_Process0_Buffer_0_XLength", "Yes"}}}, {"Tarvik", {}}}},
        LineRulesCase{"SplitAtTheFirstEquals", "[s]\na = b = c\n", true, {{"s", {{"a", "b = c"}}}}},
        LineRulesCase{"LinesBeforeTheFirstHeaderIgnored",
                      "x = 1\n[s]\ny = 2\n",
                      true,
                      {{"s", {{"y", "2"}}}, {"", {}}}},
        LineRulesCase{
            "ByteOrderMarkSpoilsTheHeader", "\xEF\xBB\xBF[s]\ny = 2\n", true, {{"s", {}}}},
        LineRulesCase{"BlankHeaderIgnoresLinesUntilTheNextHeader",
                      "[s]\na = 1\n[  ]\nb = 2\n[t]\nc = 3\n",
                      true,
                      {{"s", {{"a", "1"}}}, {"t", {{"c", "3"}}}, {"", {}}}},
        LineRulesCase{"ShortBracketLinesSkippedUnclosedBracketIsAnEntry",
                      "[s]\n[\n[]\n[x = 1\n",
                      true,
                      {{"s", {{"[x", "1"}}}}},
        LineRulesCase{
            "TrimmedCommentsBlanksAndLinesWithoutEquals",
            "  [ s ]  # header\r\n\tkey\t=\tva#lue\r\n# only a comment\n\n  \nno equals\n",
            true,
            {{"s", {{"key", "va"}}}}},
        LineRulesCase{"LastLineWithoutLineFeedAndEmptyKey",
                      "[s]\n = v\nlast = 1",
                      true,
                      {{"s", {{"", "v"}, {"last", "1"}}}}}),
    [](const testing::TestParamInfo<LineRulesCase>& param) { return param.param.name; });

// In a flat store a "::" inside a key is plain text, so "x::y" is one whole key, and the header
// line adds no prefix.
TEST(ConfigStore, StoreWithoutSectionsTakesEveryLineAsAnEntry) {
    ConfigStore store(false, true);
    const TempDir folder;
    ASSERT_TRUE(store.loadFile(folder.write("flat.conf", "[s]\na = 1\nx::y = 2\n"), true, true));
    EXPECT_EQ(store.lookup("a"), "1");
    EXPECT_EQ(store.lookup("x::y"), "2");
    // found starts true so that the check proves lookup writes false on a miss; a miss also
    // returns an empty string.
    bool found = true;
    EXPECT_EQ(store.lookup("s::a", &found), "");
    EXPECT_FALSE(found);
    EXPECT_TRUE(store.keysOfSection("x").empty());
}

// One flag pair and its expected outcome; oldKept says whether s::old, which the file never
// mentions, survives the load.
struct KeepOverwriteCase {
    bool keepExisting;
    bool overwrite;
    const char* a;  // value of s::a after loading
    bool oldKept;
};

class ConfigStoreKeepOverwrite : public testing::TestWithParam<KeepOverwriteCase> {};

// Before loading, the store holds s::a = 0 and s::old = x, and the file then sets a twice, first
// to 1 and then to 2.
TEST_P(ConfigStoreKeepOverwrite, DecidesWhichValueWins) {
    const KeepOverwriteCase& c = GetParam();
    ConfigStore store(true, true);
    ASSERT_TRUE(store.set("s::a", "0"));
    ASSERT_TRUE(store.set("s::old", "x"));
    const TempDir folder;
    ASSERT_TRUE(store.loadFile(folder.write("twice.conf", "[s]\na = 1\na = 2\n"), c.keepExisting,
                               c.overwrite));
    EXPECT_EQ(store.lookup("s::a"), c.a);
    bool found = false;
    store.lookup("s::old", &found);
    EXPECT_EQ(found, c.oldKept);
}

// keepExisting false drops s::old. overwrite true lets the last file value 2 win. overwrite false
// keeps the first value seen: the stored 0 when it was kept, otherwise the file's first value 1.
INSTANTIATE_TEST_SUITE_P(Flags, ConfigStoreKeepOverwrite,
                         testing::Values(KeepOverwriteCase{true, true, "2", true},
                                         KeepOverwriteCase{true, false, "0", true},
                                         KeepOverwriteCase{false, true, "2", false},
                                         KeepOverwriteCase{false, false, "1", false}));

// keepExisting is false here, yet s::a survives, so a file that fails to open clears nothing.
TEST(ConfigStore, MissingFileGivesFalseAndKeepsEveryEntry) {
    ConfigStore store(true, true);
    ASSERT_TRUE(store.set("s::a", "1"));
    const TempDir folder;
    EXPECT_FALSE(store.loadFile(folder.path("no-such-file.conf"), false, true));
    EXPECT_EQ(store.lookup("s::a"), "1");
}

// A sectioned key needs "::" with text on both sides, and only the first separator splits.
// "a::b::c" is section a with key "b::c", and keys are stored upper-cased in this case-insensitive
// store.
TEST(ConfigStore, SetRefusesKeysWithoutAnInnerSectionSeparator) {
    ConfigStore store(true, false);
    const std::map<std::string, bool> keys = {{"", false},    {"a", false},   {"::a", false},
                                              {"a::", false}, {"a::b", true}, {"a::b::c", true}};
    for (const auto& [key, stored] : keys) {
        EXPECT_EQ(store.set(key, "v"), stored) << "'" << key << "'";
    }
    EXPECT_EQ(store.keysOfSection("a"), (std::set<std::string>{"B", "B::C"}));
    bool found = false;
    EXPECT_EQ(store.lookup("A::b::C", &found), "v");
    EXPECT_TRUE(found);
    EXPECT_EQ(store.lookup("a::missing", &found), "");
    EXPECT_FALSE(found);

    // A flat store takes "a" without a separator but still refuses the empty key.
    ConfigStore flat(false, true);
    EXPECT_TRUE(flat.set("a", "v"));
    EXPECT_FALSE(flat.set("", "v"));
}

}  // namespace
