// What the start-up reader leaves in the ports' state: the debug modules and
// output-format inputs the design describes, and the start values that
// depend on the design. Built once for each of Tarvik (two cameras, area),
// Harlox (two cameras, line) and Quobel (one camera, area); the expectations
// follow the applet's description.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DescribedImage.h"
#include "EngineApplet.h"
#include "handlers/Bindings.h"
#include "registry/SdkId.h"

namespace qvex::test {
namespace {

// Builds an EngineApplet, either from the shipped image or with the image's own description
// replaced through imageDescribing, then calls readDesignDescription directly and inspects the
// per-port and shared state it leaves. markState first puts sentinels into fields the reader
// should write (bayerOrder 9, maxBits -1, pixel-frequency maximum -1.0), so startValuesWritten can
// tell the reader's start values from the constructor's. Tests that replace the description give
// every other process emptyProcess, so only process 0 carries the case.
class DesignDescriptionEngineTest : public AppletTest {};

const applet::AppletDescription& described() {
    return applet::appletDescription();
}

std::uint32_t ports() {
    return static_cast<std::uint32_t>(described().portCount);
}

bool isArea() {
    return described().scan == applet::ScanType::Area;
}

// Values the reader must overwrite, to tell a written start value from the
// constructor's.
void markState(EngineApplet& engine) {
    // Marks every port, and skips the frequency node wherever a port has none.
    for (std::uint32_t p = 0; p < ports(); ++p) {
        auto& s = engine->portState(p);
        s.simulator = {1, 2, 3, 4.0, 5.0};
        s.bayerOrder = 9;
        s.outputFormat.maxBits = -1;
        if (auto* node = engine->parameterNode(p, sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY)) {
            node->value.doubleLimits.maximum = -1.0;
        }
    }
}

// The reader writes bayerOrder 2 as a start value; markState's 9 still being there means the
// reader never got that far for port p.
bool startValuesWritten(EngineApplet& engine, std::uint32_t p) {
    return engine->portState(p).bayerOrder == 2;
}

// A process that describes nothing.
std::string emptyProcess(unsigned p) {
    // No modules, no inputs and a two-digit MaxBits of 16, so the reader passes through these
    // processes.
    return describe(p, "Debug_Entries", "0") +
           describe(p, "OutputFormat_FG_FORMAT_NoOfInputs", "0") +
           describe(p, "OutputFormat_FG_FORMAT_MaxBits", "16");
}

// With the shipped description, each port gets the two modules and five inputs with bit widths 8,
// 10, 12, 14 and 16, each holding its convert switch's design id. Each port also gets the
// simulator start values. The pixel-frequency maximum is the rate divided by 1e6, e.g. 1500 for
// 1500000000. Line applets leave the ten output-select words at zero.
TEST_F(DesignDescriptionEngineTest, TheImagesDescriptionGivesEachPortItsTablesAndStartValues) {
    EngineApplet engine;
    ASSERT_EQ(engine.status(), 0);
    markState(engine);
    engine->readDesignDescription();
    const bool gray = described().colour == applet::ColourMode::Gray;
    const std::array<std::int32_t, 5> formats = gray ? std::array<std::int32_t, 5>{3, 21, 22, 23, 1}
                                                     : std::array<std::int32_t, 5>{2, 5, 7, 9, 6};
    // The rate depends only on pixels per clock: 12 gives 1500000000, anything else
    // 999999999.9999999.
    const double maxPixelRate =
        described().cameraSimulator.pixelsPerClock == 12 ? 1500000000.0 : 999999999.9999999;
    for (std::uint32_t p = 0; p < ports(); ++p) {
        SCOPED_TRACE("port " + std::to_string(p));
        const auto& s = engine->portState(p);
        ASSERT_EQ(s.debugEntries.size(), 2u);
        EXPECT_EQ(s.debugEntries[0].kind, 1);
        EXPECT_EQ(s.debugEntries[0].name, "Camera Monitor");
        EXPECT_EQ(s.debugEntries[0].path, "DebugCamera");
        EXPECT_EQ(s.debugEntries[1].kind, 0);
        EXPECT_EQ(s.debugEntries[1].name, "Output Inject");
        EXPECT_EQ(s.debugEntries[1].path, "DebugOutput");
        EXPECT_EQ(s.outputFormat.maxBits, 16);
        ASSERT_EQ(s.outputFormat.inputs.size(), formats.size());
        for (std::size_t j = 0; j < formats.size(); ++j) {
            const auto& input = s.outputFormat.inputs[j];
            EXPECT_EQ(input.format, formats[j]);
            EXPECT_EQ(input.bits, static_cast<std::int32_t>(8 + 2 * j));
            EXPECT_TRUE(input.convert);
            EXPECT_EQ(input.trashId, sim::designId("Device1_Process" + std::to_string(p) +
                                                   "_OutputFormat_Convert" + std::to_string(j) +
                                                   "_VirtualTrash_EnableTrash_Value"));
            EXPECT_GE(input.trashId, sim::kFirstDesignId);
        }
        EXPECT_EQ(s.simulator.appliedSimWidth, 1024u);
        EXPECT_EQ(s.simulator.appliedSimLineGap, 0u);
        EXPECT_EQ(s.simulator.appliedSimFrameGap, 0u);
        EXPECT_EQ(s.simulator.simMaxPixelRate, maxPixelRate);
        EXPECT_EQ(s.simulator.simFrameRate, 10.0);
        EXPECT_EQ(s.bayerOrder, 2);
        const auto* node = engine->parameterNode(p, sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->value.doubleLimits.maximum, maxPixelRate / 1e6);
    }
    const auto& selects = engine->sharedState().outputSelects;
    std::array<std::int32_t, 10> expected{};
    if (isArea()) {
        expected = ports() == 2 ? std::array<std::int32_t, 10>{60, 61, 5, 5, 6, 7, 5, 5, 60, 64}
                                : std::array<std::int32_t, 10>{60, 61, 5, 5, 5, 5, 5, 5, 60, 61};
    }
    EXPECT_EQ(selects, expected);
}

// Nine is the largest one-digit count. The reader reads Debug_Entries, then each module's name,
// type and path in that order. The type alone sets the kind (Inject 0, InjectMonitor 1), so the
// kinds alternate 0, 1, 0, ...
TEST_F(DesignDescriptionEngineTest, NineModulesAreReadInOrderAndAllSelectable) {
    std::string lines = describe(0, "Debug_Entries", "9");
    for (int i = 0; i < 9; ++i) {
        const auto n = std::to_string(i);
        lines += describe(0, "Debug_Name" + n, "Module " + n);
        lines += describe(0, "Debug_Type" + n, i % 2 == 0 ? "Inject" : "InjectMonitor");
        lines += describe(0, "Debug_Path" + n, "Mod" + n);
    }
    lines += describe(0, "OutputFormat_FG_FORMAT_NoOfInputs", "0") +
             describe(0, "OutputFormat_FG_FORMAT_MaxBits", "16");
    for (unsigned p = 1; p < ports(); ++p) {
        lines += emptyProcess(p);
    }
    EngineApplet engine(imageDescribing(lines), EngineApplet::Image::Only);
    ASSERT_EQ(engine.status(), 0);
    sim::clearJournal();
    engine->readDesignDescription();
    std::vector<std::string> expectedReads{"Device1_Process0_Debug_Entries"};
    const auto& entries = engine->portState(0).debugEntries;
    ASSERT_EQ(entries.size(), 9u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto n = std::to_string(i);
        EXPECT_EQ(entries[i].kind, static_cast<std::int32_t>(i % 2));
        EXPECT_EQ(entries[i].name, "Module " + n);
        EXPECT_EQ(entries[i].path, "Mod" + n);
        for (const char* field : {"Debug_Name", "Debug_Type", "Debug_Path"}) {
            expectedReads.push_back("Device1_Process0_" + std::string(field) + n);
        }
    }
    // Only process 0's debug reads are kept, so input reads and other processes do not disturb the
    // order check.
    std::vector<std::string> reads;
    for (const auto& call : callsOf("Fg_getParameterWithType")) {
        if (call.name.find("_Debug_") != std::string::npos &&
            call.name.rfind("Device1_Process0_", 0) == 0) {
            reads.push_back(call.name);
        }
    }
    EXPECT_EQ(reads, expectedReads);
    // Source 8, the ninth module, is selectable and 9 is refused. The last port's start values
    // show the reader ran to the end.
    EXPECT_EQ(engine.set(handlers::DebugSource, 0, 8), 0);
    EXPECT_EQ(engine.set(handlers::DebugSource, 0, 9), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_TRUE(startValuesWritten(engine, ports() - 1));
}

// Flag 1 with a declared switch stores the switch's design id. Flag 0 stores convert off with id
// 0. Flag "10" without a declared switch still counts as on and keeps sim::kUnknownParameter.
TEST_F(DesignDescriptionEngineTest, OutputFormatInputsAsTheDesignListsThem) {
    const std::string lines =
        describe(0, "Debug_Entries", "0") + describe(0, "OutputFormat_FG_FORMAT_NoOfInputs", "3") +
        describe(0, "OutputFormat_FG_FORMAT_MaxBits", "14") +
        describe(0, "OutputFormat_FG_FORMAT_Input0", "FG_COL24") +
        describe(0, "OutputFormat_FG_FORMAT_InputFlag0", "1") +
        "param Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value int32 0\n" +
        describe(0, "OutputFormat_FG_FORMAT_Input1", "FG_RGBX64") +
        describe(0, "OutputFormat_FG_FORMAT_InputFlag1", "0") +
        // A switch the design does not have keeps what the runtime answers.
        describe(0, "OutputFormat_FG_FORMAT_Input2", "FG_GRAY10") +
        describe(0, "OutputFormat_FG_FORMAT_InputFlag2", "10");
    std::string rest;
    for (unsigned p = 1; p < ports(); ++p) {
        rest += emptyProcess(p);
    }
    EngineApplet engine(imageDescribing(lines + rest), EngineApplet::Image::Only);
    engine->readDesignDescription();
    const auto& format = engine->portState(0).outputFormat;
    EXPECT_EQ(format.maxBits, 14);
    ASSERT_EQ(format.inputs.size(), 3u);
    const std::int32_t trash =
        sim::designId("Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value");
    const struct {
        std::int32_t format, bits;
        bool convert;
        std::int32_t trashId;
    } expected[] = {
        {2, 8, true, trash}, {416, 16, false, 0}, {21, 10, true, sim::kUnknownParameter}};
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(format.inputs[j].format, expected[j].format);
        EXPECT_EQ(format.inputs[j].bits, expected[j].bits);
        EXPECT_EQ(format.inputs[j].convert, expected[j].convert);
        EXPECT_EQ(format.inputs[j].trashId, expected[j].trashId);
    }
    EXPECT_TRUE(startValuesWritten(engine, ports() - 1));
}

// Each case breaks the description at one point: what was read before it stays, and everything
// after it keeps markState's or the constructor's value. No port gets its start values, frequency
// limit, output-select words or any design write. MaxBits is read before the inputs, so a bad
// input leaves 16 and one input, while a bad or missing MaxBits leaves -1 and no inputs.
TEST_F(DesignDescriptionEngineTest, AFailureLeavesWhatFollowsAtItsStartValues) {
    struct Case {
        const char* what;
        std::string process0;
        std::size_t entries;
        std::int32_t maxBits;
        std::size_t inputs;
    };
    const auto debug = describe(0, "Debug_Entries", "2") + describe(0, "Debug_Name0", "A") +
                       describe(0, "Debug_Type0", "Inject") + describe(0, "Debug_Path0", "ModA");
    const auto secondModule = describe(0, "Debug_Name1", "B") + describe(0, "Debug_Path1", "ModB");
    const auto inputs = describe(0, "OutputFormat_FG_FORMAT_NoOfInputs", "2") +
                        describe(0, "OutputFormat_FG_FORMAT_Input0", "FG_GRAY") +
                        describe(0, "OutputFormat_FG_FORMAT_InputFlag0", "0") +
                        describe(0, "OutputFormat_FG_FORMAT_InputFlag1", "0");
    // An unknown type "Monitor" or a missing path stops the reader at the second module, so one
    // entry survives.
    const Case cases[] = {
        {"a second module of no known type",
         debug + secondModule + describe(0, "Debug_Type1", "Monitor") + inputs +
             describe(0, "OutputFormat_FG_FORMAT_MaxBits", "16"),
         1, -1, 0},
        {"a module without a path",
         debug + describe(0, "Debug_Name1", "B") + describe(0, "Debug_Type1", "Inject") + inputs +
             describe(0, "OutputFormat_FG_FORMAT_MaxBits", "16"),
         1, -1, 0},
        {"an input of no known format",
         debug + secondModule + describe(0, "Debug_Type1", "InjectMonitor") + inputs +
             describe(0, "OutputFormat_FG_FORMAT_MaxBits", "16") +
             describe(0, "OutputFormat_FG_FORMAT_Input1", "FG_FOO"),
         2, 16, 1},
        {"a bit width of one digit",
         debug + secondModule + describe(0, "Debug_Type1", "InjectMonitor") + inputs +
             describe(0, "OutputFormat_FG_FORMAT_MaxBits", "8") +
             describe(0, "OutputFormat_FG_FORMAT_Input1", "FG_GRAY16"),
         2, -1, 0},
        {"no bit width",
         debug + secondModule + describe(0, "Debug_Type1", "InjectMonitor") + inputs +
             describe(0, "OutputFormat_FG_FORMAT_Input1", "FG_GRAY16"),
         2, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string rest;
        for (unsigned p = 1; p < ports(); ++p) {
            rest += emptyProcess(p);
        }
        EngineApplet engine(imageDescribing(c.process0 + rest), EngineApplet::Image::Only);
        ASSERT_EQ(engine.status(), 0);
        markState(engine);
        // Filling the ten shared words with 77 exposes any write the reader makes to them.
        engine->sharedState().outputSelects.fill(77);
        engine->readDesignDescription();
        const auto& s = engine->portState(0);
        EXPECT_EQ(s.debugEntries.size(), c.entries);
        EXPECT_EQ(s.outputFormat.maxBits, c.maxBits);
        EXPECT_EQ(s.outputFormat.inputs.size(), c.inputs);
        for (std::uint32_t p = 0; p < ports(); ++p) {
            EXPECT_FALSE(startValuesWritten(engine, p)) << p;
            EXPECT_EQ(engine->parameterNode(p, sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY)
                          ->value.doubleLimits.maximum,
                      -1.0);
        }
        // The constructor's words stay as they were.
        std::array<std::int32_t, 10> untouched{};
        untouched.fill(77);
        EXPECT_EQ(engine->sharedState().outputSelects, untouched);
        EXPECT_TRUE(designWrites().empty());
    }
}

}  // namespace
}  // namespace qvex::test
