// The shaft encoder: its switch writes the filter mode or 0 and opens its
// settings as far as the line trigger mode allows; a mode set while it is
// off waits for the switch. And the two values the design reports.
#include <gtest/gtest.h>

#include "LineTriggerTest.h"

namespace qvex::test {
namespace {

// encoder(3) is "Process0_Trigger_Trigger_EncoderABMode=3", port 0's filter mode write.
std::string encoder(std::int32_t value) {
    return "Process0_Trigger_Trigger_EncoderABMode=" + std::to_string(value);
}

TEST_F(LineTriggerTest, TheEncoderSwitchWritesTheFilterModeAndSetsItsGroupsAccess) {
    struct Case {
        const char* what;
        std::vector<Request> setup;
        Request request;
        std::int32_t status;
        std::vector<std::string> writes;
        std::int32_t groupAccess;
    };
    // The switch on makes the group's access 7 in line modes 2 and 5 but 1 in mode 1, and off
    // gives 1. A fresh applet with no switch set reports 7.
    const Case cases[] = {
        {"on, external", {{kLineTriggerMode, 2}}, {kShaftEncoderOn, 1}, 0, {encoder(1)}, 7},
        {"on, grabber controlled",
         {{kLineTriggerMode, 1}},
         {kShaftEncoderOn, 1},
         0,
         {encoder(1)},
         1},
        {"off",
         {{kLineTriggerMode, 2}, {kShaftEncoderOn, 1}},
         {kShaftEncoderOn, 0},
         0,
         {encoder(0)},
         1},
        {"a mode while off waits", {}, {kShaftEncoderMode, 3}, 0, {}, 7},
        {"and comes with the switch",
         {{kShaftEncoderMode, 3}, {kLineTriggerMode, 5}},
         {kShaftEncoderOn, 1},
         0,
         {encoder(3)},
         7},
        {"a mode while on is written",
         {{kShaftEncoderOn, 1}},
         {kShaftEncoderMode, 2},
         0,
         {encoder(2)},
         7},
        {"mode 0", {}, {kShaftEncoderMode, 0}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 7},
        {"mode 4",
         {{kShaftEncoderOn, 1}},
         {kShaftEncoderMode, 4},
         FG_ERROR_VALUE_NOT_ALLOWED,
         {},
         7},
        {"switch 2", {}, {kShaftEncoderOn, 2}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 7},
    };
    // Each case gets a fresh Harlox, and its setup must be accepted. The journal is cleared so
    // only the request's writes count, and all five group members must share one access.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
        setEach(harlox, c.setup);
        sim::clearJournal();
        EXPECT_EQ(set(harlox, c.request), c.status);
        EXPECT_EQ(triggerWrites(0), c.writes);
        EXPECT_EQ(accesses(harlox, kShaftEncoderGroup),
                  std::vector<std::int32_t>(5, c.groupAccess));
    }
}

TEST_F(LineTriggerTest, BusyFlagAndCompensationCountAreReadFromTheDesignAtEveryGet) {
    StartedApplet pernid(AppletLibrary::named("Pernid"), 0, kSkipDefaults);
    // The set value of 5 reads back until the design holds another.
    ASSERT_EQ(set(pernid, kCompensationCount, 5, 1), 0);
    EXPECT_EQ(get(pernid, kCompensationCount, 1), 5);
    sim::presetValue("Device1_Process1_Trigger_Trigger_EncoderCompensationCount", 77);
    sim::presetValue("Device1_Process1_Trigger_Trigger_ImgTrgIsBusy", 1);
    // With the design preset to 77, the getter returns 77, not the cached 5.
    EXPECT_EQ(get(pernid, kCompensationCount, 1), 77);
    EXPECT_EQ(get(pernid, kImgTriggerIsBusy, 1), 1);
    // Port 0 reads Process0's busy register, as the last read's name and DMA index show.
    EXPECT_EQ(get(pernid, kImgTriggerIsBusy, 0), 0);
    const auto reads = callsOf("Fg_getParameterWithType");
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back().name, "Device1_Process0_Trigger_Trigger_ImgTrgIsBusy");
    EXPECT_EQ(reads.back().dma, 0u);

    // A forced read failure returns -2022 through the export.
    sim::forceResult("Device1_Process1_Trigger_Trigger_ImgTrgIsBusy", sim::Direction::Get, -2022);
    std::int32_t value = 0;
    EXPECT_EQ(pernid->Fg_getParameterWithType(pernid.handle(), kImgTriggerIsBusy, &value, 1,
                                              FG_PARAM_TYPE_UINT32_T),
              -2022);
    // The busy flag is only read.
    EXPECT_EQ(set(pernid, kImgTriggerIsBusy, 0, 1), FG_ERROR_NOT_AVAILABLE);
}

}  // namespace
}  // namespace qvex::test
