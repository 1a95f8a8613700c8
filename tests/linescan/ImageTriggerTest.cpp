// The image trigger mode: its design values, the image height the line
// trigger then gets, and the access of the settings the mode uses.
#include <gtest/gtest.h>

#include "LineTriggerTest.h"

namespace qvex::test {
namespace {

// Checks, through a table, how each image trigger mode reaches the design as a sequence of trigger
// writes. It also checks how the mode changes the access of the image input settings and of the
// async height. Each row starts a Harlox applet, applies its setup and records the old value and
// accesses. It then clears the journal, makes one set, and compares the status, the journaled
// writes, the stored value and both accesses. A second test forces the board to refuse the length
// write and checks that the mode and its accesses stay as they were.
const std::vector<std::int32_t> kImageInputGroup{kImgTriggerInSrc, kImgTriggerInPolarity,
                                                 kImgTriggerGateDelay, kImgTriggerDebouncing};

// Expected writes for a mode change: the design's mode value, then the maximum gated height flag.
// The table maps applet mode 0 to 0, modes 2 and 8 to 1, and modes 5 and 6 to 2; only mode 6 sets
// the flag.
Writes modeWrites(std::int32_t mode, std::int32_t maxGated) {
    return {"Process0_Trigger_Trigger_ImgTriggerMode=" + std::to_string(mode),
            "Process0_Trigger_Trigger_MaxGatedHeight=" + std::to_string(maxGated)};
}

// Expected height writes: the offset is written as zero before the length, and only then gets its
// value, so height(10, 500, 0) yields YOffset=0, YLength=500, YOffset=10 and no image height.
Writes height(std::int32_t yOffset, std::int32_t lines, std::int32_t imageHeight) {
    Writes w{"Process0_Trigger_Trigger_YOffset=0",
             "Process0_Trigger_Trigger_YLength=" + std::to_string(lines),
             "Process0_Trigger_Trigger_YOffset=" + std::to_string(yOffset)};
    // An image height of zero stands for no image height write, as when the async height changes
    // in multi-frame mode.
    if (imageHeight > 0) {
        w.push_back("Process0_ImageHeight_ImageHeight=" + std::to_string(imageHeight));
    }
    return w;
}

TEST_F(LineTriggerTest, TheImageTriggerModeSetsTheLinesOfAnImageAndTheAccessOfItsSettings) {
    struct Case {
        const char* what;
        std::vector<Request> setup;
        Request request;
        std::int32_t status;
        Writes writes;
        std::int32_t inputAccess;  // 0: as it was
        // Like inputAccess, zero here means the async height's access must not move.
        std::int32_t heightAccess;
    };
    // In multi-frame mode 8 the length is the async height, 2048 once one is set, while the image
    // height stays at the frame height 1024. Outside mode 8 the async height's access is 1, and
    // free run also sets the image inputs to 1.
    const Case cases[] = {
        {"async multi-frame: its own height",
         {},
         {kImgTriggerMode, 8},
         0,
         modeWrites(1, 0) + height(0, 1024, 1024),
         7,
         7},
        {"async multi-frame after a new async height",
         {{kImgTriggerMode, 2}, {kImgTriggerAsyncHeight, 2048}},
         {kImgTriggerMode, 8},
         0,
         modeWrites(1, 0) + height(0, 2048, 1024),
         7,
         7},
        {"gated multi-frame: the gate ends the image",
         {{kYOffset, 10}},
         {kImgTriggerMode, 6},
         0,
         modeWrites(2, 1) + height(10, 8388607, 1024),
         7,
         1},
        {"gated",
         {{kHeight, 500}},
         {kImgTriggerMode, 5},
         0,
         modeWrites(2, 0) + height(0, 500, 500),
         7,
         1},
        {"async", {}, {kImgTriggerMode, 2}, 0, modeWrites(1, 0) + height(0, 1024, 1024), 7, 1},
        {"free run",
         {{kImgTriggerMode, 8}},
         {kImgTriggerMode, 0},
         0,
         modeWrites(0, 0) + height(0, 1024, 1024),
         1,
         1},
        {"mode 1", {}, {kImgTriggerMode, 1}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0, 0},
        {"mode 3", {}, {kImgTriggerMode, 3}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0, 0},
        {"mode 4", {}, {kImgTriggerMode, 4}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0, 0},
        {"mode 7", {}, {kImgTriggerMode, 7}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0, 0},
        {"mode 9", {}, {kImgTriggerMode, 9}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0, 0},
        // The async height reaches the design only in its own mode.
        {"async height in multi-frame",
         {{kYOffset, 10}, {kImgTriggerMode, 8}},
         {kImgTriggerAsyncHeight, 512},
         0,
         height(10, 512, 0),
         7,
         7},
        {"async height in async mode",
         {{kImgTriggerMode, 2}},
         {kImgTriggerAsyncHeight, 2048},
         0,
         {},
         7,
         1},
        {"async height 2^24", {}, {kImgTriggerAsyncHeight, 16777216}, 0, {}, 0, 0},
        {"async height 0", {}, {kImgTriggerAsyncHeight, 0}, FG_ERROR_VALUE_NOT_ALLOWED, {}, 0, 0},
        {"async height above 2^24",
         {},
         {kImgTriggerAsyncHeight, 16777217},
         FG_ERROR_VALUE_NOT_ALLOWED,
         {},
         0,
         0},
        // In multi-frame mode a new frame height keeps the async height.
        {"height in multi-frame",
         {{kYOffset, 10}, {kImgTriggerAsyncHeight, 300}, {kImgTriggerMode, 8}},
         {kHeight, 500},
         0,
         height(10, 300, 500),
         7,
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp is called again for every row, before that row's applet starts, so one test can
        // run the whole table.
        SetUp();
        StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
        setEach(harlox, c.setup);
        const auto before = get(harlox, c.request.id);
        const auto inputBefore = accesses(harlox, kImageInputGroup);
        const auto heightBefore = access(harlox, kImgTriggerAsyncHeight);
        // The old value and accesses are read first and the journal is cleared after, so only the
        // writes of the one request are compared.
        sim::clearJournal();
        EXPECT_EQ(set(harlox, c.request), c.status);
        EXPECT_EQ(triggerWrites(0), c.writes);
        // A refused set must leave the stored value as it was before.
        EXPECT_EQ(get(harlox, c.request.id), c.status == 0 ? c.request.value : before);
        EXPECT_EQ(accesses(harlox, kImageInputGroup),
                  c.inputAccess == 0
                      ? inputBefore
                      : std::vector<std::int32_t>(kImageInputGroup.size(), c.inputAccess));
        // As with the input group, a zero expectation compares against the access read before the
        // set.
        EXPECT_EQ(access(harlox, kImgTriggerAsyncHeight),
                  c.heightAccess == 0 ? heightBefore : c.heightAccess);
    }
}

TEST_F(LineTriggerTest, AHeightWriteTheBoardRefusesKeepsTheModeAndItsAccess) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    ASSERT_EQ(set(harlox, kImgTriggerMode, 0), 0);
    // From here every set of the Device1 length register returns -2022, and the mode change must
    // pass that code back.
    sim::forceResult("Device1_Process0_Trigger_Trigger_YLength", sim::Direction::Set, -2022);
    sim::clearJournal();
    EXPECT_EQ(set(harlox, kImgTriggerMode, 6), -2022);
    // The journal holds the mode, the gated flag, the zeroed offset and the refused length itself,
    // but neither the offset's own value nor an image height.
    const Writes refused = modeWrites(2, 1) + Writes{"Process0_Trigger_Trigger_YOffset=0",
                                                     "Process0_Trigger_Trigger_YLength=8388607"};
    EXPECT_EQ(triggerWrites(0), refused);
    // The mode still reads back as free run, 0, the value before the failed set.
    EXPECT_EQ(get(harlox, kImgTriggerMode), 0);
    // Free run's access stays: the new mode is not in effect.
    EXPECT_EQ(accesses(harlox, kImageInputGroup), std::vector<std::int32_t>(4, 1));
    EXPECT_EQ(access(harlox, kImgTriggerAsyncHeight), 1);
}

}  // namespace
}  // namespace qvex::test
