// The line applets' signal routing: each port's camera trigger, the board's
// outputs, analyzers and custom events that both ports share, the constant
// levels of FG_DIGIO_OUTPUT, the measurements read from the design, and the
// family's dispatch rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "LineTriggerTest.h"

namespace qvex::test {
namespace {


// The selector and invert writes of a routing point of the trigger process.
Writes routed(const std::string& point, std::int32_t index, std::int32_t invert,
              const char* process = "Process2") {
    // Builds the selector and invert writes in the form triggerWrites returns. For example,
    // routed("X", 3, 0) gives "Process2_Trigger_X_SelectSignal_Select=3" followed by
    // "Process2_Trigger_X_Polarity_Invert=0", in that order.
    const auto base = std::string(process) + "_Trigger_" + point;
    return {base + "_SelectSignal_Select=" + std::to_string(index),
            base + "_Polarity_Invert=" + std::to_string(invert)};
}
// GPO n's routing point; gpo(2, 0, 1) is routed("OutputMapping_SelectGPO_Select2", 0, 1).
Writes gpo(int n, std::int32_t index, std::int32_t invert, const char* process = "Process2") {
    return routed("OutputMapping_SelectGPO_Select" + std::to_string(n), index, invert, process);
}

// A set issued on one port; PortValue has the same layout but holds a value expected back from a
// get.
struct PortRequest {
    std::uint32_t port;
    std::int32_t id;
    std::int32_t value;
};
struct PortValue {
    std::uint32_t port;
    std::int32_t id;
    std::int32_t value;
};

TEST_F(LineTriggerTest, RoutingSetsTheSelectorAndInvertBitAndSharesTheBoardsPoints) {
    struct Case {
        const char* applet;
        std::vector<PortRequest> steps;  // all accepted but the last, whose status is given
        std::int32_t status;
        Writes writes;  // of the last step, with its port's DMA index
        std::vector<PortValue> values;
    };
    // Source codes map to applet-specific selector indices, for example 2002 to 3 on Harlox GPO 0.
    // Board outputs, analyzers and events read back alike on both ports; camera triggers differ
    // per port.
    const Case cases[] = {
        {"Harlox",
         {{1, kGpoSource0, 2002}},
         0,
         gpo(0, 3, 0),
         {{0, kGpoSource0, 2002}, {1, kGpoSource0, 2002}}},
        // GND and VCC ignore the polarity.
        {"Harlox", {{0, kGpoPolarity0 + 2, 0}, {0, kGpoSource0 + 2, 5}}, 0, gpo(2, 0, 1), {}},
        {"Harlox", {{0, kGpoSource0 + 2, 5}}, 0, gpo(2, 0, 1), {}},
        {"Harlox", {{0, kGpoSource0 + 2, 4}}, 0, gpo(2, 0, 0), {}},
        {"Harlox", {{0, kGpoPolarity0 + 2, 0}, {0, kGpoSource0 + 2, 2000}}, 0, gpo(2, 1, 1), {}},
        {"Harlox", {{0, kGpoSource0 + 2, 2000}}, 0, gpo(2, 1, 0), {}},
        // A polarity takes the source the board holds, set from either port.
        {"Harlox",
         {{1, kGpoSource0 + 1, 1011}, {0, kGpoPolarity0 + 1, 0}},
         0,
         gpo(1, 22, 1),
         {{1, kGpoPolarity0 + 1, 0}, {0, kGpoSource0 + 1, 1011}}},
        // The camera trigger is the port's own.
        {"Harlox",
         {{1, kTriggerCameraSource, 2011}},
         0,
         routed("OutputMapping_CamTrigger1_SelectTrigger", 7, 0),
         {{0, kTriggerCameraSource, 2000}, {1, kTriggerCameraSource, 2011}}},
        {"Harlox",
         {{0, kTriggerCameraPolarity, 0}},
         0,
         routed("OutputMapping_CamTrigger0_SelectTrigger", 1, 1),
         {{1, kTriggerCameraPolarity, 1}}},
        {"Pernid",
         {{1, kTriggerCameraPolarity, 0}},
         0,
         routed("OutputMapping_CamTrigger1_SelectTrigger", 6, 1),
         {{0, kTriggerCameraPolarity, 1}}},
        {"Velmok",
         {{0, kTriggerCameraSource, 2008}},
         0,
         routed("OutputMapping_CamTrigger0_SelectTrigger", 5, 0, "Process1"),
         {}},
        // Analyzers and events also see the transfer signals.
        {"Harlox",
         {{0, kAnalyzer0Source, 2113}},
         0,
         routed("Analyzer_Analyzer0_Select", 40, 0),
         {{1, kAnalyzer0Source, 2113}}},
        {"Harlox",
         {{1, kEvent1Source, 2103}},
         0,
         routed("Events_SelectCustomSignalEvent1", 36, 0),
         {{0, kEvent1Source, 2103}}},
        {"Harlox",
         {{0, kAnalyzer0Polarity, 0}, {0, kAnalyzer1Source, 1081}},
         0,
         routed("Analyzer_Analyzer1_Select", 29, 0),
         {}},
        {"Harlox",
         {{0, kFrontGpoSource0 + 1, 1111}},
         0,
         routed("OutputMapping_SelectFrontGPO_Select1", 32, 0),
         {}},
        {"Fennic",
         {{0, kFrontGpoPolarity0, 0}},
         0,
         routed("OutputMapping_SelectFrontGPO_Select0", 3, 1, "Process1"),
         {}},
        {"Velmok", {{0, kGpoSource0 + 4, 2000}}, 0, gpo(4, 1, 0, "Process1"), {}},
        // What a table lacks: a second camera in a one-camera applet, a
        // transfer signal on an output, an unknown polarity.
        {"Velmok", {{0, kAnalyzer0Source, 2113}}, kRefused, {}, {{0, kAnalyzer0Source, 2000}}},
        {"Velmok",
         {{0, kTriggerCameraSource, 2010}},
         kRefused,
         {},
         {{0, kTriggerCameraSource, 2000}}},
        {"Fennic", {{0, kEvent0Source, 2018}}, kRefused, {}, {}},
        {"Harlox", {{0, kGpoSource0, 2100}}, kRefused, {}, {{0, kGpoSource0, 2002}}},
        {"Velmok", {{0, kGpoSource0, 2100}}, kRefused, {}, {}},
        {"Harlox", {{0, kGpoPolarity0 + 5, 2}}, kRefused, {}, {{0, kGpoPolarity0 + 5, 1}}},
    };
    // Each case starts a fresh simulation and applet with kSkipDefaults, so only its own steps
    // shape the state.
    for (const auto& c : cases) {
        // The trace names the applet and the last step, since many cases share one applet.
        SCOPED_TRACE(std::string(c.applet) + ", last step " + std::to_string(c.steps.back().id) +
                     " = " + std::to_string(c.steps.back().value));
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // Runs every step but the last and requires each to be accepted.
        for (std::size_t i = 0; i + 1 < c.steps.size(); ++i) {
            ASSERT_EQ(set(a, c.steps[i].id, c.steps[i].value, c.steps[i].port), 0);
        }
        const auto& last = c.steps.back();
        // The journal is cleared just before the last step, so only that step's writes are
        // compared; refused cases expect none.
        sim::clearJournal();
        EXPECT_EQ(set(a, last.id, last.value, last.port), c.status);
        EXPECT_EQ(triggerWrites(last.port), c.writes);
        // Values are read afterwards, often on the other port, to show which points are shared and
        // which are per port.
        for (const auto& v : c.values) {
            EXPECT_EQ(get(a, v.id, v.port), v.value) << "get " << v.id << " on port " << v.port;
        }
    }
}

// GPO 3 and 7 are board outputs, so a level set on one port is reported on both.
TEST_F(LineTriggerTest, DigioOutputDrivesGpo3And7AsLevelsAndReportsThem) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    // GPO 3 and 7 start as VCC.
    EXPECT_EQ(get(harlox, kDigioOutput, 1), 3);

    // Level 2 becomes GPO 3 with selector 0 and invert 0, and GPO 7 with selector 0 and invert 1.
    // Read back as sources, these are 4 and 5.
    ASSERT_EQ(set(harlox, kDigioOutput, 2, 1), 0);
    EXPECT_EQ(triggerWrites(1), gpo(3, 0, 0) + gpo(7, 0, 1));
    EXPECT_EQ(get(harlox, kDigioOutput, 0), 2);
    EXPECT_EQ(get(harlox, kDigioOutput, 1), 2);
    EXPECT_EQ(get(harlox, kGpoSource0 + 3, 0), 4);
    EXPECT_EQ(get(harlox, kGpoSource0 + 7, 0), 5);

    // -1 changes no output; the getter still reports the levels.
    sim::clearJournal();
    // The getter still reports 2 after the -1 request.
    ASSERT_EQ(set(harlox, kDigioOutput, -1), 0);
    EXPECT_EQ(triggerWrites(0), Writes{});
    EXPECT_EQ(get(harlox, kDigioOutput), 2);

    // Values 4 and -2 and both int32 extremes are refused; none of them writes anything.
    for (const auto refused : {4, -2, std::numeric_limits<std::int32_t>::max(),
                               std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(set(harlox, kDigioOutput, refused), kRefused) << refused;
    }
    EXPECT_EQ(triggerWrites(0), Writes{});

    // A signal on either output is no level.
    ASSERT_EQ(set(harlox, kGpoSource0 + 3, 2000), 0);
    EXPECT_EQ(get(harlox, kDigioOutput), -1);
    EXPECT_EQ(get(harlox, kDigioOutput, 1), -1);
}

TEST_F(LineTriggerTest, ARoutingWriteTheBoardRefusesKeepsTheSharedValue) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    // The simulated board now answers -2022 to a set of GPO 0's invert bit.
    sim::forceResult("Device1_Process2_Trigger_OutputMapping_SelectGPO_Select0_Polarity_Invert",
                     sim::Direction::Set, -2022);
    // The board's own error code reaches the caller unchanged.
    EXPECT_EQ(set(harlox, kGpoSource0, 2000, 1), -2022);
    // The selector went out before the invert bit failed.
    EXPECT_EQ(triggerWrites(1), gpo(0, 1, 0));
    // The shared source keeps its earlier 2002 on both ports, even though the selector write went
    // out.
    EXPECT_EQ(get(harlox, kGpoSource0, 0), 2002);
    EXPECT_EQ(get(harlox, kGpoSource0, 1), 2002);

    // FG_DIGIO_OUTPUT: GPO 3 changed before GPO 7 failed, and stays.
    sim::forceResult("Device1_Process2_Trigger_OutputMapping_SelectGPO_Select7_SelectSignal_Select",
                     sim::Direction::Set, -2022);
    EXPECT_EQ(set(harlox, kDigioOutput, 0), -2022);
    EXPECT_EQ(get(harlox, kGpoSource0 + 3, 1), 4);
    EXPECT_EQ(get(harlox, kGpoSource0 + 7, 1), 5);
    EXPECT_EQ(get(harlox, kDigioOutput), 2);
}

TEST_F(LineTriggerTest, InputsAndAnalyzersAreReadFromTheDesign) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        // The trigger process is Process2 for the two-camera applets Harlox and Pernid and
        // Process1 for the others.
        std::string preset;  // after "Device1_Process<trigger process>_Trigger_"
        sim::Value value;
        std::int32_t id;
    };
    // Keeps a 64-bit field's bit pattern in the int64 alternative of sim::Value.
    const auto u64 = [](std::uint64_t v) { return sim::Value{static_cast<std::int64_t>(v)}; };
    const Case cases[] = {
        {"Harlox", 1, "Inputs_InputStatus_Status", std::int32_t{0xF01}, kDigioInput},
        {"Velmok", 0, "Inputs_InputStatus_Status", std::int32_t{0x80}, kDigioInput},
        {"Harlox", 0, "Analyzer_Analyzer0_PeriodCurrent", 12.5, kAnalyzer0PeriodCurrent},
        {"Harlox", 1, "Analyzer_Analyzer0_PeriodMax", 20.0, kAnalyzer0PeriodMax},
        {"Fennic", 0, "Analyzer_Analyzer0_PeriodMin", 0.008, kAnalyzer0PeriodMin},
        {"Pernid", 1, "Analyzer_Analyzer1_PulseCountSignal_Status", std::int32_t{7},
         kAnalyzer1PulseCount},
        // The difference is a 33-bit two's-complement field.
        {"Harlox", 0, "Analyzer_Difference_Status", u64(0x1FFFFFFFF), kPulseCountDifference},
        {"Harlox", 0, "Analyzer_Difference_Status", u64(5), kPulseCountDifference},
        {"Harlox", 1, "Analyzer_Difference_Status", u64(0x100000001), kPulseCountDifference},
        {"Harlox", 0, "Analyzer_Difference_Status", u64(0xFFFFFFFF), kPulseCountDifference},
        {"Harlox", 0, "Analyzer_Difference_Status", u64(0), kPulseCountDifference},
        {"Harlox", 0, "Analyzer_Difference_Status", u64(0xFFFFFFFE00000003), kPulseCountDifference},
    };
    // Expected results, in order, of just the int64-valued cases; the index advances only in the
    // last branch.
    const std::int64_t differences[] = {-1, 5, -4294967295LL, 4294967295LL, 0, 3};
    std::size_t difference = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + c.preset);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        const bool twoCameras =
            std::string(c.applet) == "Harlox" || std::string(c.applet) == "Pernid";
        const auto name =
            std::string("Device1_Process") + (twoCameras ? "2" : "1") + "_Trigger_" + c.preset;
        sim::presetValue(name, c.value);
        // Every id is read as UINT64 into the same 64 bits. A double result is checked by copying
        // its bit pattern back; an int32 result is checked through its low 32 bits.
        std::uint64_t out = 0;
        EXPECT_EQ(
            a->Fg_getParameterWithType(a.handle(), c.id, &out, c.port, FG_PARAM_TYPE_UINT64_T), 0);
        if (const auto* d = std::get_if<double>(&c.value)) {
            double v;
            std::memcpy(&v, &out, sizeof v);
            EXPECT_EQ(v, *d);
        } else if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
            EXPECT_EQ(static_cast<std::int32_t>(out), *i);
        } else {
            EXPECT_EQ(static_cast<std::int64_t>(out), differences[difference++]);
        }
        // The last read must hit the preset register, with the request's port as its DMA index.
        const auto reads = callsOf("Fg_getParameterWithType");
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(reads.back().name, name);
        EXPECT_EQ(reads.back().dma, c.port);

        // A forced read failure passes -2022 through unchanged.
        sim::forceResult(name, sim::Direction::Get, -2022);
        EXPECT_EQ(
            a->Fg_getParameterWithType(a.handle(), c.id, &out, c.port, FG_PARAM_TYPE_UINT64_T),
            -2022);
    }
}

// The family's ids, and which of them only report.
struct FamilyId {
    std::int32_t id;
    const char* readOnlyName;  // null where the id has a setter
};
// The family has 41 listed ids, 10 GPO sources and 10 GPO polarities, plus 11 read-only ids, for
// 72 in all. The test asserts that count.
std::vector<FamilyId> familyIds() {
    std::vector<FamilyId> ids;
    for (const auto id :
         {8102,   8300,   8112,   8115,   110063, 24040,  24050,  9110,   110065, 9100,   9120,
          200370, 200371, 96,     10030,  8420,   8900,   8104,   8106,   8600,   110067, 8113,
          8116,   8118,   110064, 24060,  8700,   8800,   8801,   200338, 200354, 14020,  200420,
          200421, 200430, 200431, 200438, 200440, 200441, 200442, 200443}) {
        ids.push_back({id, nullptr});
    }
    // The last two of these, n = 8 and 9, are kFrontGpoSource0 and kFrontGpoPolarity0 and the ids
    // one above them.
    for (std::int32_t n = 0; n < 10; ++n) {
        ids.push_back({200384 + n, nullptr});
        ids.push_back({200410 + n, nullptr});
    }
    const FamilyId readOnly[] = {
        {110066, "FG_IMGTRIGGER_IS_BUSY"},
        {14010, "FG_DIGIO_INPUT"},
        {200422, "FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT"},
        {200423, "FG_SIGNAL_ANALYZER_0_PERIOD_MAX"},
        {200424, "FG_SIGNAL_ANALYZER_0_PERIOD_MIN"},
        {200425, "FG_SIGNAL_ANALYZER_0_PULSE_COUNT"},
        {200432, "FG_SIGNAL_ANALYZER_1_PERIOD_CURRENT"},
        {200433, "FG_SIGNAL_ANALYZER_1_PERIOD_MAX"},
        {200434, "FG_SIGNAL_ANALYZER_1_PERIOD_MIN"},
        {200435, "FG_SIGNAL_ANALYZER_1_PULSE_COUNT"},
        {200439, "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE"},
    };
    ids.insert(ids.end(), std::begin(readOnly), std::end(readOnly));
    return ids;
}

// Every id must read on every port of all four applets. Each read-only id must refuse a set with
// FG_ERROR_NOT_AVAILABLE and log exactly one level-4 message, naming the port as the process.
TEST_F(LineTriggerTest, EveryLineAppletServesTheFamilyOnEachOfItsPorts) {
    const auto ids = familyIds();
    ASSERT_EQ(ids.size(), 72u);
    for (const auto* applet : {"Harlox", "Pernid", "Velmok", "Fennic"}) {
        SetUp();
        // Raises the wrapper's log level so the level-4 refusal messages are captured.
        sim::logrelay::setLevel(std::string("qvex.wrapper.") + applet, 4);
        StartedApplet a(AppletLibrary::named(applet), 0, kSkipDefaults);
        // Harlox and Pernid have two ports; Velmok and Fennic have one.
        const std::uint32_t ports =
            std::string(applet) == "Harlox" || std::string(applet) == "Pernid" ? 2 : 1;
        for (std::uint32_t port = 0; port < ports; ++port) {
            SCOPED_TRACE(std::string(applet) + " port " + std::to_string(port));
            for (const auto& f : ids) {
                std::uint64_t value = 0;
                EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), f.id, &value, port,
                                                     FG_PARAM_TYPE_UINT64_T),
                          0)
                    << "get " << f.id;
                if (f.readOnlyName != nullptr) {
                    sim::logrelay::clearMessages();
                    std::int32_t zero = 0;
                    EXPECT_EQ(a->Fg_setParameterWithType(a.handle(), f.id, &zero, port,
                                                         FG_PARAM_TYPE_UINT32_T),
                              FG_ERROR_NOT_AVAILABLE);
                    EXPECT_EQ(logTexts(std::string("qvex.wrapper.") + applet, 4),
                              std::vector<std::string>{
                                  std::string("trying to set read-only SDK parameter '") +
                                  f.readOnlyName + "' on process " + std::to_string(port) + "!"});
                }
            }
        }
    }
}

// Ids shared with other families still land in the line handlers: the image trigger polarity and
// software trigger write to Process0, the camera routing to Process2, in the order set.
TEST_F(LineTriggerTest, SharedIdsReachTheLineHandlers) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    ASSERT_EQ(set(harlox, kImgTriggerInPolarity, 1), 0);
    ASSERT_EQ(set(harlox, kTriggerCameraSource, 2001), 0);
    ASSERT_EQ(set(harlox, kSendSoftwareTrigger, 1), 0);
    EXPECT_EQ(triggerWrites(0), Writes{"Process0_Trigger_Trigger_ImgTrgInPolarity=1"} +
                                    routed("OutputMapping_CamTrigger0_SelectTrigger", 2, 0) +
                                    Writes{"Process0_Trigger_Trigger_SoftwareTrgPulse=1"});
    EXPECT_EQ(set(harlox, 300200, 1), FG_ERROR_INVALID_ARGUMENT);  // FG_AREATRIGGERMODE
}

}  // namespace
}  // namespace qvex::test
