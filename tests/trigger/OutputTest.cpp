// The trigger outputs through the exports: source codes to select index and
// invert flag, the board outputs that both ports share, the output monitoring
// choices and the CoaXPress trigger-packet mode.
#include "TriggerTest.h"

namespace qvex::test {
namespace {

// Fixture that adds only a reader of a port's ten board-output words.
class OutputTest : public TriggerTest {
protected:
    // What a port's getters of the ten board outputs answer.
    static std::vector<std::int32_t> boardWords(StartedApplet& a, std::uint32_t port) {
        std::vector<std::int32_t> words;
        // The ids run from kBoardGpo0 to kBoardGpo0 + 9: the eight board GPOs, then the two front
        // GPOs at 200392 and 200393.
        for (std::int32_t i = 0; i < 10; ++i) {
            words.push_back(get(a, id::kBoardGpo0 + i, port));
        }
        return words;
    }
};

// The two design writes one source code turns into, in this order: the select index, then the
// invert flag.
Writes routing(const std::string& output, std::uint32_t select, std::uint32_t invert) {
    return {output + "_Select_Select_Value=" + std::to_string(select),
            output + "_Polarity_Invert=" + std::to_string(invert)};
}
// Process 2 serves the two-camera applets; the one-camera test passes 1.
std::string boardGpo(std::uint32_t i, std::uint32_t process = 2) {
    return trig(process) + "TriggerOutput_SelectOutput_Select" + std::to_string(i);
}
std::string frontGpo(std::uint32_t i) {
    return trig() + "TriggerOutput_SelectFrontOutput_Select" + std::to_string(i);
}
std::string cameraGpo(std::uint32_t c, std::uint32_t i) {
    return trig() + "TriggerOutput_CameraControl" + std::to_string(c) + "_Select" +
           std::to_string(i);
}
// Camera c's trigger output, the target of the camera-output select id.
std::string cameraTrigger(std::uint32_t c) {
    return trig() + "TriggerOutput_CameraControl" + std::to_string(c) + "_SelectTrigger";
}

// As the cases show, a relative pulse-generator code picks generator g of the port's camera:
// select g for camera 0 and 4 + g for camera 1, so code 6 on port 1 gives 4. Absolute camera A and
// B codes ignore the port, so 52 on port 1 still gives 2. Inputs map from 8 upward and front
// inputs from 16 upward. VCC and GND both select 20 and differ only in the invert flag.
TEST_F(OutputTest, SourceCodesBecomeASelectIndexAndAnInvertFlag) {
    struct Case {
        Request request;
        Writes writes;
    };
    const Case cases[] = {
        {{id::kCameraOutSelect, 5}, routing(cameraTrigger(0), 20, 1)},  // VCC
        {{id::kCameraOutSelect, 4}, routing(cameraTrigger(0), 20, 0)},  // GND
        {{id::kCameraGpo0 + 2, 6}, routing(cameraGpo(0, 2), 0, 1)},     // NOT_PULSEGEN0
        {{id::kCameraGpo0 + 2, 6, 1}, routing(cameraGpo(1, 2), 4, 1)},  // of camera 1
        {{id::kCameraGpo0 + 3, 3, 1}, routing(cameraGpo(1, 3), 7, 0)},  // PULSEGEN3
        {{id::kCameraGpo0, 52, 1}, routing(cameraGpo(1, 0), 2, 0)},     // CAM_A_PULSEGEN2
        {{id::kCameraGpo0 + 7, 63}, routing(cameraGpo(0, 7), 3, 1)},    // CAM_A_NOT_PULSEGEN3
        {{id::kCameraGpo0 + 1, 55}, routing(cameraGpo(0, 1), 5, 0)},    // CAM_B_PULSEGEN1
        {{id::kCameraGpo0 + 1, 67}, routing(cameraGpo(0, 1), 7, 1)},    // CAM_B_NOT_PULSEGEN3
        {{id::kCameraGpo0 + 4, 10}, routing(cameraGpo(0, 4), 8, 0)},    // BYPASS_GPI_0
        {{id::kCameraGpo0 + 4, 27}, routing(cameraGpo(0, 4), 15, 1)},   // NOT_BYPASS_GPI_7
        {{id::kCameraGpo0 + 5, 33}, routing(cameraGpo(0, 5), 19, 0)},   // BYPASS_FRONT_GPI_3
        {{id::kCameraGpo0 + 6, 40}, routing(cameraGpo(0, 6), 16, 1)},   // NOT_BYPASS_FRONT_GPI_0
    };
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (const auto& c : cases) {
        // std::get expects an integer request, and every case here holds one.
        const auto code = std::get<std::int32_t>(c.request.value);
        SCOPED_TRACE(std::to_string(c.request.id) + " = " + std::to_string(code));
        // Clearing per case limits writesOf to the writes of this one set.
        sim::clearJournal();
        EXPECT_EQ(set(a, c.request), 0);
        EXPECT_EQ(writesOf(c.request.port), c.writes);
        // Camera outputs keep the code as set.
        EXPECT_EQ(get(a, c.request.id, c.request.port), code);
    }
}

// Each listed code is refused by the camera trigger, a camera GPO and a board GPO alike, and each
// refusal makes no design write.
TEST_F(OutputTest, CodesOutsideTheSourceTableAreRefused) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (const auto code : {18, 19, 28, 44, 68, -1}) {
        for (const auto target : {id::kCameraOutSelect, id::kCameraGpo0 + 1, id::kBoardGpo0 + 1}) {
            SCOPED_TRACE(std::to_string(target) + " = " + std::to_string(code));
            runSteps(tarvik, {{{target, code}, FG_ERROR_VALUE_NOT_ALLOWED, {}}});
        }
    }
    // Board GPO 1 still answers its start code 61, so the refusals left the shared word as it was.
    EXPECT_EQ(get(tarvik, id::kBoardGpo0 + 1), 61);
    runSteps(tarvik, {{{id::kOutStatsSource, 4}, FG_ERROR_VALUE_NOT_ALLOWED, {}},
                      {{id::kOutputEventSelect, -1}, FG_ERROR_VALUE_NOT_ALLOWED, {}},
                      {{id::kCxpPacketMode, 2}, FG_ERROR_VALUE_NOT_ALLOWED, {}}});

    // The one-camera applets have no camera B.
    SetUp();
    // Code 54, a camera-B code, is refused here. Relative code 1 is accepted, written to process
    // 1's board output and kept as camera A's absolute code 51.
    StartedApplet quobel(AppletLibrary::named("Quobel"), 0, kSkipDefaults);
    runSteps(quobel, {{{id::kBoardGpo0, 54}, FG_ERROR_VALUE_NOT_ALLOWED, {}},
                      {{id::kBoardGpo0, 1}, 0, routing(boardGpo(0, 1), 1, 0)}});
    EXPECT_EQ(get(quobel, id::kBoardGpo0), 51);
}

// A board output belongs to both ports: the code set on a port becomes the
// absolute code of that port's camera, and both ports answer the last one.
TEST_F(OutputTest, BoardOutputsAreSharedAndHoldAbsoluteCodes) {
    // word is what both ports answer afterwards. For generator g, a relative code becomes 50 + g
    // or 60 + g (plain or inverted) on port 0, and 54 + g or 64 + g on port 1; GND 4 stays 4.
    struct Case {
        Request request;
        Writes writes;
        std::int32_t word;
    };
    const Case cases[] = {
        {{id::kBoardGpo0 + 3, 1, 1}, routing(boardGpo(3), 5, 0), 55},
        {{id::kBoardGpo0 + 4, 6, 0}, routing(boardGpo(4), 0, 1), 60},
        {{id::kBoardGpo0 + 4, 6, 1}, routing(boardGpo(4), 4, 1), 64},
        {{id::kBoardGpo0 + 4, 9, 1}, routing(boardGpo(4), 7, 1), 67},
        // A saved absolute code loads unchanged through either port.
        {{id::kBoardGpo0, 50, 1}, routing(boardGpo(0), 0, 0), 50},
        {{id::kBoardGpo0 + 7, 4, 1}, routing(boardGpo(7), 20, 0), 4},
        {{id::kBoardGpo0 + 8, 2, 0}, routing(frontGpo(0), 2, 0), 52},
        {{id::kBoardGpo0 + 9, 7, 1}, routing(frontGpo(1), 5, 1), 65},
    };
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.request.id) + " on port " + std::to_string(c.request.port));
        sim::clearJournal();
        EXPECT_EQ(set(a, c.request), 0);
        EXPECT_EQ(writesOf(c.request.port), c.writes);
        // Both ports are checked after each set because the word is shared: a set through port 1
        // must change what port 0 answers.
        EXPECT_EQ(get(a, c.request.id, 0), c.word);
        EXPECT_EQ(get(a, c.request.id, 1), c.word);
    }
}

// The two-camera applets start GPO 4 and 5 at relative codes 6 and 7 and front GPO 1 at 64. The
// one-camera applets use 5, 5 and 61 in those places.
TEST_F(OutputTest, BoardOutputsStartWithTheAppletsCodes) {
    struct Case {
        const char* applet;
        std::uint32_t ports;
        std::vector<std::int32_t> words;
    };
    const Case cases[] = {
        {"Tarvik", 2, {60, 61, 5, 5, 6, 7, 5, 5, 60, 64}},
        {"Dunvel", 2, {60, 61, 5, 5, 6, 7, 5, 5, 60, 64}},
        {"Quobel", 1, {60, 61, 5, 5, 5, 5, 5, 5, 60, 61}},
        {"Zandor", 1, {60, 61, 5, 5, 5, 5, 5, 5, 60, 61}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        // A fresh fixture for each applet keeps one applet's words out of the next.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        for (std::uint32_t port = 0; port < c.ports; ++port) {
            EXPECT_EQ(boardWords(a, port), c.words) << "port " << port;
        }
    }
}

// The defaults set the same codes on both ports, port 1 last: the relative
// codes of GPO 4 and 5 end as camera 1's.
TEST_F(OutputTest, SameCodesSetOnBothPortsEndWithPortOnesCamera) {
    // After both ports set these codes, only GPO 4 and 5 change: 6 and 7 become port 1's absolute
    // 64 and 65. Absolute codes and 5 stay as they are.
    const std::int32_t codes[] = {60, 61, 5, 5, 6, 7, 5, 5, 60, 64};
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    for (std::uint32_t port = 0; port < 2; ++port) {
        for (std::int32_t i = 0; i < 10; ++i) {
            ASSERT_EQ(set(a, id::kBoardGpo0 + i, codes[i], port), 0);
        }
    }
    const std::vector<std::int32_t> expected = {60, 61, 5, 5, 64, 65, 5, 5, 60, 64};
    for (std::uint32_t port = 0; port < 2; ++port) {
        EXPECT_EQ(boardWords(a, port), expected) << "port " << port;
    }
}

TEST_F(OutputTest, RefusedBoardOutputWriteKeepsTheSharedWord) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    // The invert write is forced to fail after the select write has succeeded. Both ports then
    // keep the start code 5 rather than 55.
    sim::forceResult(boardGpo(3) + "_Polarity_Invert", sim::Direction::Set, sim::kIndexOutOfRange);
    runSteps(
        a,
        {{{id::kBoardGpo0 + 3, 1, 1},
          sim::kIndexOutOfRange,
          {boardGpo(3) + "_Select_Select_Value=5", boardGpo(3) + "_Polarity_Invert=0 refused"}}});
    EXPECT_EQ(get(a, id::kBoardGpo0 + 3, 0), 5);
    EXPECT_EQ(get(a, id::kBoardGpo0 + 3, 1), 5);
}

// These choices are per camera: the set on port 1 writes camera 1's names and leaves port 0
// answering 0.
TEST_F(OutputTest, OutputMonitoringChoosesTheCamerasPulseFormGenerator) {
    StartedApplet a(AppletLibrary::named("Tarvik"), 0, kSkipDefaults);
    runSteps(a, {{{id::kOutStatsSource, 2, 1}, 0, {cam(1) + "OutputStatistics_Select_Select=2"}},
                 {{id::kOutputEventSelect, 3, 1}, 0, {cam(1) + "OutputEvent_Select_Select=3"}}});
    EXPECT_EQ(get(a, id::kOutStatsSource, 1), 2);
    EXPECT_EQ(get(a, id::kOutputEventSelect, 1), 3);
    EXPECT_EQ(get(a, id::kOutStatsSource, 0), 0);
}

// In both applets the packet mode is written to the camera of the process numbered like the port.
TEST_F(OutputTest, PacketModeGoesToThePortsCameraInEveryApplet) {
    for (const auto* applet : {"Tarvik", "Harlox"}) {
        SCOPED_TRACE(applet);
        // A fresh fixture for each applet keeps one applet's journal and values out of the next.
        SetUp();
        StartedApplet a(AppletLibrary::named(applet), 0, kSkipDefaults);
        runSteps(a, {{{id::kCxpPacketMode, 1, 1},
                      0,
                      {"Device1_Process1_Camera_Camera_TxTriggerPacketMode=1"}},
                     {{id::kCxpPacketMode, 0, 0},
                      0,
                      {"Device1_Process0_Camera_Camera_TxTriggerPacketMode=0"}}});
        EXPECT_EQ(get(a, id::kCxpPacketMode, 1), 1);
    }
}

}  // namespace
}  // namespace qvex::test
