// Events: the mask of each SDK event is the bit of its design event's index
// among the image's descriptors, and the name of a mask comes back from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "RegistryTest.h"

namespace qvex::test {
namespace {

constexpr std::uint64_t bit(int index) { return std::uint64_t{1} << index; }

class EventTest : public RegistryTest {};

TEST_F(EventTest, GeneratedImagesGiveEachSdkEventItsBit) {
    const struct {
        const char* applet;
        const char* event;
        int bit;
    } cases[] = {
        {"Tarvik", "FG_OVERFLOW_CAM0", 0},
        {"Tarvik", "FG_TRIGGER_INPUT0_RISING", 3},
        {"Tarvik", "FG_TRIGGER_OUTPUT_CAM0", 31},
        {"Tarvik", "FG_OVERFLOW_CAM1", 32},
        {"Tarvik", "FG_TRIGGER_OUTPUT_CAM1", 39},
        {"Dunvel", "FG_END_OF_FRAME_CAM_PORT_1", 34},
        {"Quobel", "FG_TRIGGER_OUTPUT_CAM0", 31},
        {"Zandor", "FG_TRIGGER_FRONT_GPI3_FALLING", 26},
        {"Harlox", "FG_CUSTOM_SIGNAL_EVENT_1", 30},
        {"Harlox", "FG_OVERFLOW_CAM1", 31},
        {"Pernid", "FG_END_OF_LINE_CAM_PORT_1", 35},
        {"Velmok", "FG_START_OF_LINE_CAM_PORT_0", 27},
        {"Fennic", "FG_CUSTOM_SIGNAL_EVENT_1", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + c.event);
        StartedApplet applet(AppletLibrary::named(c.applet));
        auto* h = applet.handle();
        EXPECT_EQ(applet->Fg_getEventMask(h, c.event), bit(c.bit));
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), 0);
        EXPECT_STREQ(applet->Fg_getEventName(h, bit(c.bit)), c.event);
    }
}

// The two-camera applets list the shared inputs for both ports: both pairs
// find the same descriptor, and the count of distinct events stays that of
// the family.
TEST_F(EventTest, EachAppletRegistersItsDistinctEvents) {
    const struct {
        const char* applet;
        int events;
    } cases[] = {{"Tarvik", 40}, {"Selmor", 40}, {"Dunvel", 40}, {"Quobel", 32}, {"Ristan", 32},
                 {"Zandor", 32}, {"Harlox", 36}, {"Pernid", 36}, {"Velmok", 31}, {"Fennic", 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        StartedApplet applet(AppletLibrary::named(c.applet));
        auto* h = applet.handle();
        int named = 0;
        for (int index = 0; index < 64; ++index) {
            const char* name = applet->Fg_getEventName(h, bit(index));
            if (name != nullptr) {
                ++named;
                EXPECT_EQ(applet->Fg_getEventMask(h, name), bit(index)) << name;
            }
        }
        EXPECT_EQ(named, c.events);
        // Design events of kind 0 are known only through their SDK names.
        EXPECT_EQ(applet->Fg_getEventMask(h, "Device1_Process0_Overflow_Overflow"), 0u);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
    }
}

// A hand-made Tarvik image with 66 descriptors: paired events at the bits that
// matter, an unpaired kind-1 event, a paired kind-1 event, a design name that
// occurs twice, and events beyond index 63.
std::string wideEventImage() {
    std::vector<std::string> events(66);
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i] = "Filler" + std::to_string(i) + " 0";
    }
    events[0] = "Device1_Process0_Overflow_Overflow 0";
    events[5] = "OwnEvent 1";
    events[31] = "Device1_Process2_Trigger_Monitoring_MonitoringEvents_Cam0OutputEvent 0";
    events[32] = "Device1_Process1_Overflow_Overflow 1";
    events[40] = "Device1_Process2_Trigger_TriggerInput_InputEvents_InputEvents_Pin0 0";
    events[41] = "Device1_Process2_Trigger_TriggerInput_InputEvents_InputEvents_Pin0 1";
    events[63] = "Device1_Process2_Trigger_Monitoring_MonitoringEvents_Cam1OutputEvent 0";
    events[64] = "Device1_Process2_Trigger_Monitoring_FVALEvents_Cam0_FrameStart 0";
    events[65] = "BeyondEvent 1";
    std::ostringstream image;
    image << "QVEXHAP 1\napplet Tarvik\n";
    for (const auto& e : events) {
        image << "event " << e << "\n";
    }
    return image.str();
}

TEST_F(EventTest, MasksCoverBitsZeroTo63AndNothingBeyond) {
    ExternalImage image("Tarvik", wideEventImage());
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    ASSERT_NE(applet.object(), nullptr);
    auto* h = applet.handle();

    const struct {
        const char* name;
        std::uint64_t mask;
        const char* nameOfMask;
    } cases[] = {
        {"FG_OVERFLOW_CAM0", bit(0), "FG_OVERFLOW_CAM0"},
        {"OwnEvent", bit(5), "OwnEvent"},
        {"FG_TRIGGER_OUTPUT_CAM0", bit(31), "FG_TRIGGER_OUTPUT_CAM0"},
        // A paired kind-1 event: both names give the mask, the mask the SDK name.
        {"FG_OVERFLOW_CAM1", bit(32), "FG_OVERFLOW_CAM1"},
        {"Device1_Process1_Overflow_Overflow", bit(32), "FG_OVERFLOW_CAM1"},
        // A name twice: the pair takes the lower index, the kind-1 entry keeps
        // the higher one under the design name.
        {"FG_TRIGGER_INPUT0_RISING", bit(40), "FG_TRIGGER_INPUT0_RISING"},
        {"Device1_Process2_Trigger_TriggerInput_InputEvents_InputEvents_Pin0", bit(41),
         "Device1_Process2_Trigger_TriggerInput_InputEvents_InputEvents_Pin0"},
        {"FG_TRIGGER_OUTPUT_CAM1", bit(63), "FG_TRIGGER_OUTPUT_CAM1"},
        // Descriptors past index 63 do not count.
        {"FG_START_OF_FRAME_CAM_PORT_0", 0, nullptr},
        {"BeyondEvent", 0, nullptr},
        // Kind 0 and unpaired: not registered.
        {"Filler1", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applet->Fg_getEventMask(h, c.name), c.mask);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), c.mask != 0 ? 0 : FG_ERROR_INVALID_ARGUMENT);
        if (c.mask != 0) {
            EXPECT_STREQ(applet->Fg_getEventName(h, c.mask), c.nameOfMask);
        }
    }
    EXPECT_EQ(applet->Fg_getEventName(h, bit(1)), nullptr);  // Filler1, kind 0

    const auto missing = levelFourLines("Tarvik", "cannot retrieve event id for internal event: ");
    const std::string frameStart =
        "cannot retrieve event id for internal event: "
        "'Device1_Process2_Trigger_Monitoring_FVALEvents_Cam0_FrameStart'";
    EXPECT_EQ(std::count(missing.begin(), missing.end(), frameStart), 1);
    // 64 pairs, 6 of them found (the shared input pair twice).
    EXPECT_EQ(missing.size(), 58u);
}

TEST_F(EventTest, NameOfAMaskNeedsExactlyOneRegisteredBit) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    auto* h = applet.handle();
    for (const std::uint64_t mask : {bit(0) | bit(3), bit(31) | bit(32), std::uint64_t{0},
                                     ~std::uint64_t{0}, bit(63)}) {
        SCOPED_TRACE(mask);
        ASSERT_NE(applet->Fg_getEventName(h, bit(0)), nullptr);
        EXPECT_EQ(applet->Fg_getEventName(h, mask), nullptr);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
    }
    EXPECT_EQ(applet->Fg_getEventMask(h, nullptr), 0u);
    EXPECT_EQ(applet->Fg_getEventMask(h, "fg_overflow_cam0"), 0u);
}

// Without descriptors every pair of the list logs its line once, in list
// order, and no SDK event gets a mask; with level 4 off neither these nor the
// resolver's lines for the missing design parameters are logged.
TEST_F(EventTest, ImageWithoutEventsLogsEveryPairOnce) {
    const struct {
        const char* applet;
        std::size_t lines;
        const char* last;
    } cases[] = {
        {"Tarvik", 64, "Device1_Process2_Trigger_Monitoring_MonitoringEvents_Cam1OutputEvent"},
        {"Quobel", 32, "Device1_Process1_Trigger_Monitoring_MonitoringEvents_Cam0OutputEvent"},
        {"Harlox", 62, "Device1_Process2_Trigger_Events_Events_LVAL_FVAL_CustomSignalEvent1"},
        {"Velmok", 31, "Device1_Process1_Trigger_Events_Events_LVAL_FVAL_CustomSignalEvent1"},
    };
    const std::string prefix = "cannot retrieve event id for internal event: ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        SetUp();
        ExternalImage image(c.applet, std::string("QVEXHAP 1\napplet ") + c.applet + "\n");
        sim::logrelay::setLevel(std::string("qvex.wrapper.") + c.applet, 4);
        StartedApplet applet(AppletLibrary::named(c.applet));
        ASSERT_NE(applet.object(), nullptr);
        const auto lines = levelFourLines(c.applet, prefix);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front(), prefix + "'Device1_Process0_Overflow_Overflow'");
        EXPECT_EQ(lines.back(), prefix + "'" + c.last + "'");
        EXPECT_EQ(applet->Fg_getEventMask(applet.handle(), "FG_OVERFLOW_CAM0"), 0u);
        for (int index = 0; index < 64; ++index) {
            EXPECT_EQ(applet->Fg_getEventName(applet.handle(), bit(index)), nullptr);
        }
    }
    SetUp();
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", sim::logrelay::kDefaultLevel);
    ExternalImage image("Tarvik", "QVEXHAP 1\napplet Tarvik\n");
    StartedApplet quiet(AppletLibrary::named("Tarvik"));
    ASSERT_NE(quiet.object(), nullptr);
    EXPECT_TRUE(sim::logrelay::messages().empty());
}

}  // namespace
}  // namespace qvex::test
