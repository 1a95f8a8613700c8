// What Fg_getParameterInfo shows of every applet and port on the simulated
// board: the static categories and records, their limits and entries, and
// how they tie to the registered SDK parameters and to Info's symbols.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppletHarness.h"
#include "InfoTree.h"

namespace qvex::test {
namespace {

// The SDK ids that the runtime serves or Info answers: they have no record.
const std::set<std::int32_t> kRuntimeIds = {601, 3050, 3060, 3070, 3080, 3090, 5210};

class ParameterInfoContentTest : public AppletTest {};

InfoTree treeOf(StartedApplet& applet, std::int32_t port) {
    return InfoTree(applet->Fg_getParameterInfo(applet.handle(), port));
}

// For each applet and each of its ports, counts the categories, records and enumeration entries,
// and checks per-record fields. On the two-port area applets, port 1 differs from port 0 by
// exactly one entry: Tarvik 1071 against 1072. This matches the fourth area trigger mode entry in
// the tabled records below (3 entries against 4).
TEST_F(ParameterInfoContentTest, EachPortHasItsCountOfCategoriesRecordsAndEntries) {
    struct Case {
        const char* applet;
        std::int32_t ports;
        std::size_t categories;
        std::size_t records;
        // Indexed by port; the second slot of a one-port applet is 0 and never read, because the
        // port loop stops at `ports`.
        std::size_t entries[2];
    };
    // Port 1 of the two-camera area applets offers one more area trigger mode.
    const Case cases[] = {
        {"Tarvik", 2, 30, 154, {1071, 1072}}, {"Selmor", 2, 30, 155, {1062, 1063}},
        {"Dunvel", 2, 29, 150, {1062, 1063}}, {"Harlox", 2, 30, 158, {554, 554}},
        {"Pernid", 2, 29, 153, {554, 554}},   {"Quobel", 1, 30, 154, {919, 0}},
        {"Ristan", 1, 30, 155, {910, 0}},     {"Velmok", 1, 30, 158, {463, 0}},
        {"Zandor", 1, 29, 149, {908, 0}},     {"Fennic", 1, 29, 152, {461, 0}},
    };
    // Each applet is started fresh, so one applet's records cannot leak into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        StartedApplet applet(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        ASSERT_NE(applet.object(), nullptr);
        // Ports run from 0 to `ports - 1`; the calls after this loop check that both ends of that
        // range are closed.
        for (std::int32_t port = 0; port < c.ports; ++port) {
            SCOPED_TRACE(port);
            const InfoTree tree = treeOf(applet, port);
            EXPECT_EQ(tree.categories.size(), c.categories);
            EXPECT_EQ(tree.records.size(), c.records);
            // entryCount is compared per port, which is what exposes port 1's extra area trigger
            // mode entry.
            EXPECT_EQ(tree.entryCount(), c.entries[port]);
            // Every record must carry the port it was fetched for, be visible, and have a unit
            // pointer, which may point to an empty string but is never null.
            for (const auto& r : tree.records) {
                EXPECT_EQ(r.node->port, port) << r.node->name;
                EXPECT_EQ(r.node->visible, 1) << r.node->name;
                EXPECT_NE(r.node->unit, nullptr) << r.node->name;
            }
        }
        // Nothing beyond the applet's ports.
        EXPECT_EQ(applet->Fg_getParameterInfo(applet.handle(), c.ports), nullptr);
        // A negative port is refused the same way as the first port past the last one.
        EXPECT_EQ(applet->Fg_getParameterInfo(applet.handle(), -1), nullptr);
    }
}

// Each record stands for exactly one registered SDK parameter, under the same
// name and id, and every registered one but the runtime's has a record.
TEST_F(ParameterInfoContentTest, RecordsAreTheRegisteredParametersWithoutTheRuntimeIds) {
    // appletNames() supplies the applets here, so this test also covers any applet missing from
    // the hand-written tables.
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        StartedApplet applet(AppletLibrary::named(name), 0, kSkipDefaults);
        ASSERT_NE(applet.object(), nullptr);
        // Pairs of name and id, so a record that reuses a name under another id counts as a
        // mismatch.
        std::set<std::pair<std::string, std::int32_t>> registered;
        // Walks the SDK's registration by index; ids in kRuntimeIds are skipped, because no record
        // is expected for them.
        const std::int32_t count = applet->Fg_getNrOfParameter(applet.handle());
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = applet->Fg_getParameterId(applet.handle(), i);
            if (kRuntimeIds.count(id) == 0) {
                registered.emplace(applet->Fg_getParameterName(applet.handle(), i), id);
            }
        }
        // Port count by name; it must agree with the `ports` column of the first test, where these
        // five applets have 2.
        const std::int32_t ports = name == "Tarvik" || name == "Selmor" || name == "Dunvel" ||
                                           name == "Harlox" || name == "Pernid"
                                       ? 2
                                       : 1;
        // Both ports are compared against the same registered set, so port 1 must describe every
        // parameter that port 0 does.
        for (std::int32_t port = 0; port < ports; ++port) {
            std::set<std::pair<std::string, std::int32_t>> described;
            for (const auto& r : treeOf(applet, port).records) {
                // emplace reports false for a repeated pair, which flags a parameter described
                // twice on one port.
                EXPECT_TRUE(described.emplace(r.node->name, r.node->id).second) << r.node->name;
            }
            // Set equality fails both for a registered parameter without a record and for a record
            // without a registration.
            EXPECT_EQ(described, registered) << "port " << port;
        }
    }
}

// One row per record that is checked in full. In the description, the fields read category path,
// display name, SDK name with id, type with access/range class (for example "u32 3/2" is access 3,
// range class 2), limits, and unit. Enumerations list name=value=identifier, with ".." eliding the
// middle entries, and arrays read "count x min .. max".
struct ExpectedRecord {
    const char* applet;
    std::int32_t port;
    const char* name;
    const char* description;  // as describe() writes it
};

// Records that differ between applets or ports, as the applications see them.
const ExpectedRecord kExpectedRecords[] = {
    {"Tarvik", 0, "FG_PIXELFORMAT",
     "CoaXPress | Pixel Format | FG_PIXELFORMAT 200368 | enum 7/1 | 16 entries: "
     "BayerGR8=785=BayerGR8, BayerGR10=786=BayerGR10, .., BayerBG14=836=BayerBG14 | unit \"\""},
    {"Tarvik", 0, "FG_SENSORWIDTH",
     "Sensor Geometry | Sensor Width | FG_SENSORWIDTH 200220 | u32 3/2 | 16 .. 16384 step 1 | "
     "unit \"pixel\""},
    {"Tarvik", 0, "FG_SENSORHEIGHT",
     "Sensor Geometry | Sensor Height | FG_SENSORHEIGHT 200221 | u32 3/2 | 4 .. 65535 step 1 | "
     "unit \"pixel\""},
    {"Tarvik", 0, "FG_WIDTH",
     "ROI | Width | FG_WIDTH 100 | u32 3/2 | 16 .. 16384 step 8 | unit \"pixel\""},
    {"Tarvik", 0, "FG_XOFFSET",
     "ROI | XOffset | FG_XOFFSET 300 | u32 3/2 | 0 .. 16368 step 8 | unit \"pixel\""},
    {"Tarvik", 0, "FG_YOFFSET",
     "ROI | YOffset | FG_YOFFSET 400 | u32 3/2 | 0 .. 65534 step 1 | unit \"pixel\""},
    {"Tarvik", 0, "FG_TRIGGERIN_DEBOUNCE",
     "Trigger > Trigger Input > External | Input Debounce | FG_TRIGGERIN_DEBOUNCE 300204 | "
     "double 7/1 | 0.048 .. 1.512 step 0.024 | unit \"\xb5s\""},
    {"Tarvik", 0, "FG_SENDSOFTWARETRIGGER",
     "Trigger > Trigger Input > Software Trigger | Send Pulses | FG_SENDSOFTWARETRIGGER 8800 | "
     "u32 7/2 | 1 .. 1 step 1 | unit \"pulses\""},
    {"Tarvik", 0, "FG_AREATRIGGERMODE",
     "Trigger | Area Trigger Mode | FG_AREATRIGGERMODE 300200 | enum 7/1 | 3 entries: "
     "Generator=1=ATM_GENERATOR, External=2=ATM_EXTERNAL, Software=4=ATM_SOFTWARE | unit \"\""},
    {"Tarvik", 1, "FG_AREATRIGGERMODE",
     "Trigger | Area Trigger Mode | FG_AREATRIGGERMODE 300200 | enum 7/1 | 4 entries: "
     "Generator=1=ATM_GENERATOR, External=2=ATM_EXTERNAL, Software=4=ATM_SOFTWARE, "
     "Synchronized=3=ATM_SYNCHRONIZED | unit \"\""},
    {"Tarvik", 0, "FG_TRIGGERCAMERA_OUT_SELECT",
     "Trigger > Camera Out Signal Mapping | Camera Trigger Out Mapping | "
     "FG_TRIGGERCAMERA_OUT_SELECT 200338 | enum 7/1 | 50 entries: Vcc=5=VCC, Gnd=4=GND, .., "
     "Not Pulse Generator 3=9=NOT_PULSEGEN3 | unit \"\""},
    {"Tarvik", 0, "FG_TRIGGER_FRAMESPERSECOND",
     "Trigger | Frames/Sec | FG_TRIGGER_FRAMESPERSECOND 90 | double 7/2 | 0.0291038304567337 .. "
     "12500000 step 2.220446049250313e-16 | unit \"Hz\""},
    {"Tarvik", 0, "FG_LUT_VALUE_RED",
     "Lookup Table | Red LUT Values | FG_LUT_VALUE_RED 300009 | u32array 7/1 | "
     "16384 x 0 .. 16383 | unit \"\""},
    {"Tarvik", 0, "FG_LUT_CUSTOM_FILE",
     "Lookup Table | Load File | FG_LUT_CUSTOM_FILE 300000 | string 7/1 | filter *.lut | "
     "unit \"\""},
    {"Tarvik", 0, "FG_PROCESSING_GAIN",
     "Processing | Gain | FG_PROCESSING_GAIN 300002 | double 7/1 | 0 .. 16384 step "
     "2.220446049250313e-16 | unit \"\""},
    {"Tarvik", 0, "FG_FORMAT",
     "Output Format | Output Format | FG_FORMAT 700 | enum 3/1 | 5 entries: "
     "Color 24bit=2=FG_COL24, Color 30bit=5=FG_COL30, .., Color 48bit=6=FG_COL48 | unit \"\""},
    {"Tarvik", 0, "FG_CAMERASIMULATOR_WIDTH",
     "Camera Simulator | Width | FG_CAMERASIMULATOR_WIDTH 30102 | u32 7/2 | 1 .. 131088 step 1 | "
     "unit \"pixel\""},
    {"Tarvik", 0, "FG_CAMERASIMULATOR_ACTIVE",
     "Camera Simulator | Active Parts | FG_CAMERASIMULATOR_ACTIVE 30101 | u32 1/1 | "
     "4 .. 2000 step 1 | unit \"pixel\""},
    {"Tarvik", 0, "FG_DEBUGFILE",
     "Miscellaneous > Debug > Input | Debug File | FG_DEBUGFILE 900000 | string 7/1 | "
     "no filter | unit \"\""},
    {"Tarvik", 0, "FG_DEBUGWRITEPIXEL",
     "Miscellaneous > Debug > Input | Debug Write Pixel | FG_DEBUGWRITEPIXEL 900010 | u64 7/2 | "
     "0 .. 144115188075855871 step 1 | unit \"\""},
    {"Tarvik", 0, "FG_DEBUGOUTXPOS",
     "Miscellaneous > Debug > Output | Debug Output XPosition | FG_DEBUGOUTXPOS 900007 | "
     "u32 1/1 | 16 .. 16384 step 1 | unit \"pixel\""},
    {"Tarvik", 0, "FG_DEBUGOUTYPOS",
     "Miscellaneous > Debug > Output | Debug Output YPosition | FG_DEBUGOUTYPOS 900008 | "
     "u32 1/1 | 4 .. 65535 step 1 | unit \"pixel\""},
    {"Tarvik", 0, "FG_DEBUGOUTPIXEL",
     "Miscellaneous > Debug > Output | Debug Output Pixel | FG_DEBUGOUTPIXEL 900009 | u32 1/2 | "
     "0 .. 4294967295 step 1 | unit \"pixel\""},
    {"Tarvik", 0, "FG_SYSTEMMONITOR_CHANNEL_CURRENT",
     "Miscellaneous | Channel Current | FG_SYSTEMMONITOR_CHANNEL_CURRENT 200350 | "
     "doublearray 1/1 | 2 x -100000 .. 100000 | unit \"A\""},

    {"Selmor", 0, "FG_PIXELFORMAT",
     "CoaXPress | Pixel Format | FG_PIXELFORMAT 200368 | enum 7/1 | 5 entries: RGB8=1025=RGB8, "
     "RGB10=1026=RGB10, .., RGB16=1029=RGB16 | unit \"\""},
    {"Selmor", 0, "FG_SENSORWIDTH",
     "Sensor Geometry | Sensor Width | FG_SENSORWIDTH 200220 | u32 3/2 | 12 .. 65536 step 1 | "
     "unit \"pixel\""},
    {"Selmor", 0, "FG_SENSORHEIGHT",
     "Sensor Geometry | Sensor Height | FG_SENSORHEIGHT 200221 | u32 3/2 | 1 .. 65535 step 1 | "
     "unit \"pixel\""},
    {"Selmor", 0, "FG_WIDTH",
     "ROI | Width | FG_WIDTH 100 | u32 3/2 | 12 .. 65536 step 4 | unit \"pixel\""},
    {"Selmor", 0, "FG_XOFFSET",
     "ROI | XOffset | FG_XOFFSET 300 | u32 3/2 | 0 .. 65524 step 4 | unit \"pixel\""},
    {"Selmor", 0, "FG_LUT_ENABLE",
     "Lookup Table | Enabled | FG_LUT_ENABLE 12030 | enum 7/1 | 2 entries: On=1=FG_ON, "
     "Off=0=FG_OFF | unit \"\""},
    {"Selmor", 0, "FG_LUT_VALUE_GREEN",
     "Lookup Table | Green LUT Values | FG_LUT_VALUE_GREEN 300010 | u32array 7/1 | "
     "16384 x 0 .. 65535 | unit \"\""},
    {"Selmor", 0, "FG_CAMERASIMULATOR_LINE_GAP",
     "Camera Simulator | Line Gap | FG_CAMERASIMULATOR_LINE_GAP 30105 | u32 7/2 | "
     "0 .. 393264 step 1 | unit \"pixel\""},
    {"Selmor", 0, "FG_CAMERASIMULATOR_PASSIVE",
     "Camera Simulator | Passive Parts | FG_CAMERASIMULATOR_PASSIVE 30100 | u32 1/1 | "
     "1 .. 2000 step 1 | unit \"pixel\""},
    {"Selmor", 0, "FG_DEBUGOUTXPOS",
     "Miscellaneous > Debug > Output | Debug Output XPosition | FG_DEBUGOUTXPOS 900007 | "
     "u32 1/1 | 12 .. 65536 step 1 | unit \"pixel\""},
    {"Selmor", 1, "FG_AREATRIGGERMODE",
     "Trigger | Area Trigger Mode | FG_AREATRIGGERMODE 300200 | enum 7/1 | 4 entries: "
     "Generator=1=ATM_GENERATOR, External=2=ATM_EXTERNAL, Software=4=ATM_SOFTWARE, "
     "Synchronized=3=ATM_SYNCHRONIZED | unit \"\""},

    {"Dunvel", 0, "FG_PIXELFORMAT",
     "CoaXPress | Pixel Format | FG_PIXELFORMAT 200368 | enum 7/1 | 5 entries: Mono8=257=Mono8, "
     "Mono10=258=Mono10, .., Mono16=261=Mono16 | unit \"\""},
    {"Dunvel", 0, "FG_XOFFSET",
     "ROI | XOffset | FG_XOFFSET 300 | u32 3/2 | 0 .. 65528 step 8 | unit \"pixel\""},
    {"Dunvel", 0, "FG_FORMAT",
     "Output Format | Output Format | FG_FORMAT 700 | enum 3/1 | 5 entries: "
     "Gray 8bit=3=FG_GRAY, Gray 10bit=21=FG_GRAY10, .., Gray 16bit=1=FG_GRAY16 | unit \"\""},
    {"Dunvel", 1, "FG_LUT_VALUE",
     "Lookup Table | LUT Values | FG_LUT_VALUE 300001 | u32array 7/1 | 16384 x 0 .. 65535 | "
     "unit \"\""},
    {"Dunvel", 1, "FG_DEBUGOUTYPOS",
     "Miscellaneous > Debug > Output | Debug Output YPosition | FG_DEBUGOUTYPOS 900008 | "
     "u32 1/1 | 1 .. 65535 step 1 | unit \"pixel\""},

    {"Quobel", 0, "FG_SENSORWIDTH",
     "Sensor Geometry | Sensor Width | FG_SENSORWIDTH 200220 | u32 3/2 | 16 .. 49152 step 1 | "
     "unit \"pixel\""},
    {"Quobel", 0, "FG_XOFFSET",
     "ROI | XOffset | FG_XOFFSET 300 | u32 3/2 | 0 .. 49136 step 8 | unit \"pixel\""},
    {"Quobel", 0, "FG_DEBUGOUTXPOS",
     "Miscellaneous > Debug > Output | Debug Output XPosition | FG_DEBUGOUTXPOS 900007 | "
     "u32 1/1 | 16 .. 49152 step 1 | unit \"pixel\""},
    {"Quobel", 0, "FG_TRIGGEROUT_SELECT_GPO_0",
     "Trigger > Digital Output | Output GPO 0 | FG_TRIGGEROUT_SELECT_GPO_0 200384 | enum 7/1 | "
     "42 entries: Vcc=5=VCC, Gnd=4=GND, .., Not Pulse Generator 3=9=NOT_PULSEGEN3 | unit \"\""},
    {"Quobel", 0, "FG_AREATRIGGERMODE",
     "Trigger | Area Trigger Mode | FG_AREATRIGGERMODE 300200 | enum 7/1 | 3 entries: "
     "Generator=1=ATM_GENERATOR, External=2=ATM_EXTERNAL, Software=4=ATM_SOFTWARE | unit \"\""},

    {"Ristan", 0, "FG_TRIGGERCAMERA_GPO3",
     "Trigger > Camera Out Signal Mapping | Camera GPO3 Mapping | FG_TRIGGERCAMERA_GPO3 200333 | "
     "enum 7/1 | 42 entries: Vcc=5=VCC, Gnd=4=GND, .., Not Pulse Generator 3=9=NOT_PULSEGEN3 | "
     "unit \"\""},
    {"Ristan", 0, "FG_LUT_ENABLE",
     "Lookup Table | Enabled | FG_LUT_ENABLE 12030 | enum 7/1 | 2 entries: On=1=FG_ON, "
     "Off=0=FG_OFF | unit \"\""},
    {"Ristan", 0, "FG_CAMERASIMULATOR_WIDTH",
     "Camera Simulator | Width | FG_CAMERASIMULATOR_WIDTH 30102 | u32 7/2 | 1 .. 393264 step 1 | "
     "unit \"pixel\""},

    {"Zandor", 0, "FG_WIDTH",
     "ROI | Width | FG_WIDTH 100 | u32 3/2 | 16 .. 65536 step 16 | unit \"pixel\""},
    {"Zandor", 0, "FG_XOFFSET",
     "ROI | XOffset | FG_XOFFSET 300 | u32 3/2 | 0 .. 65520 step 16 | unit \"pixel\""},
    {"Zandor", 0, "FG_LUT_VALUE",
     "Lookup Table | LUT Values | FG_LUT_VALUE 300001 | u32array 7/1 | 65536 x 0 .. 65535 | "
     "unit \"\""},
    {"Zandor", 0, "FG_PROCESSING_GAIN",
     "Processing | Gain | FG_PROCESSING_GAIN 300002 | double 7/1 | 0 .. 65536 step "
     "2.220446049250313e-16 | unit \"\""},

    {"Harlox", 1, "FG_SENSORHEIGHT",
     "Sensor Geometry | Sensor Height | FG_SENSORHEIGHT 200221 | u32 3/2 | 1 .. 8388607 step 1 | "
     "unit \"pixel\""},
    {"Harlox", 0, "FG_YOFFSET",
     "ROI | YOffset | FG_YOFFSET 400 | u32 3/2 | 0 .. 8388606 step 1 | unit \"pixel\""},
    {"Harlox", 0, "FG_DEBUGOUTYPOS",
     "Miscellaneous > Debug > Output | Debug Output YPosition | FG_DEBUGOUTYPOS 900008 | "
     "u32 1/1 | 1 .. 8388607 step 1 | unit \"pixel\""},
    {"Harlox", 0, "FG_SENDSOFTWARETRIGGER",
     "Image Trigger / Flash > Image Trigger Input > Software Trigger | Software Trigger Pulse | "
     "FG_SENDSOFTWARETRIGGER 8800 | enum 7/1 | 1 entries: Apply=1=FG_APPLY | unit \"\""},
    {"Harlox", 0, "FG_SETSOFTWARETRIGGER",
     "Image Trigger / Flash > Image Trigger Input > Software Trigger | Software Trigger State | "
     "FG_SETSOFTWARETRIGGER 8801 | enum 7/1 | 2 entries: Low Active=0=FG_LOW, "
     "High Active=1=FG_HIGH | unit \"\""},
    {"Harlox", 0, "FG_DIGIO_OUTPUT",
     "Digital I/O > GPO | Legacy Digital Output | FG_DIGIO_OUTPUT 14020 | s32 7/1 | "
     "-1 .. 3 step 1 | unit \"\""},
    {"Harlox", 0, "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE",
     "Signal Analyzer | Signal Analyzer Pulse Count Difference | "
     "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE 200439 | s64 1/1 | -4294967296 .. 4294967295 "
     "step 1 | unit \"\xb5s\""},
    {"Harlox", 0, "FG_IMGTRIGGERINSRC",
     "Image Trigger / Flash > Image Trigger Input | Source | FG_IMGTRIGGERINSRC 8113 | enum 7/1 | "
     "13 entries: GPI Trigger Source 0=0=TRGINSRC_GPI_0, GPI Trigger Source 1=1=TRGINSRC_GPI_1, "
     ".., Software Trigger=-1=TRGINSOFTWARE | unit \"\""},
    {"Harlox", 0, "FG_LINETRIGGERINSRC",
     "Line Trigger / ExSync > Line Trigger Input | Source A | FG_LINETRIGGERINSRC 8112 | "
     "enum 7/1 | 12 entries: GPI Trigger Source 0=0=TRGINSRC_GPI_0, "
     "GPI Trigger Source 1=1=TRGINSRC_GPI_1, .., "
     "Front GPI Trigger Source 3=19=TRGINSRC_FRONT_GPI_3 | unit \"\""},
    {"Harlox", 0, "FG_LINEEXPOSURE",
     "Line Trigger / ExSync > ExSync Output | Exposure Time | FG_LINEEXPOSURE 10030 | "
     "double 7/2 | 0.512 .. 1048 step 0.008 | unit \"\xb5s\""},
    {"Harlox", 1, "FG_TRIGGERCAMERA_SOURCE",
     "Digital I/O > Camera | Camera Trigger Source | FG_TRIGGERCAMERA_SOURCE 200338 | enum 7/1 | "
     "24 entries: Gnd=4=GND, Vcc=5=VCC, .., Front GPI 3=1111=FG_SIGNAL_FRONT_GPI_3 | unit \"\""},
    {"Harlox", 0, "FG_CUSTOM_SIGNAL_EVENT_0_SOURCE",
     "Digital I/O > Event Source | Custom Signal Event 0 Source | "
     "FG_CUSTOM_SIGNAL_EVENT_0_SOURCE 200440 | enum 7/1 | 32 entries: Gnd=4=GND, Vcc=5=VCC, .., "
     "Front GPI 3=1111=FG_SIGNAL_FRONT_GPI_3 | unit \"\""},
    {"Harlox", 0, "FG_CAMERASIMULATOR_WIDTH",
     "Camera Simulator | Width | FG_CAMERASIMULATOR_WIDTH 30102 | u32 7/2 | 1 .. 393264 step 1 | "
     "unit \"pixel\""},

    {"Pernid", 0, "FG_PIXELFORMAT",
     "CoaXPress | Pixel Format | FG_PIXELFORMAT 200368 | enum 7/1 | 5 entries: Mono8=257=Mono8, "
     "Mono10=258=Mono10, .., Mono16=261=Mono16 | unit \"\""},
    {"Pernid", 1, "FG_LUT_VALUE",
     "Lookup Table | LUT Values | FG_LUT_VALUE 300001 | u32array 7/1 | 16384 x 0 .. 65535 | "
     "unit \"\""},
    {"Pernid", 0, "FG_CAMERASIMULATOR_WIDTH",
     "Camera Simulator | Width | FG_CAMERASIMULATOR_WIDTH 30102 | u32 7/2 | 1 .. 131088 step 1 | "
     "unit \"pixel\""},
    {"Pernid", 0, "FG_DEBUGOUTXPOS",
     "Miscellaneous > Debug > Output | Debug Output XPosition | FG_DEBUGOUTXPOS 900007 | "
     "u32 1/1 | 8 .. 65536 step 1 | unit \"pixel\""},

    {"Velmok", 0, "FG_TRIGGERCAMERA_SOURCE",
     "Digital I/O > Camera | Camera Trigger Source | FG_TRIGGERCAMERA_SOURCE 200338 | enum 7/1 | "
     "19 entries: Gnd=4=GND, Vcc=5=VCC, .., Front GPI 3=1111=FG_SIGNAL_FRONT_GPI_3 | unit \"\""},
    {"Velmok", 0, "FG_SIGNAL_ANALYZER_0_SOURCE",
     "Signal Analyzer | Signal Analyzer 0 Source | FG_SIGNAL_ANALYZER_0_SOURCE 200420 | "
     "enum 7/1 | 23 entries: Gnd=4=GND, Vcc=5=VCC, .., Front GPI 3=1111=FG_SIGNAL_FRONT_GPI_3 | "
     "unit \"\""},

    {"Fennic", 0, "FG_WIDTH",
     "ROI | Width | FG_WIDTH 100 | u32 3/2 | 16 .. 65536 step 16 | unit \"pixel\""},
    {"Fennic", 0, "FG_LUT_VALUE",
     "Lookup Table | LUT Values | FG_LUT_VALUE 300001 | u32array 7/1 | 65536 x 0 .. 65535 | "
     "unit \"\""},
    {"Fennic", 0, "FG_PROCESSING_GAIN",
     "Processing | Gain | FG_PROCESSING_GAIN 300002 | double 7/1 | 0 .. 65536 step "
     "2.220446049250313e-16 | unit \"\""},
};

// Checks every row of kExpectedRecords against the applet it names, on the port it names, through
// describe().
TEST_F(ParameterInfoContentTest, RecordsThatDifferBetweenAppletsReadAsTabled) {
    for (const auto& name : appletNames()) {
        StartedApplet applet(AppletLibrary::named(name), 0, kSkipDefaults);
        ASSERT_NE(applet.object(), nullptr) << name;
        for (const auto& expected : kExpectedRecords) {
            // Rows for other applets are skipped, so each applet is started once and reads only
            // its own rows.
            if (name != expected.applet) {
                continue;
            }
            // The trace names applet, port and record, because one applet has many rows and a
            // failure must point to one of them.
            SCOPED_TRACE(name + " port " + std::to_string(expected.port) + " " + expected.name);
            const InfoTree tree = treeOf(applet, expected.port);
            const InfoRecord* found = nullptr;
            // No early exit: if several records share the name, the last one found is the one
            // compared.
            for (const auto& r : tree.records) {
                if (std::strcmp(r.node->name, expected.name) == 0) {
                    found = &r;
                }
            }
            // ASSERT stops this applet when the tabled record is absent, rather than describing a
            // null pointer.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(describe(*found), expected.description);
        }
    }
}

// Root categories must appear in reverse creation order, with "Miscellaneous" added last and
// "CoaXPress" first. Zandor lacks "White Balance", which agrees with the gray-applet check below.
TEST_F(ParameterInfoContentTest, RootCategoriesComeNewestFirst) {
    struct Case {
        const char* applet;
        std::vector<std::string> roots;
    };
    const Case cases[] = {
        {"Tarvik",
         {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
          "White Balance", "Image Selector", "Overflow", "Trigger", "ROI", "Sensor Geometry",
          "CoaXPress"}},
        {"Zandor",
         {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
          "Image Selector", "Overflow", "Trigger", "ROI", "Sensor Geometry", "CoaXPress"}},
        {"Harlox",
         {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
          "White Balance", "Image Selector", "Overflow", "Signal Analyzer", "Image Trigger / Flash",
          "Line Trigger / ExSync", "Digital I/O", "ROI", "Sensor Geometry", "CoaXPress"}},
    };
    for (const auto& c : cases) {
        StartedApplet applet(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        const InfoTree tree = treeOf(applet, 0);
        // rootNames() gives the roots in list order, so the vector compares both membership and
        // order.
        EXPECT_EQ(tree.rootNames(), c.roots) << c.applet;
        // The list runs back through `previous`.
        for (std::size_t i = 1; i < tree.roots.size(); ++i) {
            EXPECT_EQ(tree.roots[i]->previous, tree.roots[i - 1]);
        }
        // The head of the list, the newest root, has no predecessor.
        EXPECT_EQ(tree.roots.front()->previous, nullptr);
    }
}

// Color applets must have a "White Balance" root whose three children come in one of two fixed
// orders. Gray applets must have neither the root nor the red scaling factor record.
TEST_F(ParameterInfoContentTest, BayerAppletsListGreenGainFirstAndGrayAppletsHaveNoWhiteBalance) {
    const std::vector<std::string> greenFirst = {"Green Gain", "Red Gain", "Blue Gain"};
    const std::vector<std::string> greenLast = {"Red Gain", "Blue Gain", "Green Gain"};
    // Four applets map to an empty list, which selects the "no White Balance" branch below.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Tarvik", greenFirst}, {"Quobel", greenFirst}, {"Selmor", greenLast},
        {"Ristan", greenLast},  {"Harlox", greenLast},  {"Velmok", greenLast},
        {"Dunvel", {}},         {"Pernid", {}},         {"Zandor", {}},
        {"Fennic", {}},
    };
    for (const auto& [name, gains] : expected) {
        StartedApplet applet(AppletLibrary::named(name), 0, kSkipDefaults);
        const InfoTree tree = treeOf(applet, 0);
        const auto* balance = tree.rootNamed("White Balance");
        // An empty gain list stands for a gray applet.
        if (gains.empty()) {
            EXPECT_EQ(balance, nullptr) << name;
            // The red scaling factor must be absent as a record too, so it is not merely filed
            // under another root.
            EXPECT_EQ(tree.find("FG_SCALINGFACTOR_RED"), nullptr) << name;
        } else {
            ASSERT_NE(balance, nullptr) << name;
            // childNames() follows creation order within the category, so this pins down whether
            // Green Gain was added first or last.
            EXPECT_EQ(InfoTree::childNames(balance), gains) << name;
        }
    }
}

// Port 1 is port 0 again, record by record; only the area trigger mode of
// the two-camera area applets has its fourth entry there.
void expectSameRecord(const ParameterInfoNode& a, const ParameterInfoNode& b) {
    // Compares a port 0 node with the node at the same position on port 1, field by field. Which
    // fields are compared depends on the kind, because the value block is read differently for
    // each.
    SCOPED_TRACE(a.displayName);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.indexInParent, b.indexInParent);
    EXPECT_STREQ(a.displayName, b.displayName);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.unit, b.unit);
    EXPECT_STREQ(a.parentName, b.parentName);
    EXPECT_EQ(a.depth, b.depth);
    // The caller passes the port 0 node first; the swapped order would fail here.
    EXPECT_EQ(a.port, 0);
    EXPECT_EQ(b.port, 1);
    // For categories only the child count is compared, since their value block holds pointers to
    // that port's own children.
    if (a.kind == PARAMETER_INFO_CATEGORY) {
        EXPECT_EQ(a.value.category.childCount, b.value.category.childCount);
        return;
    }
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.access, b.access);
    EXPECT_EQ(a.rangeClass, b.rangeClass);
    EXPECT_EQ(a.visible, b.visible);
    // For string records the block holds a filter pointer, so the filter texts are compared rather
    // than the raw words.
    if (a.kind == PARAMETER_INFO_STRING) {
        EXPECT_STREQ(a.value.string.filter, b.value.string.filter);
    } else if (a.kind != PARAMETER_INFO_ENUMERATION) {
        // For numeric and array kinds the limits are compared as raw words, which catches any
        // difference in minimum, maximum, step or count.
        EXPECT_EQ(std::memcmp(a.value.words, b.value.words, sizeof a.value.words), 0);
    }
}

// Categories and records are paired by position, so port 1 must build its tree in the same order
// as port 0.
TEST_F(ParameterInfoContentTest, PortOneRepeatsPortZeroButForTheSynchronizedTriggerMode) {
    for (const char* name : {"Tarvik", "Selmor", "Dunvel", "Harlox", "Pernid"}) {
        SCOPED_TRACE(name);
        StartedApplet applet(AppletLibrary::named(name), 0, kSkipDefaults);
        const InfoTree port0 = treeOf(applet, 0);
        const InfoTree port1 = treeOf(applet, 1);
        // ASSERT keeps the index loop below from reading past the shorter port.
        ASSERT_EQ(port0.categories.size(), port1.categories.size());
        for (std::size_t i = 0; i < port0.categories.size(); ++i) {
            expectSameRecord(*port0.categories[i], *port1.categories[i]);
        }
        ASSERT_EQ(port0.records.size(), port1.records.size());
        for (std::size_t i = 0; i < port0.records.size(); ++i) {
            const auto& a = *port0.records[i].node;
            const auto& b = *port1.records[i].node;
            expectSameRecord(a, b);
            if (a.kind != PARAMETER_INFO_ENUMERATION) {
                continue;
            }
            const auto& ea = a.value.enumeration;
            const auto& eb = b.value.enumeration;
            // Only this record may have one more entry on port 1; every other enumeration must
            // have equal counts.
            const bool extraMode = std::strcmp(a.name, "FG_AREATRIGGERMODE") == 0;
            // ASSERT stops this applet on a count mismatch; otherwise the entry loop below could
            // index past port 1's entries.
            ASSERT_EQ(ea.entryCount + (extraMode ? 1 : 0), eb.entryCount) << a.name;
            // Only the first `ea.entryCount` entries are paired, so port 1's extra trailing entry
            // is not compared here.
            for (std::int32_t e = 0; e < ea.entryCount; ++e) {
                EXPECT_STREQ(ea.entryNames[e], eb.entryNames[e]);
                EXPECT_EQ(ea.entryValues[e], eb.entryValues[e]);
                EXPECT_STREQ(ea.entryDescriptions[e], eb.entryDescriptions[e]);
            }
        }
    }
}

// For the one-port applets, no enumeration entry may name a second-camera signal or the
// synchronized area trigger mode. This is checked on the identifier text, which is
// `entryDescriptions`.
TEST_F(ParameterInfoContentTest, OneCameraAppletsOfferNoSecondCameraSignal) {
    for (const char* name : {"Quobel", "Ristan", "Zandor", "Velmok", "Fennic"}) {
        StartedApplet applet(AppletLibrary::named(name), 0, kSkipDefaults);
        for (const auto& r : treeOf(applet, 0).records) {
            if (r.node->kind != PARAMETER_INFO_ENUMERATION) {
                continue;
            }
            const auto& e = r.node->value.enumeration;
            for (std::int32_t i = 0; i < e.entryCount; ++i) {
                // A substring search, so for example any identifier containing "CAM1" fails,
                // wherever it appears.
                const std::string identifier = e.entryDescriptions[i];
                EXPECT_EQ(identifier.find("CAM_B"), std::string::npos) << name;
                EXPECT_EQ(identifier.find("CAM1"), std::string::npos) << name;
                EXPECT_NE(identifier, "ATM_SYNCHRONIZED") << name;
            }
        }
    }
}

// Info query 4352 knows exactly the identifiers that the applet's own
// enumerations list, with their values.
TEST_F(ParameterInfoContentTest, InfoSymbolsAreTheEnumerationEntriesOfTheApplet) {
    // Collects each applet's enumeration identifiers with their values, and the union of
    // identifiers over all applets.
    std::map<std::string, std::map<std::string, std::int32_t>> entries;
    std::set<std::string> everyIdentifier;
    for (const auto& name : appletNames()) {
        StartedApplet applet(AppletLibrary::named(name), 0, kSkipDefaults);
        // Both ports are read for every applet; for one-port applets, port 1 returns null, as the
        // first test expects.
        for (std::int32_t port = 0; port < 2; ++port) {
            const auto* root = applet->Fg_getParameterInfo(applet.handle(), port);
            for (const auto& r : InfoTree(root).records) {
                if (r.node->kind != PARAMETER_INFO_ENUMERATION) {
                    continue;
                }
                const auto& e = r.node->value.enumeration;
                for (std::int32_t i = 0; i < e.entryCount; ++i) {
                    // Keyed by identifier, so an identifier listed in several enumerations or on
                    // both ports counts once toward distinctNames.
                    entries[name][e.entryDescriptions[i]] = e.entryValues[i];
                    // The union lets each applet be probed with identifiers that only other
                    // applets list.
                    everyIdentifier.insert(e.entryDescriptions[i]);
                }
            }
        }
    }
    const std::map<std::string, std::size_t> distinctNames = {
        {"Tarvik", 125}, {"Selmor", 114}, {"Dunvel", 114}, {"Harlox", 104}, {"Pernid", 104},
        {"Quobel", 116}, {"Ristan", 105}, {"Velmok", 95},  {"Zandor", 105}, {"Fennic", 95}};
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        const auto& library = AppletLibrary::named(name);
        const auto& own = entries[name];
        // The number of distinct identifiers per applet, counted over both ports.
        EXPECT_EQ(own.size(), distinctNames.at(name));
        // Every identifier seen anywhere is queried on every library; an applet must answer with
        // its own value, or with FG_ERROR_INVALID_ARGUMENT for one it does not list.
        for (const auto& identifier : everyIdentifier) {
            // Info takes its argument as an int32 pointer, so the identifier's characters are
            // handed over through a cast of the string's buffer.
            auto* text = reinterpret_cast<std::int32_t*>(const_cast<char*>(identifier.c_str()));
            const auto it = own.find(identifier);
            EXPECT_EQ(library->Info(4352, 0, 0, text, nullptr),
                      it != own.end() ? it->second : FG_ERROR_INVALID_ARGUMENT)
                << identifier;
        }
    }
}

}  // namespace
}  // namespace qvex::test
