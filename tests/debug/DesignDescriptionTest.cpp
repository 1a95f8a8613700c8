// The start-up reader of the design's description of itself, through the
// exports: what it asks the design in which order, the debug sources it
// leaves, and the trigger stop of the area applets. The applets start
// without defaults, so that everything the board records is the reader's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

// Starts real applets with kNoDefaults and checks, through the simulator journal, the order in
// which the start-up reader looks up and reads each process's description. It also checks the
// trigger stop written after each process of applets with a trigger block, and the debug sources
// and names the ports end up with. readerTraffic turns the journal into a compact list, and
// describedProcess and triggerStop build the expected list for the shipped description. Failure
// cases preset one bad value or force one refused write, and check that the reader stops right
// there.
constexpr std::int32_t kSource = 900001;
constexpr std::int32_t kSourceName = 900006;
constexpr std::int32_t kNoDefaults = 1;

class DesignDescriptionTest : public AppletTest {};

std::int32_t setSource(StartedApplet& applet, std::int32_t index, std::uint32_t port = 0) {
    return applet->Fg_setParameterWithType(applet.handle(), kSource, &index, port, 1);
}

// The buffer starts zeroed, so a refused get yields an empty name along with its status.
std::int32_t sourceName(StartedApplet& applet, std::uint32_t port, std::string& name) {
    char buffer[256] = {};
    const auto status =
        applet->Fg_getParameterWithType(applet.handle(), kSourceName, buffer, port, 6);
    name = buffer;
    return status;
}

// The reader's traffic in order: look-ups by name ("?name"), reads ("<name")
// and writes ("name=value"), from the first text it asks for.
std::vector<std::string> readerTraffic() {
    // Look-ups before the first Debug_Entries look-up are dropped, and reads count only after it;
    // every set is kept and printed as an int32 value.
    std::vector<std::string> traffic;
    bool started = false;
    for (const auto& call : sim::journal()) {
        if (call.function == "Fg_getParameterIdByName") {
            started = started || call.name == "Device1_Process0_Debug_Entries";
            if (started) {
                traffic.push_back("?" + call.name);
            }
        } else if (started && call.function == "Fg_getParameterWithType") {
            traffic.push_back("<" + call.name);
        } else if (call.function == "Fg_setParameterWithType") {
            traffic.push_back(call.name + "=" + std::to_string(std::get<std::int32_t>(call.value)));
        }
    }
    return traffic;
}

// The traffic that reading process p's shipped description gives.
std::vector<std::string> describedProcess(std::uint32_t p) {
    // Each text is one look-up followed by one read. Each input's convert switch comes after its
    // format and flag and is only looked up, never read.
    const std::string pre = "Device1_Process" + std::to_string(p) + "_";
    std::vector<std::string> traffic;
    const auto text = [&](const std::string& name) {
        traffic.push_back("?" + pre + name);
        traffic.push_back("<" + pre + name);
    };
    text("Debug_Entries");
    for (const char* i : {"0", "1"}) {
        for (const char* field : {"Debug_Name", "Debug_Type", "Debug_Path"}) {
            text(field + std::string(i));
        }
    }
    text("OutputFormat_FG_FORMAT_NoOfInputs");
    text("OutputFormat_FG_FORMAT_MaxBits");
    for (const char* j : {"0", "1", "2", "3", "4"}) {
        text("OutputFormat_FG_FORMAT_Input" + std::string(j));
        text("OutputFormat_FG_FORMAT_InputFlag" + std::string(j));
        traffic.push_back("?" + pre + "OutputFormat_Convert" + j +
                          "_VirtualTrash_EnableTrash_Value");
    }
    return traffic;
}

// The trigger stop of a camera: hold, generator off, release.
std::vector<std::string> triggerStop(std::int32_t triggerProcess, std::uint32_t camera) {
    // The parameters sit under the trigger process, not the camera's own: e.g. Tarvik's camera 1
    // uses Device1_Process2_Trigger_TriggerCam1_.
    const std::string cam = "Device1_Process" + std::to_string(triggerProcess) +
                            "_Trigger_TriggerCam" + std::to_string(camera) + "_";
    return {cam + "PulseFormGenerators_Clear_Mode=1", cam + "Generators_ClearQueuePulse_Mode=1",
            cam + "PulseFormGenerators_Clear_Mode=0"};
}

// Expected traffic is process 0's description, then its stop if the applet has a trigger block,
// then the same for process 1. Calls for the second camera carry dma 1 and all others 0. Each
// debug text read uses FG_PARAM_TYPE_CHAR_PTR.
TEST_F(DesignDescriptionTest, EveryAppletReadsEachProcessThenStopsItsTriggers) {
    struct Case {
        const char* applet;
        std::uint32_t processes;
        std::int32_t triggerProcess;  // 0: a line applet without the trigger block
    };
    const Case cases[] = {
        {"Tarvik", 2, 2}, {"Selmor", 2, 2}, {"Dunvel", 2, 2}, {"Harlox", 2, 0}, {"Pernid", 2, 0},
        {"Quobel", 1, 1}, {"Ristan", 1, 1}, {"Velmok", 1, 0}, {"Zandor", 1, 1}, {"Fennic", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        StartedApplet applet(AppletLibrary::named(c.applet), 0, kNoDefaults);
        ASSERT_NE(applet.object(), nullptr);
        std::vector<std::string> expected;
        for (std::uint32_t p = 0; p < c.processes; ++p) {
            const auto process = describedProcess(p);
            expected.insert(expected.end(), process.begin(), process.end());
            if (c.triggerProcess != 0) {
                const auto stop = triggerStop(c.triggerProcess, p);
                expected.insert(expected.end(), stop.begin(), stop.end());
            }
        }
        EXPECT_EQ(readerTraffic(), expected);
        for (const auto& call : sim::journal()) {
            const bool secondCamera =
                c.processes == 2 && (call.name.rfind("Device1_Process1_", 0) == 0 ||
                                     call.name.find("TriggerCam1_") != std::string::npos);
            if (call.function == "Fg_getParameterWithType" ||
                call.function == "Fg_setParameterWithType") {
                EXPECT_EQ(call.dma, secondCamera ? 1u : 0u) << call.name;
            }
            if (call.function == "Fg_getParameterWithType" &&
                call.name.find("_Debug_") != std::string::npos) {
                EXPECT_EQ(call.typeCode, FG_PARAM_TYPE_CHAR_PTR) << call.name;
            }
        }
        // Each port has the two modules of its process.
        for (std::uint32_t p = 0; p < c.processes; ++p) {
            // Index 1 is the last of the two modules every process describes, so 2 is not allowed.
            EXPECT_EQ(setSource(applet, 1, p), 0);
            EXPECT_EQ(setSource(applet, 2, p), FG_ERROR_VALUE_NOT_ALLOWED);
        }
    }
}

// Only the first character of Debug_Entries counts, and it must be a digit: "12" yields one
// module. "x", an empty text, ":", "A" and " 2" end the reader at once, so process 1, the trigger
// stop and port 1 stay unread.
TEST_F(DesignDescriptionTest, TheModuleCountIsOneDigitOfTheDesign) {
    struct Case {
        const char* count;
        std::int32_t accepted;  // sources 0 to accepted - 1 are selectable
        bool readOn;            // the rest of the description, the stop and port 1 were reached
    };
    const Case cases[] = {
        {"0", 0, true}, {"1", 1, true},  {"2", 2, true},  {"12", 1, true},  {"x", 0, false},
        {"", 0, false}, {":", 0, false}, {"A", 0, false}, {" 2", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("count '") + c.count + "'");
        SetUp();
        sim::presetValue("Device1_Process0_Debug_Entries", std::string(c.count));
        StartedApplet applet(AppletLibrary::named("Tarvik"), 0, kNoDefaults);
        ASSERT_NE(applet.object(), nullptr);
        EXPECT_EQ(applet.status(), 0);
        const auto traffic = readerTraffic();
        const bool secondProcess = std::find(traffic.begin(), traffic.end(),
                                             "?Device1_Process1_Debug_Entries") != traffic.end();
        EXPECT_EQ(secondProcess, c.readOn);
        EXPECT_EQ(designWrites().empty(), !c.readOn);
        std::string name;
        EXPECT_EQ(sourceName(applet, 1, name), c.readOn ? 0 : FG_ERROR_RUNTIME_UNAVAILABLE);
        for (std::int32_t index = 0; index <= 2; ++index) {
            // The source re-reads the count: a malformed one refuses with -2031.
            const std::int32_t refusal =
                c.readOn ? FG_ERROR_VALUE_NOT_ALLOWED : FG_ERROR_RUNTIME_UNAVAILABLE;
            EXPECT_EQ(setSource(applet, index), index < c.accepted ? 0 : refusal) << index;
        }
    }
}

// The count is re-read at each selection, so an index must be below both the current count and the
// number of modules start-up stored. With count 5, index 2 is still refused because start-up found
// two. A refused selection leaves the previous source.
TEST_F(DesignDescriptionTest, TheSourceCountIsTheDesignsNowAndTheTablesAtStartUp) {
    StartedApplet applet(AppletLibrary::named("Quobel"), 0, kNoDefaults);
    const struct {
        const char* count;
        std::int32_t index;
        std::int32_t status;
    } cases[] = {
        {"2", 1, 0},
        {"2", -1, -6000},
        {"1", 1, -6000},
        {"1", 0, 0},
        {"5", 2, -6000},  // the design may count more than start-up found
        {"?", 0, FG_ERROR_RUNTIME_UNAVAILABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + std::to_string(c.index));
        sim::presetValue("Device1_Process0_Debug_Entries", std::string(c.count));
        std::int32_t before = -1;
        // The get's status is ignored; before and after only track the selected source.
        applet->Fg_getParameterWithType(applet.handle(), kSource, &before, 0, 1);
        EXPECT_EQ(setSource(applet, c.index), c.status);
        std::int32_t after = -1;
        applet->Fg_getParameterWithType(applet.handle(), kSource, &after, 0, 1);
        EXPECT_EQ(after, c.status == 0 ? c.index : before);
    }
}

// A bad value ends the reader right after its read, so no trigger stop is written and port 1 gets
// no sources. Modules read before the failure stay selectable: an unknown second type keeps one,
// and a lower-case "inject" for the first keeps none.
TEST_F(DesignDescriptionTest, AFailureEndsTheReaderWhereItHappens) {
    struct Case {
        const char* what;
        std::string name;
        std::string value;
        std::string lastLookUp;  // the reader's last question
        std::int32_t sourcesOfPort0;
    };
    const std::string pre = "Device1_Process0_";
    const Case cases[] = {
        {"an unknown module type", pre + "Debug_Type1", "Monitor", pre + "Debug_Type1", 1},
        {"a type in other case", pre + "Debug_Type0", "inject", pre + "Debug_Type0", 0},
        {"an unknown output format", pre + "OutputFormat_FG_FORMAT_Input1", "FG_FOO",
         pre + "OutputFormat_FG_FORMAT_Input1", 2},
        {"an input count that is no digit", pre + "OutputFormat_FG_FORMAT_NoOfInputs", "A",
         pre + "OutputFormat_FG_FORMAT_NoOfInputs", 2},
        {"a bit width of one digit", pre + "OutputFormat_FG_FORMAT_MaxBits", "8",
         pre + "OutputFormat_FG_FORMAT_MaxBits", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sim::presetValue(c.name, c.value);
        StartedApplet applet(AppletLibrary::named("Tarvik"), 0, kNoDefaults);
        ASSERT_NE(applet.object(), nullptr);
        const auto traffic = readerTraffic();
        ASSERT_GE(traffic.size(), 2u);
        EXPECT_EQ(traffic.back(), "<" + c.lastLookUp);
        EXPECT_TRUE(designWrites().empty());
        for (std::int32_t index = 0; index < 2; ++index) {
            EXPECT_EQ(setSource(applet, index), index < c.sourcesOfPort0 ? 0 : -6000) << index;
        }
        std::string name;
        EXPECT_EQ(sourceName(applet, 1, name), FG_ERROR_RUNTIME_UNAVAILABLE);
    }
}

// Failing the second trigger write stops the reader after two writes of camera 0's stop, before
// any process 1 look-up, yet the applet still starts with status 0.
TEST_F(DesignDescriptionTest, ARefusedTriggerWriteEndsTheReader) {
    sim::forceResult("Device1_Process2_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode",
                     sim::Direction::Set, -7);
    StartedApplet applet(AppletLibrary::named("Tarvik"), 0, kNoDefaults);
    ASSERT_NE(applet.object(), nullptr);
    EXPECT_EQ(applet.status(), 0);
    const auto stop = triggerStop(2, 0);
    EXPECT_EQ(designWrites(), (std::vector<std::string>{stop[0], stop[1]}));
    EXPECT_TRUE(callsOf("Fg_getParameterIdByName").back().name.rfind("Device1_Process0_", 0) == 0);
    std::string name;
    EXPECT_EQ(sourceName(applet, 0, name), 0);
    EXPECT_EQ(sourceName(applet, 1, name), FG_ERROR_RUNTIME_UNAVAILABLE);
}

// A 200-character name reads back as its first 127 characters. A 128-character path builds its
// module's parameter names from only 127 'q's.
TEST_F(DesignDescriptionTest, NamesAndPathsKeepAtMost127Characters) {
    const std::string longName(200, 'n');
    sim::presetValue("Device1_Process0_Debug_Name1", longName);
    sim::presetValue("Device1_Process0_Debug_Path0", std::string(127, 'p'));
    sim::presetValue("Device1_Process0_Debug_Path1", std::string(128, 'q'));
    StartedApplet applet(AppletLibrary::named("Tarvik"), 0, kNoDefaults);
    ASSERT_EQ(setSource(applet, 1), 0);
    std::string name;
    ASSERT_EQ(sourceName(applet, 0, name), 0);
    EXPECT_EQ(name, longName.substr(0, 127));
    // The paths form the module's names: the cut one names another module.
    sim::clearJournal();
    // 900012 is the readiness id; the read's first look-up shows the module prefix built from the
    // stored path.
    std::int32_t ready = 0;
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), 900012, &ready, 0, 1),
              FG_ERROR_RUNTIME_UNAVAILABLE);
    ASSERT_FALSE(callsOf("Fg_getParameterIdByName").empty());
    EXPECT_EQ(callsOf("Fg_getParameterIdByName")[0].name,
              "Device1_Process0_" + std::string(127, 'q') + "_Inject_ReadyForInjection");
    // Switching to source 0 shows that a path of exactly 127 characters is kept whole.
    ASSERT_EQ(setSource(applet, 0), 0);
    sim::clearJournal();
    applet->Fg_getParameterWithType(applet.handle(), 900012, &ready, 0, 1);
    EXPECT_EQ(callsOf("Fg_getParameterIdByName")[0].name,
              "Device1_Process0_" + std::string(127, 'p') + "_Inject_ReadyForInjection");
}

}  // namespace
}  // namespace qvex::test
