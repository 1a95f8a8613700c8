// The fixed SDK parameter set of each applet as the look-up exports answer
// it: counts, names and ids at chosen indices and at both ends, and ids that
// names keep across the family.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "RegistryTest.h"

namespace qvex::test {
namespace {

class ParameterSetTest : public RegistryTest {};

// Ten applets, each with its own count, all starting with FG_TIMEOUT at id 600. The last name
// marks the family: the line applets end with the custom-signal polarity.
TEST_F(ParameterSetTest, EachListHasItsCountAndEndsWhereItShould) {
    const struct {
        const char* applet;
        std::int32_t count;
        const char* last;
    } cases[] = {
        {"Tarvik", 161, "FG_TRIGGER_OUTPUT_EVENT_SELECT"},
        {"Selmor", 162, "FG_TRIGGER_OUTPUT_EVENT_SELECT"},
        {"Dunvel", 157, "FG_TRIGGER_OUTPUT_EVENT_SELECT"},
        {"Harlox", 165, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY"},
        {"Pernid", 160, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY"},
        {"Quobel", 161, "FG_TRIGGER_OUTPUT_EVENT_SELECT"},
        {"Ristan", 162, "FG_TRIGGER_OUTPUT_EVENT_SELECT"},
        {"Velmok", 165, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY"},
        {"Zandor", 156, "FG_TRIGGER_OUTPUT_EVENT_SELECT"},
        {"Fennic", 159, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        StartedApplet applet(AppletLibrary::named(c.applet));
        ASSERT_NE(applet.object(), nullptr);
        auto* h = applet.handle();
        EXPECT_EQ(applet->Fg_getNrOfParameter(h), c.count);
        EXPECT_STREQ(applet->Fg_getParameterName(h, 0), "FG_TIMEOUT");
        EXPECT_EQ(applet->Fg_getParameterId(h, 0), 600);
        EXPECT_STREQ(applet->Fg_getParameterName(h, c.count - 1), c.last);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), 0);
        // count is one past the last valid index. Both it and -1 must be refused.
        for (const std::int32_t outside : {c.count, std::int32_t{-1}}) {
            SCOPED_TRACE(outside);
            EXPECT_EQ(applet->Fg_getParameterName(h, outside), nullptr);
            EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
            // A successful look-up sits between the two failing calls. The check after
            // getParameterId then shows that this call reports the error on its own.
            applet->Fg_getParameterName(h, 0);
            EXPECT_EQ(applet->Fg_getParameterId(h, outside), FG_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
        }
    }
}

// Ids follow names rather than indices. For example, FG_SCALINGFACTOR_GREEN is 13030 at index 89
// in Tarvik, 92 in Selmor and 78 in Harlox. Tarvik's FG_TRIGGERCAMERA_OUT_SELECT and Harlox's
// FG_TRIGGERCAMERA_SOURCE share 200338, and the next test shows that neither applet offers the
// other's name.
TEST_F(ParameterSetTest, NamesSitAtTheirIndicesWithTheirIds) {
    const struct {
        const char* applet;
        std::int32_t index;
        const char* name;
        std::int32_t id;
    } cases[] = {
        {"Tarvik", 24, "FG_TRANSFER_LEN", 5210},
        {"Tarvik", 49, "FG_WIDTH", 100},
        {"Tarvik", 89, "FG_SCALINGFACTOR_GREEN", 13030},
        {"Tarvik", 94, "FG_TRIGGER_FRAMESPERSECOND", 90},
        {"Tarvik", 104, "FG_SENDSOFTWARETRIGGER", 8800},
        {"Tarvik", 136, "FG_TRIGGERCAMERA_OUT_SELECT", 200338},
        {"Tarvik", 154, "FG_TRIGGEROUT_SELECT_FRONT_GPO_1", 200393},
        {"Quobel", 89, "FG_SCALINGFACTOR_GREEN", 13030},
        {"Selmor", 76, "FG_LUT_ENABLE", 12030},
        {"Selmor", 90, "FG_SCALINGFACTOR_RED", 13000},
        {"Selmor", 92, "FG_SCALINGFACTOR_GREEN", 13030},
        {"Selmor", 93, "FG_AREATRIGGERMODE", 300200},
        {"Ristan", 92, "FG_SCALINGFACTOR_GREEN", 13030},
        {"Dunvel", 76, "FG_LUT_ENABLE", 12030},
        {"Dunvel", 81, "FG_LUT_VALUE", 300001},
        {"Dunvel", 88, "FG_AREATRIGGERMODE", 300200},
        {"Zandor", 76, "FG_LUT_TYPE", 110017},
        {"Zandor", 80, "FG_LUT_VALUE", 300001},
        {"Zandor", 87, "FG_AREATRIGGERMODE", 300200},
        {"Harlox", 78, "FG_SCALINGFACTOR_GREEN", 13030},
        {"Harlox", 79, "FG_LUT_ENABLE", 12030},
        {"Harlox", 93, "FG_LINETRIGGERMODE", 8102},
        {"Harlox", 121, "FG_SENDSOFTWARETRIGGER", 8800},
        {"Harlox", 123, "FG_TRIGGERCAMERA_SOURCE", 200338},
        {"Harlox", 143, "FG_TRIGGEROUT_FRONT_GPO_1_SOURCE", 200393},
        {"Velmok", 79, "FG_LUT_ENABLE", 12030},
        {"Pernid", 76, "FG_LUT_ENABLE", 12030},
        {"Pernid", 88, "FG_LINETRIGGERMODE", 8102},
        {"Fennic", 81, "FG_LUT_CUSTOM_FILE", 300000},
        {"Fennic", 87, "FG_LINETRIGGERMODE", 8102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + c.name);
        StartedApplet applet(AppletLibrary::named(c.applet));
        auto* h = applet.handle();
        EXPECT_STREQ(applet->Fg_getParameterName(h, c.index), c.name);
        EXPECT_EQ(applet->Fg_getParameterId(h, c.index), c.id);
        // The id found by name must match the one found by index, which ties the two look-ups to
        // one table.
        EXPECT_EQ(applet->Fg_getParameterIdByName(h, c.name), c.id);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), 0);
    }
}

// Matching is exact: a lower-case name, a trailing blank and the empty string all fail.
// FG_PARAM_DESCR is not in the list even though its id is readable.
TEST_F(ParameterSetTest, NamesAnAppletDoesNotOfferAreNotFound) {
    const struct {
        const char* applet;
        const char* name;
    } cases[] = {
        {"Tarvik", "FG_LUT_ENABLE"},
        {"Quobel", "FG_LUT_ENABLE"},
        {"Zandor", "FG_LUT_ENABLE"},
        {"Fennic", "FG_LUT_ENABLE"},
        {"Dunvel", "FG_SCALINGFACTOR_GREEN"},
        {"Pernid", "FG_SCALINGFACTOR_RED"},
        {"Harlox", "FG_TRIGGERCAMERA_OUT_SELECT"},
        {"Harlox", "FG_AREATRIGGERMODE"},
        {"Tarvik", "FG_TRIGGERCAMERA_SOURCE"},
        {"Tarvik", "FG_LINETRIGGERMODE"},
        {"Tarvik", "fg_width"},
        {"Tarvik", "FG_WIDTH "},
        {"Tarvik", "FG_PARAM_DESCR"},
        {"Tarvik", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " '" + c.name + "'");
        StartedApplet applet(AppletLibrary::named(c.applet));
        auto* h = applet.handle();
        // A successful call first, so the error checked below comes from the name look-up itself.
        applet->Fg_getParameterName(h, 0);
        EXPECT_EQ(applet->Fg_getParameterIdByName(h, c.name), FG_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
    }
    StartedApplet tarvik(AppletLibrary::named("Tarvik"));
    // A null name gets the same refusal as an unknown name.
    EXPECT_EQ(tarvik->Fg_getParameterIdByName(tarvik.handle(), nullptr), FG_ERROR_INVALID_ARGUMENT);
}

// FG_PARAM_DESCR takes a name in the caller's buffer and answers its text in
// place: byte for byte (typos and trailing blanks are what callers compare),
// the same on every port, "-" for a name without a description.
TEST_F(ParameterSetTest, DescriptionsAreAnsweredByteForByteOnEveryPort) {
    // The id this test passes to Fg_getParameterWithType for FG_PARAM_DESCR.
    constexpr std::int32_t kParamDescr = 24114;
    // One text shared by Pernid and Fennic, spaces included.
    const std::string lineSoftwareTrigger =
        "Generates a software trigger pulse when applied (=1). Setting this parameter to 1 will "
        "generate a software trigger. This is only relevant if the TriggerMode is set to an "
        "external trigger mode and Image Trigger Source is set to SoftwareTrigger.";
    const struct {
        const char* applet;
        const char* name;
        std::string text;
    } cases[] = {
        {"Tarvik", "FG_TIMEOUT",
         "Internal framegrabber image timeout. This is independend of the runtime timeout value."},
        {"Tarvik", "FG_YOFFSET",
         "Y-offset of the acquisition ROI.If VantagePoint is set to BottomLeft or BottomRight the "
         "Height + YOffset must be smaller than the SensorHeight."},
        {"Tarvik", "FG_TRANSFER_LEN", ""},
        {"Tarvik", "FG_SCALINGFACTOR_RED", "Red gain of the Bayer white balancing."},
        {"Quobel", "FG_SCALINGFACTOR_BLUE", "Blue gain of the Bayer white balancing."},
        {"Selmor", "FG_SCALINGFACTOR_RED", "Red gain of the Rgb white balancing."},
        {"Ristan", "FG_SCALINGFACTOR_GREEN", "Green gain of the Rgb white balancing."},
        {"Harlox", "FG_SCALINGFACTOR_GREEN", "Green gain of the Rgb white balancing."},
        {"Velmok", "FG_SCALINGFACTOR_BLUE", "Blue gain of the Rgb white balancing."},
        {"Dunvel", "FG_SENDSOFTWARETRIGGER", "Add pulses to trigger queue."},
        {"Zandor", "FG_SENDSOFTWARETRIGGER", "Add pulses to trigger queue."},
        {"Pernid", "FG_SENDSOFTWARETRIGGER", lineSoftwareTrigger},
        {"Fennic", "FG_SENDSOFTWARETRIGGER", lineSoftwareTrigger},
        {"Harlox", "FG_SIGNAL_ANALYZER_CLEAR", "Clear all measurement results. "},
        {"Harlox", "FG_TRIGGERCAMERA_SOURCE", "Select the camera trigger source signal"},
        {"Pernid", "FG_SIGNAL_ANALYZER_1_SOURCE", "Select the signal source analyzer module 0"},
        {"Dunvel", "FG_SCALINGFACTOR_RED", "-"},
        {"Tarvik", "FG_PARAM_DESCR", "-"},
        {"Tarvik", "fg_timeout", "-"},
    };
    // Only these applets accept port 1; for the rest, port 1 must be refused.
    const std::set<std::string> twoCameraApplets = {"Tarvik", "Selmor", "Dunvel", "Harlox",
                                                    "Pernid"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + c.name);
        StartedApplet applet(AppletLibrary::named(c.applet));
        const bool twoPorts = twoCameraApplets.contains(c.applet);
        for (std::uint32_t port = 0; port < 2; ++port) {
            SCOPED_TRACE(port);
            // The buffer is filled with 0x7f, so the answer must carry its own terminator for
            // std::string to stop there. The name is copied in with its NUL because the call reads
            // the name from this same buffer.
            std::vector<char> buffer(4096, '\x7f');
            std::memcpy(buffer.data(), c.name, std::strlen(c.name) + 1);
            // Type code 6, the same code the design accessor test uses for text reads.
            const auto status =
                applet->Fg_getParameterWithType(applet.handle(), kParamDescr, buffer.data(), port, 6);
            if (port == 1 && !twoPorts) {
                EXPECT_EQ(status, FG_ERROR_INVALID_ARGUMENT);
                continue;
            }
            EXPECT_EQ(status, 0);
            // An empty text (FG_TRANSFER_LEN) is a real, empty description; "-" means the name has
            // none.
            EXPECT_EQ(std::string(buffer.data()), c.text);
        }
    }
}

// Read back through the exports, every list keeps one id per name across the
// family, no id twice within an applet and every id in the fixed range; so no
// applet offers both names of a pair that shares an id.
TEST_F(ParameterSetTest, EveryNameKeepsOneIdAcrossTheFamily) {
    // Maps each parameter name to the id and applet that first showed it, across all applets in
    // turn.
    std::map<std::string, std::pair<std::int32_t, std::string>> firstSeen;
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        StartedApplet applet(AppletLibrary::named(name));
        auto* h = applet.handle();
        std::set<std::int32_t> ids;
        const std::int32_t count = applet->Fg_getNrOfParameter(h);
        for (std::int32_t index = 0; index < count; ++index) {
            const char* parameter = applet->Fg_getParameterName(h, index);
            ASSERT_NE(parameter, nullptr) << index;
            const std::int32_t id = applet->Fg_getParameterId(h, index);
            EXPECT_EQ(applet->Fg_getParameterIdByName(h, parameter), id) << parameter;
            // Every id must fall in the range 90 to 900013.
            EXPECT_GE(id, 90) << parameter;
            EXPECT_LE(id, 900013) << parameter;
            // insert returns false on a repeat, so a second parameter with the same id in one
            // applet fails here.
            EXPECT_TRUE(ids.insert(id).second) << parameter << " repeats id " << id;
            // try_emplace keeps the first applet's entry. A later applet with a different id for
            // the same name fails the check below and names where the first id came from.
            const auto [seen, inserted] = firstSeen.try_emplace(parameter, id, name);
            EXPECT_EQ(id, seen->second.first)
                << parameter << " has another id in " << seen->second.second;
        }
    }
}

}  // namespace
}  // namespace qvex::test
