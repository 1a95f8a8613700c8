// The start-up defaults of every applet: each is accepted and reads back,
// they reach the design in list order, start-up flag bit 0 skips them, and a
// refused one is logged while the list goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DefaultCases.h"

namespace qvex::test {
namespace {

constexpr std::int32_t kTimeout = 600;

class DefaultsTest : public AppletTest {
protected:
    static std::vector<std::string> refusedDefaults(const std::string& applet) {
        std::vector<std::string> lines;
        for (const auto& t : logTexts(loggerOf(applet), 4)) {
            if (t.rfind("cannot apply default", 0) == 0) {
                lines.push_back(t);
            }
        }
        return lines;
    }
};

// Getters that do not return the value their setter cached: they read the
// design (which start-up flag bit 0 leaves at the image's zeros), convert
// through the design's ticks, or read the board's shared output words, which
// hold absolute codes and end with port 1's (two-camera area applets).
struct Readback {
    const char* name;
    bool twoCamerasOnly;
    std::optional<SdkValue> withDefaults;     // none: the default itself
    std::optional<SdkValue> withoutDefaults;  // none: the default itself
};
const Readback kReadbacks[] = {
    {"FG_TRIGGERIN_DEBOUNCE", false, 1.008, 0.0},
    {"FG_TRIGGER_PULSEFORMGEN0_DELAY", false, 0.008, std::nullopt},
    {"FG_TRIGGER_PULSEFORMGEN1_DELAY", false, 0.008, std::nullopt},
    {"FG_TRIGGER_PULSEFORMGEN2_DELAY", false, 0.008, std::nullopt},
    {"FG_TRIGGER_PULSEFORMGEN3_DELAY", false, 0.008, std::nullopt},
    {"FG_TRIGGER_PULSEFORMGEN0_WIDTH", false, std::nullopt, 0.0},
    {"FG_TRIGGER_PULSEFORMGEN1_WIDTH", false, std::nullopt, 0.0},
    {"FG_TRIGGER_PULSEFORMGEN2_WIDTH", false, std::nullopt, 0.0},
    {"FG_TRIGGER_PULSEFORMGEN3_WIDTH", false, std::nullopt, 0.0},
    {"FG_TRIGGER_FRAMESPERSECOND", false, 8.000000000000002, 8.000000000000002},
    {"FG_TRIGGEROUT_SELECT_GPO_4", true, 64, std::nullopt},
    {"FG_TRIGGEROUT_SELECT_GPO_5", true, 65, std::nullopt},
};

SdkValue expectedReadback(const DefaultCase& c, bool twoCameras, bool defaultsRan) {
    for (const auto& r : kReadbacks) {
        if (c.name == std::string(r.name) && (twoCameras || !r.twoCamerasOnly)) {
            return (defaultsRan ? r.withDefaults : r.withoutDefaults).value_or(c.value);
        }
    }
    return c.value;
}

// Every default of every port, read back after a start with and without
// them: every one is accepted, and the getters return what the defaults or
// the constructor left (the defaults equal the start values).
TEST_F(DefaultsTest, EveryDefaultIsAcceptedAndReadsBackOnEveryPort) {
    for (const std::int32_t flags : {0, kSkipDefaults}) {
        for (const auto& name : appletNames()) {
            SCOPED_TRACE(name + (flags == 0 ? " with the defaults" : " without them"));
            SetUp();
            sim::logrelay::setLevel(loggerOf(name), 4);
            StartedApplet a(AppletLibrary::named(name), 0, flags);
            ASSERT_NE(a.object(), nullptr);
            EXPECT_EQ(refusedDefaults(name), std::vector<std::string>{});
            const bool twoCameras = portsOf(a) == 2;
            for (const auto& c : defaultsOf(name)) {
                std::int32_t status = 0;
                const SdkValue read = readBack(a, c.id, c.port, c.value, status);
                const SdkValue expected = expectedReadback(c, twoCameras, flags == 0);
                EXPECT_EQ(status, 0) << c.name << " on port " << c.port;
                EXPECT_TRUE(read == expected) << c.name << " on port " << c.port << " reads "
                                              << describe(read) << ", not " << describe(expected);
            }
        }
    }
}

// Hand-copied landmarks of each list, so that a slip in a description shows
// even though the table above comes from the same description.
TEST_F(DefaultsTest, ListsKeepTheirLandmarks) {
    struct Call {
        std::size_t order;  // from 1
        const char* name;
        SdkValue value;
    };
    struct Landmarks {
        const char* applet;
        std::size_t ports;
        std::size_t perPort;
        std::vector<Call> port0;
        std::vector<const char*> absent;
    };
    const Landmarks cases[] = {
        {"Tarvik",
         2,
         78,
         {{1, "FG_TIMEOUT", 1000000},
          {2, "FG_DEBUGFILE", ""},
          {3, "FG_PIXELFORMAT", 785},
          {12, "FG_FORMAT", 2},
          {19, "FG_CAMERASIMULATOR_SELECT_MODE", 2},
          {24, "FG_SCALINGFACTOR_GREEN", 1.0},
          {71, "FG_TRIGGEROUT_SELECT_GPO_4", 6},
          {72, "FG_TRIGGEROUT_SELECT_GPO_5", 7},
          {76, "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", 64},
          {78, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 0}},
         {"FG_LUT_ENABLE"}},
        {"Quobel",
         1,
         78,
         {{1, "FG_TIMEOUT", 1000000},
          {3, "FG_PIXELFORMAT", 785},
          {71, "FG_TRIGGEROUT_SELECT_GPO_4", 5},
          {72, "FG_TRIGGEROUT_SELECT_GPO_5", 5},
          {76, "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", 61},
          {78, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 0}},
         {"FG_LUT_ENABLE"}},
        {"Selmor",
         2,
         79,
         {{1, "FG_TIMEOUT", 1000000},
          {3, "FG_PIXELFORMAT", 1025},
          {23, "FG_LUT_ENABLE", 0},
          {24, "FG_LUT_TYPE", 3},
          {25, "FG_SCALINGFACTOR_RED", 1.0},
          {26, "FG_SCALINGFACTOR_BLUE", 1.0},
          {27, "FG_SCALINGFACTOR_GREEN", 1.0},
          {72, "FG_TRIGGEROUT_SELECT_GPO_4", 6},
          {79, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 0}},
         {}},
        {"Ristan",
         1,
         79,
         {{3, "FG_PIXELFORMAT", 1025},
          {23, "FG_LUT_ENABLE", 0},
          {72, "FG_TRIGGEROUT_SELECT_GPO_4", 5},
          {73, "FG_TRIGGEROUT_SELECT_GPO_5", 5},
          {77, "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", 61},
          {79, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 0}},
         {}},
        {"Dunvel",
         2,
         76,
         {{3, "FG_PIXELFORMAT", 257},
          {12, "FG_FORMAT", 3},
          {23, "FG_LUT_ENABLE", 0},
          {24, "FG_LUT_TYPE", 3},
          {25, "FG_AREATRIGGERMODE", 1},
          {76, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 0}},
         {"FG_SCALINGFACTOR_RED", "FG_SCALINGFACTOR_GREEN", "FG_SCALINGFACTOR_BLUE"}},
        {"Zandor",
         1,
         75,
         {{3, "FG_PIXELFORMAT", 257},
          {12, "FG_FORMAT", 3},
          {23, "FG_LUT_TYPE", 3},
          {68, "FG_TRIGGEROUT_SELECT_GPO_4", 5},
          {69, "FG_TRIGGEROUT_SELECT_GPO_5", 5},
          {73, "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", 61},
          {75, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 0}},
         {"FG_LUT_ENABLE", "FG_SCALINGFACTOR_RED"}},
        {"Harlox",
         2,
         87,
         {{1, "FG_TIMEOUT", 1000000},
          {3, "FG_PIXELFORMAT", 1025},
          {19, "FG_CAMERASIMULATOR_SELECT_MODE", 1},
          {23, "FG_SCALINGFACTOR_RED", 1.0},
          {26, "FG_LUT_ENABLE", 0},
          {28, "FG_LINETRIGGERMODE", 1},
          {32, "FG_LINETRIGGERDEBOUNCING", 0.112},
          {41, "FG_LINEPERIODE", 200.0},
          {56, "FG_TRIGGERCAMERA_SOURCE", 2000},
          {66, "FG_TRIGGEROUT_GPO_4_SOURCE", 2012},
          {78, "FG_DIGIO_OUTPUT", 3},
          {83, "FG_SIGNAL_ANALYZER_CLEAR", 1},
          {87, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 1}},
         {"FG_SENDSOFTWARETRIGGER"}},
        {"Velmok",
         1,
         87,
         {{56, "FG_TRIGGERCAMERA_SOURCE", 2000},
          {66, "FG_TRIGGEROUT_GPO_4_SOURCE", 5},
          {68, "FG_TRIGGEROUT_GPO_5_SOURCE", 5},
          {70, "FG_TRIGGEROUT_GPO_6_SOURCE", 5},
          {87, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 1}},
         {}},
        {"Pernid",
         2,
         84,
         {{3, "FG_PIXELFORMAT", 257},
          {12, "FG_FORMAT", 3},
          {23, "FG_LUT_ENABLE", 0},
          {53, "FG_TRIGGERCAMERA_SOURCE", 2000},
          {84, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 1}},
         {"FG_SCALINGFACTOR_RED"}},
        {"Fennic",
         1,
         83,
         {{3, "FG_PIXELFORMAT", 257},
          {23, "FG_LUT_TYPE", 3},
          {52, "FG_TRIGGERCAMERA_SOURCE", 2000},
          {62, "FG_TRIGGEROUT_GPO_4_SOURCE", 5},
          {64, "FG_TRIGGEROUT_GPO_5_SOURCE", 5},
          {66, "FG_TRIGGEROUT_GPO_6_SOURCE", 5},
          {83, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 1}},
         {"FG_LUT_ENABLE", "FG_SCALINGFACTOR_RED"}},
    };
    ASSERT_EQ(std::size(cases), appletNames().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        std::vector<DefaultCase> lists[2];
        for (const auto& d : defaultsOf(c.applet)) {
            ASSERT_LT(d.port, 2u);
            lists[d.port].push_back(d);
        }
        EXPECT_EQ(lists[0].size(), c.perPort);
        EXPECT_EQ(lists[1].size(), c.ports == 2 ? c.perPort : 0u);
        for (const auto& call : c.port0) {
            SCOPED_TRACE(call.order);
            ASSERT_LE(call.order, lists[0].size());
            const auto& d = lists[0][call.order - 1];
            EXPECT_EQ(d.name, std::string(call.name));
            EXPECT_TRUE(d.value == call.value) << describe(d.value);
        }
        for (const char* name : c.absent) {
            EXPECT_TRUE(std::none_of(lists[0].begin(), lists[0].end(), [&](const auto& d) {
                return d.name == std::string(name);
            })) << name;
        }
        // Port 1 repeats port 0 but for its own camera's trigger source.
        for (std::size_t i = 0; i < lists[1].size() && i < lists[0].size(); ++i) {
            const auto& p0 = lists[0][i];
            const auto& p1 = lists[1][i];
            EXPECT_EQ(std::string(p1.name), p0.name);
            if (p0.name == std::string("FG_TRIGGERCAMERA_SOURCE")) {
                EXPECT_TRUE(p0.value == SdkValue(2000) && p1.value == SdkValue(2010));
            } else {
                EXPECT_TRUE(p1.value == p0.value) << p0.name;
            }
        }
    }
}

// What only the defaults change: the lookup tables get their processing
// curve, and the lookup-table and line-trigger switches close the nodes
// they govern (the values all equal the start values).
TEST_F(DefaultsTest, OnlyTheDefaultsFillTheTablesAndSwitchAccess) {
    constexpr std::int32_t kLutValueRed = 300009;
    constexpr std::int32_t kLutValue = 300001;
    const std::int32_t processing[] = {300002, 300003, 300004, 300005};
    // The line trigger input group, with the access each node starts with.
    const std::pair<std::int32_t, std::int32_t> lineInputs[] = {{8112, 7},  {8115, 7},  {110063, 7},
                                                                {24040, 3}, {24050, 3}, {9110, 7}};
    struct Case {
        const char* applet;
        std::int32_t lut;
        std::int32_t entry100;          // with the defaults; 0 without
        std::int32_t processingAccess;  // with the defaults; 7 without
        bool lineScan;                  // line inputs 1 with the defaults
    };
    const Case cases[] = {
        {"Tarvik", kLutValueRed, 100, 7, false}, {"Selmor", kLutValueRed, 400, 1, false},
        {"Dunvel", kLutValue, 400, 1, false},    {"Harlox", kLutValueRed, 400, 1, true},
        {"Pernid", kLutValue, 400, 1, true},     {"Quobel", kLutValueRed, 100, 7, false},
        {"Ristan", kLutValueRed, 400, 1, false}, {"Velmok", kLutValueRed, 400, 1, true},
        {"Zandor", kLutValue, 100, 7, false},    {"Fennic", kLutValue, 100, 7, true},
    };
    for (const auto& c : cases) {
        for (const std::int32_t flags : {0, kSkipDefaults}) {
            SCOPED_TRACE(std::string(c.applet) + " flags " + std::to_string(flags));
            SetUp();
            StartedApplet a(AppletLibrary::named(c.applet), 0, flags);
            const bool ran = flags == 0;
            for (std::uint32_t port = 0; port < portsOf(a); ++port) {
                SCOPED_TRACE(port);
                IndexedIntValue entry{-1, 100};
                EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), c.lut, &entry, port, 2), 0);
                EXPECT_EQ(entry.value, ran ? c.entry100 : 0);
                for (const auto id : processing) {
                    const auto* record = infoRecord(a, port, id);
                    ASSERT_NE(record, nullptr) << id;
                    EXPECT_EQ(record->access, ran ? c.processingAccess : 7) << id;
                }
                for (const auto& [id, start] : lineInputs) {
                    const auto* record = infoRecord(a, port, id);
                    ASSERT_EQ(record != nullptr, c.lineScan) << id;
                    if (record != nullptr) {
                        EXPECT_EQ(record->access, ran ? 1 : start) << id;
                    }
                }
            }
        }
    }
}

// Start-up flag bit 0: the design gets only what the start-up reader writes
// (an area applet's stop of each camera's trigger) and the runtime no
// timeout.
TEST_F(DefaultsTest, SkippedDefaultsWriteNothing) {
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        SetUp();
        StartedApplet a(AppletLibrary::named(name), 0, kSkipDefaults);
        ASSERT_NE(a.object(), nullptr);
        const auto cameras = portsOf(a);
        const bool lineScan = infoRecord(a, 0, 8102) != nullptr;  // FG_LINETRIGGERMODE
        std::vector<std::string> expected;
        for (std::uint32_t cam = 0; !lineScan && cam < cameras; ++cam) {
            const std::string block = "Device1_Process" + std::to_string(cameras == 2 ? 2 : 1) +
                                      "_Trigger_TriggerCam" + std::to_string(cam) + "_";
            expected.push_back(block + "PulseFormGenerators_Clear_Mode=1");
            expected.push_back(block + "Generators_ClearQueuePulse_Mode=1");
            expected.push_back(block + "PulseFormGenerators_Clear_Mode=0");
        }
        EXPECT_EQ(designWrites(), expected);
        for (const auto& call : callsOf("Fg_setParameterWithType")) {
            EXPECT_NE(call.id, kTimeout);
        }
    }
}

// A design write in the journal, as "name@dma=value".
std::string writeText(const sim::Call& c) {
    std::ostringstream s;
    s << (c.name.empty() ? std::to_string(c.id) : c.name) << "@" << c.dma << "=";
    std::visit(
        [&](const auto& v) {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) {
                s << v;
            }
        },
        c.value);
    return s.str();
}

// The journal's writes whose names hold one of the keys, and the runtime's
// timeout (each port's first default), as texts. Each is a 32-bit write but
// for the debounce times, which are doubles.
std::vector<std::string> projection(const std::vector<std::string>& keys) {
    std::vector<std::string> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        if (c.id == kTimeout || std::any_of(keys.begin(), keys.end(), [&](const auto& k) {
                return c.name.find(k) != std::string::npos;
            })) {
            writes.push_back(writeText(c));
            EXPECT_EQ(c.typeCode, c.name.ends_with("DebouncingTime") ? FG_PARAM_TYPE_DOUBLE
                                                                     : FG_PARAM_TYPE_UINT32_T)
                << c.name;
        }
    }
    return writes;
}

// Builds an expected projection; '%' in a name stands for the port's camera.
class Writes {
public:
    explicit Writes(std::uint32_t port) : port_(port) {}
    // An integer or a double, written as the journal's value is.
    template <typename T>
    Writes& add(std::string name, T value) {
        std::replace(name.begin(), name.end(), '%', static_cast<char>('0' + port_));
        std::ostringstream s;
        s << name << "@" << port_ << "=" << value;
        list_.push_back(s.str());
        return *this;
    }
    // A selector and its inverter, written `times` times over.
    Writes& select(const std::string& stem, const char* selectName, std::int32_t value,
                   std::int32_t invert, int times = 1) {
        for (int i = 0; i < times; ++i) {
            add(stem + selectName, value).add(stem + "_Polarity_Invert", invert);
        }
        return *this;
    }
    const std::vector<std::string>& list() const { return list_; }

private:
    std::uint32_t port_;
    std::vector<std::string> list_;
};

std::vector<std::string> joined(const std::vector<Writes>& ports) {
    std::vector<std::string> all;
    for (const auto& w : ports) {
        all.insert(all.end(), w.list().begin(), w.list().end());
    }
    return all;
}

// Tarvik's output defaults (calls 58 to 78), port 0's after its last
// generator and before port 1's timeout. The board's outputs take absolute
// codes: index 20 is ground or supply, 0 to 7 the cameras' generators;
// NOT_PULSEGEN0 and 1 (GPO 4 and 5) name each port's own camera.
TEST_F(DefaultsTest, AreaOutputDefaultsReachTheDesignPortByPort) {
    StartedApplet a(AppletLibrary::named("Tarvik"));
    ASSERT_NE(a.object(), nullptr);
    const std::string p = "Device1_Process2_Trigger_";
    std::vector<Writes> ports;
    for (std::uint32_t port = 0; port < 2; ++port) {
        const std::int32_t own = 4 * static_cast<std::int32_t>(port);  // first generator's index
        Writes w(port);
        w.add("FG_TIMEOUT", 1000000)
            .add(p + "TriggerCam%_PulseFormGenerators_PulseFormGenerator3_Width_Width", 500);
        const std::string control = p + "TriggerOutput_CameraControl%_";
        w.select(control + "SelectTrigger", "_Select_Select_Value", own, 0);
        for (int gpo = 0; gpo < 8; ++gpo) {
            w.select(control + "Select" + std::to_string(gpo), "_Select_Select_Value", 20, 0);
        }
        const std::pair<const char*, std::int32_t> outputs[] = {
            {"SelectOutput_Select0", 0},      {"SelectOutput_Select1", 1},
            {"SelectOutput_Select2", 20},     {"SelectOutput_Select3", 20},
            {"SelectOutput_Select4", own},    {"SelectOutput_Select5", own + 1},
            {"SelectOutput_Select6", 20},     {"SelectOutput_Select7", 20},
            {"SelectFrontOutput_Select0", 0}, {"SelectFrontOutput_Select1", 4}};
        for (const auto& [output, index] : outputs) {
            w.select(p + "TriggerOutput_" + output, "_Select_Select_Value", index, 1);
        }
        w.add(p + "TriggerCam%_OutputStatistics_Select_Select", 0)
            .add(p + "TriggerCam%_OutputEvent_Select_Select", 0);
        ports.push_back(w);
    }
    EXPECT_EQ(projection({"_TriggerOutput_", "_OutputStatistics_Select_", "_OutputEvent_Select_",
                          "_PulseFormGenerator3_Width_"}),
              joined(ports));
    // Both ports read the shared words port 1 left.
    for (std::uint32_t port = 0; port < 2; ++port) {
        for (const auto& [id, code] : {std::pair{200388, 64}, {200389, 65}}) {
            std::int32_t value = 0;
            EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, 2), 0);
            EXPECT_EQ(value, code);
        }
    }
}

// The line applets' routing defaults (calls 56 to 87), all in the shared
// trigger process with the port's DMA index. Signal indices: 0 ground or
// supply, camera 0's exsync 1, exsync2 2, flash 3, camera 1's 6, 7, 8, camera
// 0's line start 33; the inverter is set for the supply and for polarity 0.
// Each source and polarity setter writes the pair; the digital output
// rewrites GPO 3 and 7 through their source setters.
TEST_F(DefaultsTest, LineRoutingDefaultsReachTheDesignPortByPort) {
    struct Case {
        const char* applet;
        std::uint32_t ports;
        int process;  // the trigger's
        std::int32_t gpo4to6[3];
    };
    const Case cases[] = {{"Harlox", 2, 2, {8, 7, 6}}, {"Velmok", 1, 1, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet));
        ASSERT_NE(a.object(), nullptr);
        const std::string p = "Device1_Process" + std::to_string(c.process) + "_Trigger_";
        std::vector<Writes> ports;
        for (std::uint32_t port = 0; port < c.ports; ++port) {
            Writes w(port);
            w.add("FG_TIMEOUT", 1000000)
                .add("Device1_Process%_Trigger_Trigger_LineTrgDebouncingTime", 0.112)
                .add(p + "Inputs_Debounce8_Prescale_Period", 5);
            const auto signal = [&](const std::string& stem, std::int32_t index,
                                    std::int32_t invert, int times = 2) {
                w.select(p + stem, "_SelectSignal_Select", index, invert, times);
            };
            signal("OutputMapping_CamTrigger%_SelectTrigger", port == 0 ? 1 : 6, 0);
            const std::int32_t gpos[] = {3, 2, 1, 0, c.gpo4to6[0], c.gpo4to6[1], c.gpo4to6[2], 0};
            for (int gpo = 0; gpo < 8; ++gpo) {
                signal("OutputMapping_SelectGPO_Select" + std::to_string(gpo), gpos[gpo],
                       gpos[gpo] == 0 ? 1 : 0);
            }
            signal("OutputMapping_SelectFrontGPO_Select0", 3, 0);
            signal("OutputMapping_SelectFrontGPO_Select1", 2, 0);
            signal("OutputMapping_SelectGPO_Select3", 0, 1, 1);
            signal("OutputMapping_SelectGPO_Select7", 0, 1, 1);
            signal("Analyzer_Analyzer0_Select", 1, 0);
            signal("Analyzer_Analyzer1_Select", 33, 0);
            w.add(p + "Analyzer_Clear_Value", 1).add(p + "Analyzer_Clear_Value", 0);
            signal("Events_SelectCustomSignalEvent0", 1, 0);
            signal("Events_SelectCustomSignalEvent1", 3, 0);
            ports.push_back(w);
        }
        EXPECT_EQ(projection({"_OutputMapping_", "_Analyzer_", "_Events_SelectCustomSignalEvent",
                              "_LineTrgDebouncingTime", "_Debounce8_Prescale_Period"}),
                  joined(ports));
        // The software trigger pulse is no default.
        for (const auto& w : designWrites()) {
            EXPECT_EQ(w.find("SoftwareTrgPulse"), std::string::npos) << w;
        }
    }
}

// A default whose design write fails is logged; the rest of its list and
// the next port's list still run, and start-up succeeds.
TEST_F(DefaultsTest, RefusedDefaultIsLoggedAndTheListGoesOn) {
    struct Case {
        const char* applet;
        const char* lastOfPort0;  // the design write of port 0's last default
    };
    const Case cases[] = {
        {"Tarvik", "Device1_Process2_Trigger_TriggerCam0_OutputEvent_Select_Select"},
        {"Harlox", "Device1_Process2_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert"},
    };
    const std::string refused = "Device1_Process0_CameraSimulator_ControlPixelClock_Mode";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        sim::logrelay::setLevel(loggerOf(c.applet), 4);
        sim::forceResult(refused, sim::Direction::Set, FG_ERROR_INVALID_ARGUMENT);
        StartedApplet a(AppletLibrary::named(c.applet));
        ASSERT_NE(a.object(), nullptr);
        EXPECT_EQ(a.status(), 0);
        EXPECT_EQ(refusedDefaults(c.applet),
                  std::vector<std::string>{"cannot apply default of SDK parameter "
                                           "'FG_CAMERASIMULATOR_SELECT_MODE' on process 0: -2070"});
        std::vector<std::pair<std::string, std::int32_t>> selectModes;
        bool lastOfPort0 = false;
        for (const auto& call : callsOf("Fg_setParameterWithType")) {
            if (call.name.find("_CameraSimulator_ControlPixelClock_Mode") != std::string::npos) {
                selectModes.emplace_back(call.name, call.result);
            }
            lastOfPort0 = lastOfPort0 || (call.name == c.lastOfPort0 && call.dma == 0);
        }
        EXPECT_TRUE(lastOfPort0);
        const std::vector<std::pair<std::string, std::int32_t>> expected = {
            {refused, FG_ERROR_INVALID_ARGUMENT},
            {"Device1_Process1_CameraSimulator_ControlPixelClock_Mode", 0}};
        EXPECT_EQ(selectModes, expected);
    }
}

}  // namespace
}  // namespace qvex::test
