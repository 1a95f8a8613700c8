// Configuration files of whole applets through the exports: the port
// sections a save writes, a load that brings every saved value back, and
// files a load refuses without changing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <locale>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ConfigurationFixture.h"

namespace qvex::test {
namespace {

// Values of a first and a second state, each different from the start-up
// defaults; parameters an applet does not have are passed over. They reach
// every family, the keys a load reads in one pass only (the simulator's
// sizes and frame rate, the processing curve) and the ones it hands to the
// setters only (the area trigger's mode and state).
struct Change {
    const char* name;
    Value first;
    Value second;
};
const Change kChanges[] = {
    {"FG_TIMEOUT", 5000, 7000},
    {"FG_WIDTH", 512, 256},
    {"FG_HEIGHT", 480, 240},
    {"FG_XOFFSET", 64, 128},
    {"FG_YOFFSET", 16, 32},
    {"FG_DEBUGFILE", std::string("first.raw"), std::string("second.raw")},
    {"FG_CAMERASIMULATOR_WIDTH", 2048, 1024},
    {"FG_CAMERASIMULATOR_HEIGHT", 512, 256},
    {"FG_CAMERASIMULATOR_SELECT_MODE", 2, 2},
    {"FG_CAMERASIMULATOR_FRAMERATE", 25.0, 50.0},
    {"FG_CAMERASIMULATOR_PATTERN", 1, 2},
    {"FG_LUT_ENABLE", 1, 0},
    {"FG_LUT_TYPE", 3, 3},
    {"FG_PROCESSING_GAIN", 2.0, 3.0},
    {"FG_PROCESSING_GAMMA", 1.5, 2.0},
    {"FG_SCALINGFACTOR_RED", 1.5, 2.0},
    {"FG_TRIGGER_FRAMESPERSECOND", 100.0, 200.0},
    {"FG_TRIGGERIN_SRC", 1, 2},
    {"FG_TRIGGER_PULSEFORMGEN0_WIDTH", 10.0, 20.0},
    {"FG_TRIGGEROUT_SELECT_GPO_0", 5, 6},
    {"FG_AREATRIGGERMODE", 2, 1},
    {"FG_TRIGGERSTATE", 0, 2},
    {"FG_LINEPERIODE", 100.0, 150.0},
    {"FG_LINEEXPOSURE", 50.0, 60.0},
    {"FG_LINETRIGGERMODE", 2, 1},
    {"FG_SHAFTENCODERON", 1, 0},
    {"FG_TRIGGEROUT_GPO_0_SOURCE", 2000, 2001},
    {"FG_DIGIO_OUTPUT", 0, 1},
};

std::vector<Setting> state(Value Change::*which) {
    std::vector<Setting> settings;
    for (const auto& c : kChanges) {
        settings.push_back({c.name, c.*which});
    }
    return settings;
}
const std::vector<Setting> kFirstState = state(&Change::first);
const std::vector<Setting> kSecondState = state(&Change::second);

// ---- the files a save writes ----------------------------------------------------------

// Set QVEX_UPDATE_GOLDEN=1 to rewrite the golden files from what the applets
// save, after a change that is meant to alter them.
TEST_F(ConfigurationTest, FreshAppletsSaveTheirGoldenFiles) {
    for (const char* name : {"Tarvik", "Harlox"}) {
        SCOPED_TRACE(name);
        start(name);
        const std::string text = saved();
        const auto golden = std::filesystem::path(QVEX_GOLDEN_DIR) / (std::string(name) + ".grc");
        if (const char* update = std::getenv("QVEX_UPDATE_GOLDEN"); update && *update == '1') {
            std::ofstream(golden, std::ios::binary) << text;
        }
        EXPECT_EQ(text, contentOf(golden));
    }
}

// The number of keys in each port section when every getter has a value.
TEST_F(ConfigurationTest, EachApplicationSavesItsWholeKeyListPerPort) {
    const std::pair<const char*, std::size_t> counts[] = {
        {"Tarvik", 94}, {"Selmor", 95}, {"Dunvel", 92},  {"Harlox", 114}, {"Pernid", 111},
        {"Quobel", 94}, {"Ristan", 95}, {"Velmok", 114}, {"Zandor", 91},  {"Fennic", 110},
    };
    for (const auto& [name, keys] : counts) {
        SCOPED_TRACE(name);
        start(name);
        const std::string text = saved();
        std::vector<std::size_t> perSection;
        std::size_t at = 0;
        while ((at = text.find("\n[Port ", at)) != std::string::npos) {
            at += 1;
            const auto end = std::min(text.find("\n[", at), text.size());
            std::size_t lines = 0;
            for (auto i = text.find("\nFG_", at); i < end; i = text.find("\nFG_", i + 1)) {
                ++lines;
            }
            perSection.push_back(lines);
        }
        EXPECT_EQ(perSection, std::vector<std::size_t>(ports(), keys));
    }
}

// Read-outs are saved as the getters give them: a 64-bit one signed, and
// one the design cannot give leaves just its own line out.
TEST_F(ConfigurationTest, ReadOutsAreSavedAsTheGettersGiveThem) {
    start("Harlox");
    const std::string fresh = saved("fresh.grc");
    // 33 bits, two's complement: -5.
    sim::presetValue("Device1_Process2_Trigger_Analyzer_Difference_Status",
                     std::int64_t{0x1FFFFFFFB});
    sim::forceResult("Device1_Process2_Trigger_Inputs_InputStatus_Status", sim::Direction::Get,
                     -2031);
    const std::string text = saved();
    for (std::uint32_t port = 0; port < 2; ++port) {
        EXPECT_EQ(lineOf(text, port, "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE"),
                  "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE=-5;");
        EXPECT_EQ(lineOf(text, port, "FG_DIGIO_INPUT"), "");
    }
    std::string expected = fresh;
    for (std::uint32_t port = 0; port < 2; ++port) {
        expected = replaced(expected, lineOf(fresh, port, "FG_DIGIO_INPUT") + "\n", "");
        expected = replaced(expected, "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE=0;",
                            "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE=-5;");
    }
    EXPECT_EQ(text, expected);
    // What a load never reads does not keep a file from loading.
    EXPECT_EQ(load("saved.grc"), 0);
}

// ---- a load brings the saved state back ------------------------------------------------

class EveryApplet : public ConfigurationTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryApplet, LoadBringsBackEverySavedValue) {
    start(GetParam());
    setAll(kFirstState);
    const std::string first = saved("first.grc");
    setAll(kSecondState);
    const std::string second = saved("second.grc");
    // Every change reached the file, so that the load below has to undo it.
    for (const auto& c : kChanges) {
        const auto line = lineOf(first, 0, c.name);
        if (!line.empty() && c.first != c.second) {
            EXPECT_NE(line, lineOf(second, 0, c.name));
        }
    }
    sim::logrelay::setLevel("qvex.wrapper." + GetParam(), 4);
    ASSERT_EQ(load("first.grc"), 0);
    EXPECT_EQ((*applet_)->Fg_getLastErrorNumber(h()), 0);
    EXPECT_EQ(saved("again.grc"), first);
    // No setter refused a value of the applet's own file.
    EXPECT_EQ(logTexts("qvex.wrapper." + GetParam(), 4), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Applets, EveryApplet, ::testing::ValuesIn(appletNames()),
                         [](const auto& test) { return test.param; });

// The select mode's setter takes the frame rate the last timing change
// left; the file's own rate follows it, so that the load does not lose it.
TEST_F(ConfigurationTest, LoadAppliesTheSimulatorsStoredFrameRate) {
    start("Quobel");
    setAll({{"FG_CAMERASIMULATOR_SELECT_MODE", 2}, {"FG_CAMERASIMULATOR_FRAMERATE", 25.0}});
    const std::string file = saved();
    setAll({{"FG_CAMERASIMULATOR_FRAMERATE", 40.0}});
    sim::clearJournal();
    ASSERT_EQ(load("saved.grc"), 0);
    double rate = 0.0;
    const auto id = (*applet_)->Fg_getParameterIdByName(h(), "FG_CAMERASIMULATOR_FRAMERATE");
    ASSERT_EQ((*applet_)->Fg_getParameterWithType(h(), id, &rate, 0, FG_PARAM_TYPE_DOUBLE), 0);
    EXPECT_NEAR(rate, 25.0, 0.001);
    // The last line period written is the file's rate's.
    std::optional<std::int64_t> period;
    for (const auto& call : callsOf("Fg_setParameterWithType")) {
        if (call.name ==
            "Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_"
            "ImageWidth") {
            period = std::visit(
                [](const auto& v) -> std::int64_t {
                    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) {
                        return static_cast<std::int64_t>(v);
                    } else {
                        return -1;
                    }
                },
                call.value);
        }
    }
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(*period, 4883);  // 1 / (25 Hz x 8 ns x 1024 lines)
}

// ---- files a load refuses, and values it does not take ------------------------------------

// Each file is a save of another state, broken in one way: a load that took
// any of it would change the applet.
TEST_F(ConfigurationTest, RefusedFilesLeaveTheAppletAsItWas) {
    start("Tarvik");
    setAll(kFirstState);
    const std::string other = saved("other.grc");
    setAll(kSecondState);
    const std::string before = saved("before.grc");
    const auto portB = other.find("\n[Port B]");
    const auto timeoutA = lineOf(other, 0, "FG_TIMEOUT") + "\n";
    const auto debugFileA = lineOf(other, 0, "FG_DEBUGFILE");
    ASSERT_NE(portB, std::string::npos);
    const system::Fifo fifo(path("fifo.grc"));
    ASSERT_FALSE(fifo.path().empty());
    struct Case {
        const char* what;
        std::string content;  // empty: the file is there already
        const char* name;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"truncated in port B", other.substr(0, portB + 400), "cut.grc", FG_ERROR_CONFIG_REJECTED},
        {"truncated in a key", other.substr(0, other.size() - 20), "cutkey.grc",
         FG_ERROR_CONFIG_REJECTED},
        {"without port B", other.substr(0, portB + 1), "noport.grc", FG_ERROR_CONFIG_REJECTED},
        {"port B only in a value",
         replaced(other.substr(0, portB + 1), debugFileA, "FG_DEBUGFILE='/data/[Port B]/x.raw';"),
         "inside.grc", FG_ERROR_CONFIG_REJECTED},
        {"a key of port A only in port B", replaced(other, timeoutA, ""), "missing.grc",
         FG_ERROR_CONFIG_REJECTED},
        {"huge", other + std::string(300 << 10, '\n'), "huge.grc", FG_ERROR_FILE_MISSING},
        {"a FIFO", "", fifo.path().c_str(), FG_ERROR_FILE_MISSING},
        {"a double beyond its type", withValue(other, 1, "FG_PROCESSING_GAIN", "1e999"), "big.grc",
         FG_ERROR_CONFIG_REJECTED},
        {"a double that is no number", withValue(other, 1, "FG_PROCESSING_GAMMA", "nan"), "nan.grc",
         FG_ERROR_CONFIG_REJECTED},
        {"a double with a comma", withValue(other, 1, "FG_SCALINGFACTOR_RED", "1,5"), "comma.grc",
         FG_ERROR_CONFIG_REJECTED},
        {"an empty double", withValue(other, 1, "FG_TRIGGER_FRAMESPERSECOND", ""), "empty.grc",
         FG_ERROR_CONFIG_REJECTED},
        {"another applet's type", replaced(other, "Typ='Tarvik';", "Typ='Quobel';"), "type.grc",
         FG_ERROR_CONFIG_REJECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.content.empty()) {
            folder_.write(c.name, c.content);
        }
        sim::clearJournal();
        EXPECT_EQ(load(c.name), c.expected);
        EXPECT_EQ((*applet_)->Fg_getLastErrorNumber(h()), c.expected);
        EXPECT_TRUE(callsOf("Fg_setParameterWithType").empty());
        EXPECT_EQ(saved("after.grc"), before);
    }
}

// Line ends of either kind read alike.
TEST_F(ConfigurationTest, FilesWithCarriageReturnsLoadAsTheirLineFeedForm) {
    start("Harlox");
    setAll(kFirstState);
    const std::string first = saved("first.grc");
    setAll(kSecondState);
    std::string crlf;
    for (const char c : first) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(loadText(crlf), 0);
    EXPECT_EQ(saved("again.grc"), first);
}

// A value the parameter's setter refuses whatever the other values are
// (off its quantum, outside its fixed limits, no row of its table) is not
// stored, so that no other setter's apply takes it up; the load goes on.
TEST_F(ConfigurationTest, ValuesTheirSettersRefuseOnTheirOwnAreNeitherStoredNorApplied) {
    start("Tarvik");
    const std::string before = saved("before.grc");
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"FG_WIDTH", "1004"},                 // off the quantum of 8
        {"FG_WIDTH", "0"},                    // below the smallest width
        {"FG_WIDTH", "abc"},                  // no digits: 0
        {"FG_XOFFSET", "4"},                  // off the quantum
        {"FG_TIMEOUT", "1"},                  // below the fixed range
        {"FG_TRIGGER_MULTIPLY_PULSES", "0"},  // likewise
        {"FG_FORMAT", "77"},                  // no row of its table
        {"FG_CAMERASIMULATOR_HEIGHT", "0"},   // read in pass 1 only
        {"FG_PROCESSING_GAIN", "-2"},         // likewise
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        sim::clearJournal();
        EXPECT_EQ(loadText(withValue(before, 0, c.key, c.value)), 0);
        EXPECT_EQ(saved("after.grc"), before);
        for (const auto& write : designWrites()) {
            EXPECT_NE(write, "Device1_Process0_Buffer_0_XLength=1004");
            EXPECT_NE(write, "Device1_Process0_Buffer_0_XLength=0");
            EXPECT_NE(write, "Device1_Process0_CameraSimulator_Size_ImageHeight=0");
        }
    }
}

// A design without a debug module on a port has no debug file to save; its
// files load back all the same. Every other key is required in its own
// port's section.
TEST_F(ConfigurationTest, OnlyTheDebugFileMayBeMissingFromASection) {
    sim::presetValue("Device1_Process0_Debug_Entries", std::string("0"));
    start("Tarvik");
    EXPECT_EQ(set({"FG_DEBUGFILE", std::string("first.raw")}, 1), 0);
    const std::string first = saved("first.grc");
    EXPECT_EQ(lineOf(first, 0, "FG_DEBUGFILE"), "");
    EXPECT_EQ(lineOf(first, 1, "FG_DEBUGFILE"), "FG_DEBUGFILE='first.raw';");
    EXPECT_EQ(set({"FG_DEBUGFILE", std::string("second.raw")}, 1), 0);
    EXPECT_EQ(loadText(first), 0);
    EXPECT_EQ(saved("again.grc"), first);

    // Keys a load never reads may be missing too.
    std::string text = first;
    for (const char* key :
         {"FG_DEBUGSOURCE", "FG_CAMERASIMULATOR_ACTIVE", "FG_CAMERASIMULATOR_PASSIVE"}) {
        text = replaced(text, lineOf(first, 1, key) + "\n", "");
    }
    EXPECT_EQ(loadText(text), 0);
    // A key of port B's section does not stand in for port A's.
    EXPECT_EQ(loadText(replaced(first, lineOf(first, 0, "FG_LUT_TYPE") + "\n", "")),
              FG_ERROR_CONFIG_REJECTED);
}

// ---- values a setter refuses in context ------------------------------------------------

// Values that a setter refuses only against the port's other values, or that
// pass 1 alone reads: the load takes none of them, writes none of them to
// the design on the way, and leaves the key as it was.
TEST_F(ConfigurationTest, ValuesRefusedInContextLeaveTheirKeysAsTheyWere) {
    struct Case {
        const char* applet;
        const char* key;
        const char* value;
        std::vector<std::string> neverWritten;
    };
    const Case cases[] = {
        // Past the 1024-pixel sensor: the sensor-width setter's re-apply of
        // the region used to write the stored offset before the offset's
        // own setter refused it.
        {"Tarvik",
         "FG_XOFFSET",
         "16000",
         {"Device1_Process0_Buffer_0_XOffset=16000",
          "Device1_Process0_Buffer_0_SensorWidth=17024"}},
        {"Tarvik", "FG_XOFFSET", "-8", {"Device1_Process0_Buffer_0_XOffset=-8"}},
        {"Tarvik",
         "FG_CAMERASIMULATOR_HEIGHT",
         "-8",
         {"Device1_Process0_CameraSimulator_Size_ImageHeight=-8"}},
        {"Harlox", "FG_CAMERASIMULATOR_LINERATE", "1000000000", {}},
        // Wider than the file's line rate allows (97648 pixels at 10240
        // lines a second): the select mode's setter, which applies the
        // stored width in whole clocks and lowers the line rate to fit it,
        // used to take it, and the width's own setter then took it too.
        {"Harlox",
         "FG_CAMERASIMULATOR_WIDTH",
         "97650",
         {"Device1_Process0_CameraSimulator_Size_ImageWidth=12207"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + c.key + "=" + c.value);
        start(c.applet);
        sim::logrelay::setLevel(std::string("qvex.wrapper.") + c.applet, 4);
        const std::string before = saved("before.grc");
        sim::clearJournal();
        sim::logrelay::clearMessages();
        EXPECT_EQ(loadText(withValue(before, 0, c.key, c.value)), 0);
        for (const auto& write : designWrites()) {
            for (const auto& never : c.neverWritten) {
                EXPECT_NE(write, never);
            }
        }
        EXPECT_EQ(saved("after.grc"), before);
        const auto logged = logTexts(std::string("qvex.wrapper.") + c.applet, 4);
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [&](const std::string& text) {
                                    return text.find(std::string("'") + c.key + "' on process 0") !=
                                           std::string::npos;
                                }),
                  1);
        // Nothing of the file blocks a valid value afterwards.
        EXPECT_EQ(set({"FG_WIDTH", 512}, 0), 0);
    }
}

// A design write the board refuses while the load applies a value: the key
// keeps the value it had, as the design does.
TEST_F(ConfigurationTest, AValueTheBoardRefusesLeavesItsKeyAsItWas) {
    start("Tarvik");
    const std::string before = saved("before.grc");
    sim::forceResult("Device1_Process0_Buffer_0_XLength", sim::Direction::Set, -2022);
    EXPECT_EQ(loadText(withValue(before, 0, "FG_WIDTH", "512")), 0);
    sim::forceResult("Device1_Process0_Buffer_0_XLength", sim::Direction::Set, std::nullopt);
    EXPECT_EQ(saved("after.grc"), before);
}

// What a parameter's information says it takes, just left behind: above
// its maximum, below its minimum, a negative where it is unsigned, a value
// of no entry of its enumeration, a double far beyond its limits.
std::vector<std::string> refusedProbes(const ParameterInfoNode& node) {
    const auto integer = [](std::int64_t v) { return std::to_string(v); };
    const auto real = [](double v) {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        s << std::setprecision(17) << v;
        return s.str();
    };
    std::vector<std::string> probes;
    switch (node.kind) {
        case PARAMETER_INFO_UINT32: {
            const auto& l = node.value.int32Limits;
            const auto maximum = static_cast<std::uint32_t>(l.maximum);
            if (maximum < 0x7FFFFFFFu) {
                probes.push_back(integer(std::int64_t{maximum} + 1));
            }
            probes.push_back("-8");
            break;
        }
        case PARAMETER_INFO_INT32: {
            const auto& l = node.value.int32Limits;
            if (l.maximum < 0x7FFFFFFF) {
                probes.push_back(integer(std::int64_t{l.maximum} + 1));
            }
            if (l.minimum > -0x7FFFFFFF - 1) {
                probes.push_back(integer(std::int64_t{l.minimum} - 1));
            }
            break;
        }
        case PARAMETER_INFO_ENUMERATION: {
            const auto& e = node.value.enumeration;
            if (e.entryCount > 0) {
                probes.push_back(integer(
                    std::int64_t{*std::max_element(e.entryValues, e.entryValues + e.entryCount)} +
                    1));
            }
            break;
        }
        case PARAMETER_INFO_DOUBLE: {
            const auto& l = node.value.doubleLimits;
            probes.push_back(real(l.maximum + std::fabs(l.maximum) + 1e9));
            probes.push_back(real(l.minimum - std::fabs(l.minimum) - 1e9));
            break;
        }
        default:
            break;
    }
    return probes;
}

// Every numeric key of every port, with each value its setter refuses on
// the applet's start-up state (each port's in its own section of one file):
// the load returns 0, every write it makes is one the load of the unchanged
// file makes too, the applet saves what it saved before (a file it takes
// back without a refusal), and a valid width is taken afterwards.
TEST_P(EveryApplet, LoadsTakeNoValueTheirSettersRefuse) {
    start(GetParam());
    // Writes of whole tables are compared by name and size alone.
    sim::journalArrayElements(false);
    const std::string before = saved("before.grc");
    // The applet's own file: every setter takes its value.
    sim::logrelay::setLevel("qvex.wrapper." + GetParam(), 4);
    sim::clearJournal();
    ASSERT_EQ(load("before.grc"), 0);
    EXPECT_EQ(logTexts("qvex.wrapper." + GetParam(), 4), std::vector<std::string>{});
    // Design writes by name and value.
    const auto writes = [] {
        std::set<std::pair<std::string, sim::Value>> written;
        for (auto& call : callsOf("Fg_setParameterWithType")) {
            written.emplace(std::move(call.name), std::move(call.value));
        }
        return written;
    };
    const auto control = writes();
    ASSERT_EQ(saved("control.grc"), before);
    const std::vector<std::string> keys = keysOf(before);
    ASSERT_FALSE(keys.empty());
    std::vector<std::int32_t> widths;
    for (std::uint32_t port = 0; port < ports(); ++port) {
        widths.push_back(std::stoi(lineOf(before, port, "FG_WIDTH").substr(9)));
    }
    std::size_t probed = 0;
    for (const auto& key : keys) {
        const std::int32_t id = (*applet_)->Fg_getParameterIdByName(h(), key.c_str());
        // Each port's refused values; the i-th of every port go into one file.
        std::vector<std::vector<std::string>> probes;
        std::size_t cases = 0;
        for (std::uint32_t port = 0; port < ports(); ++port) {
            const ParameterInfoNode* node = infoRecord(*applet_, port, id);
            probes.push_back(node != nullptr ? refusedProbes(*node) : std::vector<std::string>{});
            cases = std::max(cases, probes.back().size());
        }
        for (std::size_t i = 0; i < cases; ++i) {
            std::string file = before;
            std::string what = key;
            for (std::uint32_t port = 0; port < ports(); ++port) {
                if (i >= probes[port].size()) {
                    continue;
                }
                const auto& probe = probes[port][i];
                const bool real = infoRecord(*applet_, port, id)->kind == PARAMETER_INFO_DOUBLE;
                const Setting setting =
                    real ? Setting{key.c_str(), std::stod(probe)}
                         : Setting{key.c_str(), static_cast<std::int32_t>(std::stoll(probe))};
                if (set(setting, port) == 0) {
                    // Taken when set on its own: no refused value.
                    ASSERT_EQ(load("before.grc"), 0);
                    continue;
                }
                file = withValue(file, port, key, probe);
                what += " " + std::string(1, static_cast<char>('A' + port)) + "=" + probe;
                ++probed;
            }
            if (file == before) {
                continue;
            }
            SCOPED_TRACE(what);
            sim::clearJournal();
            ASSERT_EQ(loadText(file), 0);
            for (const auto& write : writes()) {
                EXPECT_TRUE(control.contains(write)) << write.first;
            }
            ASSERT_EQ(saved("after.grc"), before);
            for (std::uint32_t port = 0; port < ports(); ++port) {
                EXPECT_EQ(set({"FG_WIDTH", 512}, port), 0);
                ASSERT_EQ(set({"FG_WIDTH", widths[port]}, port), 0);
            }
        }
    }
    EXPECT_GT(probed, 50u);
}

TEST_F(ConfigurationTest, NullHandlesAreRefused) {
    const auto& library = AppletLibrary::named("Tarvik");
    QvexApplet* none = nullptr;
    const auto file = path("x.grc");
    EXPECT_EQ(library->Fg_saveConfig(nullptr, file.c_str()), FG_ERROR_INVALID_HANDLE);
    EXPECT_EQ(library->Fg_saveConfig(&none, file.c_str()), FG_ERROR_INVALID_HANDLE);
    EXPECT_EQ(library->Fg_loadConfig(nullptr, file.c_str()), FG_ERROR_INVALID_HANDLE);
    EXPECT_EQ(library->Fg_loadConfig(&none, file.c_str()), FG_ERROR_INVALID_HANDLE);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace qvex::test
