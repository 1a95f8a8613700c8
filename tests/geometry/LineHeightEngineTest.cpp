// The image height that a line applet's trigger gets in each image trigger
// mode. The mode's setter is not there yet, so the engine and Harlox's
// generated sources are built into this program and the test places the mode
// in the record.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EngineApplet.h"
#include "handlers/Bindings.h"

namespace qvex::test {
namespace {

class LineHeightEngineTest : public AppletTest {};

TEST_F(LineHeightEngineTest, TheImageTriggerModeChoosesTheLinesOfAnImage) {
    struct Case {
        const char* what;
        std::int32_t mode;
        bool setHeight;  // else the y-offset, to 10
        std::optional<std::int32_t> code;
        std::vector<std::string> triggerWrites;
    };
    const Case cases[] = {
        {"free run",
         0,
         true,
         std::nullopt,
         {"Trigger_Trigger_YOffset=0", "Trigger_Trigger_YLength=500", "Trigger_Trigger_YOffset=0",
          "ImageHeight_ImageHeight=500"}},
        {"asynchronous trigger",
         2,
         false,
         std::nullopt,
         {"Trigger_Trigger_YOffset=0", "Trigger_Trigger_YLength=1024", "Trigger_Trigger_YOffset=10",
          "ImageHeight_ImageHeight=1024"}},
        {"gated",
         5,
         true,
         std::nullopt,
         {"Trigger_Trigger_YOffset=0", "Trigger_Trigger_YLength=500", "Trigger_Trigger_YOffset=0",
          "ImageHeight_ImageHeight=500"}},
        {"gated multi-frame: the gate ends the image",
         6,
         true,
         std::nullopt,
         {"Trigger_Trigger_YOffset=0", "Trigger_Trigger_YLength=8388607",
          "Trigger_Trigger_YOffset=0", "ImageHeight_ImageHeight=500"}},
        {"asynchronous multi-frame: its own height",
         8,
         false,
         std::nullopt,
         {"Trigger_Trigger_YOffset=0", "Trigger_Trigger_YLength=2048", "Trigger_Trigger_YOffset=10",
          "ImageHeight_ImageHeight=1024"}},
        {"a mode without a height", 3, true, FG_ERROR_VALUE_NOT_ALLOWED, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EngineApplet harlox;
        harlox.port0().imgTriggerMode = c.mode;
        harlox.port0().imgTriggerAsyncHeight = 2048;
        sim::clearJournal();
        EXPECT_EQ(thrownBy([&] {
                      if (c.setHeight) {
                          raiseIfFailed(harlox.set(handlers::Height, 0, 500));
                      } else {
                          raiseIfFailed(harlox.set(handlers::YOffset, 0, 10));
                      }
                  }),
                  c.code);
        std::vector<std::string> buffer;
        std::vector<std::string> trigger;
        for (const auto& w : designWrites()) {
            const auto name = w.substr(std::string("Device1_Process0_").size());
            (name.starts_with("Buffer_0_") ? buffer : trigger).push_back(name);
        }
        EXPECT_EQ(trigger, c.triggerWrites);
        // The buffer is written before the trigger; a refused mode leaves it so.
        EXPECT_EQ(buffer.size(), 8u);
        EXPECT_EQ(harlox.port0().height, c.code || !c.setHeight ? 1024 : 500);
        EXPECT_EQ(harlox.port0().yOffset, c.code || c.setHeight ? 0 : 10);
    }
}

}  // namespace
}  // namespace qvex::test
