// The applet's properties, the board's system monitor, the buffer's fill
// level and the camera status, read through the exports with values preset
// on the simulated board.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

// These are the parameter ids as the exports take them. Board-status ids appear inline in the
// cases.
constexpr std::int32_t kAppletId = 24010;
constexpr std::int32_t kAppletBuildTime = 24011;
constexpr std::int32_t kAppletVersion = 24020;
constexpr std::int32_t kAppletRevision = 24030;
constexpr std::int32_t kDmaStatus = 24092;
constexpr std::int32_t kHapFile = 24108;
constexpr std::int32_t kPixelDepth = 4000;
constexpr std::int32_t kCamStatus = 2000;
constexpr std::int32_t kCamStatusExtended = 2050;
constexpr std::int32_t kFillLevel = 110086;
constexpr std::int32_t kOverflow = 110087;
constexpr std::int32_t kSoftwareTriggerQueueFillLevel = 8802;

class MonitorTest : public AppletTest {};

// The output is set to -1 first, so a get that fails without writing leaves a visible value.
std::int32_t getInt(StartedApplet& applet, std::int32_t id, std::uint32_t port,
                    std::int32_t& value) {
    value = -1;
    return applet->Fg_getParameterWithType(applet.handle(), id, &value, port,
                                           FG_PARAM_TYPE_INT32_T);
}

// The value bytes of a get with a type code, or the refusal.
struct Answer {
    std::int32_t status;
    std::vector<unsigned char> bytes;
};

// The buffer starts as eight 0xEE bytes and is then cut to the width of the type code: 4 for the
// 32-bit codes, 8 for all others. A byte the export failed to write stays 0xEE and breaks the
// comparison.
Answer getBytes(StartedApplet& applet, std::int32_t id, std::uint32_t port, std::int32_t typeCode) {
    std::vector<unsigned char> bytes(8, 0xEE);
    const auto status =
        applet->Fg_getParameterWithType(applet.handle(), id, bytes.data(), port, typeCode);
    bytes.resize(typeCode == FG_PARAM_TYPE_INT32_T || typeCode == FG_PARAM_TYPE_UINT32_T ? 4 : 8);
    return {status, bytes};
}

template <typename T>
std::vector<unsigned char> bytesOf(T value) {
    std::vector<unsigned char> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Every design name here is a Process0 name, yet each case is read on both ports. The port must
// show up as the DMA index of the single design read.
TEST_F(MonitorTest, BoardValuesAreTheDesignsOnBothPortsWithThePortAsDmaIndex) {
    struct Case {
        std::int32_t id;
        const char* design;
        sim::Value preset;
        std::int32_t typeCode;  // of the get and of the design read
        std::int32_t status;
        std::vector<unsigned char> expected;
    };
    // Type code 5 reads doubles, code 2 reads 32-bit integers, and code 4 reads eight bytes. That
    // is why the DNA preset is signed but its expected bytes come from the same value as unsigned.
    const Case cases[] = {
        {200341, "BoardStatus_FpgaTemperature", 47.25, 5, 0, bytesOf(47.25)},
        {200342, "BoardStatus_FpgaVccInt", 0.95, 5, 0, bytesOf(0.95)},
        {200343, "BoardStatus_FpgaVccAux", 1.8, 5, 0, bytesOf(1.8)},
        {200372, "BoardStatus_FpgaVccBram", 1.02, 5, 0, bytesOf(1.02)},
        {200374, "BoardStatus_PcieCurrentLinkSpeed", 5.0, 5, 0, bytesOf(5.0)},
        {200373, "BoardStatus_PcieCurrentLinkWidth", std::int32_t{8}, 2, 0, bytesOf(8)},
        {200375, "BoardStatus_PcieLinkGen2Capable", std::int32_t{1}, 2, 0, bytesOf(1)},
        {200376, "BoardStatus_PcieLinkPartnerGen2Capable", std::int32_t{0}, 2, 0, bytesOf(0)},
        {200377, "BoardStatus_PcieTrainedPayloadSize", std::int32_t{256}, 2, 0, bytesOf(256)},
        {200378, "BoardStatus_ExtensionConnectorPresent", std::int32_t{1}, 2, 0, bytesOf(1)},
        {200349, "BoardStatus_FpgaDNA", std::int64_t{0x0123456789ABCDEF}, 4, 0,
         bytesOf(std::uint64_t{0x0123456789ABCDEF})},
        // The design reports the usual detection; the parameter the other one.
        {200381, "BoardStatus_AlternativeBoardDetection", std::int32_t{0}, 2, 0, bytesOf(1)},
        {200381, "BoardStatus_AlternativeBoardDetection", std::int32_t{1}, 2, 0, bytesOf(0)},
        {200381, "BoardStatus_AlternativeBoardDetection", std::int32_t{2}, 2, -2031, {}},
    };
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    ASSERT_NE(applet.object(), nullptr);
    for (const auto& c : cases) {
        const std::string design = std::string("Device1_Process0_") + c.design;
        // The preset is set once per case, before the port loop, so both ports see the same design
        // value.
        sim::presetValue(design, c.preset);
        for (std::uint32_t port : {0u, 1u}) {
            SCOPED_TRACE(design + " on port " + std::to_string(port));
            sim::clearJournal();
            const auto answer = getBytes(applet, c.id, port, c.typeCode);
            EXPECT_EQ(answer.status, c.status);
            // The bytes are compared only on success. A refused get may have left anything in the
            // buffer.
            if (c.status == 0) {
                EXPECT_EQ(answer.bytes, c.expected);
            }
            // The design is read even in the refused detection case, so the refusal comes from the
            // value that was read, not from a check made earlier.
            const auto reads = callsOf("Fg_getParameterWithType");
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].name, design);
            EXPECT_EQ(reads[0].dma, port);
            EXPECT_EQ(reads[0].typeCode, c.typeCode);
        }
    }
}

// Each forced status comes back unchanged. Camera status on port 1 fails with the -8 forced on
// Process1's bank 1 fill level, which shows that it reads that level. The fill level on port 0 is
// not affected.
TEST_F(MonitorTest, RefusedReadsPassTheRuntimesStatusOn) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    sim::forceResult("Device1_Process0_BoardStatus_FpgaVccInt", sim::Direction::Get, -7);
    sim::forceResult("FG_DMASTATUS", sim::Direction::Get, -9);
    sim::forceResult("Device1_Process1_Buffer_0_DRAM_DRAM_A_1_FillLevel", sim::Direction::Get, -8);
    double volts = 0;
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), 200342, &volts, 0, 5), -7);
    std::int32_t v = 0;
    EXPECT_EQ(getInt(applet, kDmaStatus, 0, v), -9);
    EXPECT_EQ(getInt(applet, kFillLevel, 1, v), -8);
    EXPECT_EQ(getInt(applet, kCamStatus, 1, v), -8);
    EXPECT_EQ(getInt(applet, kFillLevel, 0, v), 0);
}

// The DMA status is one of the runtime's own values. It is read by its id, not by a design name,
// as an unsigned 32-bit value with the port as the DMA index.
TEST_F(MonitorTest, DmaStatusIsTheRuntimesForThePort) {
    sim::presetValue("FG_DMASTATUS", std::int32_t{5});
    StartedApplet applet(AppletLibrary::named("Selmor"));
    sim::clearJournal();
    std::int32_t status = 0;
    ASSERT_EQ(getInt(applet, kDmaStatus, 1, status), 0);
    EXPECT_EQ(status, 5);
    const auto reads = callsOf("Fg_getParameterWithType");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].id, kDmaStatus);
    EXPECT_EQ(reads[0].dma, 1u);
    EXPECT_EQ(reads[0].typeCode, FG_PARAM_TYPE_UINT32_T);
}

TEST_F(MonitorTest, FixedPropertiesOfEveryApplet) {
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        StartedApplet applet(AppletLibrary::named(name));
        ASSERT_NE(applet.object(), nullptr);
        // Two applets report a depth of 14, and every other applet reports 16.
        const std::int32_t depth = name == "Tarvik" || name == "Quobel" ? 14 : 16;
        std::int32_t v = 0;
        EXPECT_EQ(getInt(applet, kAppletVersion, 0, v), 0);
        EXPECT_EQ(v, 2);
        EXPECT_EQ(getInt(applet, kAppletRevision, 0, v), 0);
        EXPECT_EQ(v, 1);
        EXPECT_EQ(getInt(applet, kPixelDepth, 0, v), 0);
        EXPECT_EQ(v, depth);
        // The buffer is zeroed and is large enough for the applet name plus ".hap".
        char text[64] = {};
        ASSERT_EQ(applet->Fg_getParameterWithType(applet.handle(), kHapFile, text, 0,
                                                  FG_PARAM_TYPE_CHAR_PTR),
                  0);
        EXPECT_EQ(std::string(text), name + ".hap");
        // Area applets only; generator mode, their start, queues nothing.
        const bool area =
            name != "Harlox" && name != "Pernid" && name != "Velmok" && name != "Fennic";
        v = -1;
        EXPECT_EQ(getInt(applet, kSoftwareTriggerQueueFillLevel, 0, v),
                  area ? 0 : FG_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(v, area ? 0 : -1);
        // Read-only, each of them.
        for (const auto id : {kAppletVersion, kHapFile, kPixelDepth, kCamStatus}) {
            std::int32_t one = 1;
            EXPECT_EQ(applet->Fg_setParameterWithType(applet.handle(), id, &one, 0, 1), -12) << id;
        }
    }
}

TEST_F(MonitorTest, TextPropertiesGoIntoTheCallersBufferOrAreHandedOut) {
    // This uid of 1000 characters fits inside the 2048-byte buffer used below and must come back
    // whole.
    const std::string longUid(1000, 'u');
    struct Case {
        const char* applet;
        std::int32_t id;
        const char* design;  // preset, when given
        std::string preset;
        std::string expected;
    };
    const Case cases[] = {
        {"Tarvik", kAppletId, "Device1_Process0_AppletProperties_AppletUid", "a3f2-77", "a3f2-77"},
        {"Tarvik", kAppletBuildTime, "Device1_Process0_AppletProperties_BuildTime",
         "2018-07-18 12:03:04", "2018-07-18 12:03:04"},
        {"Quobel", kAppletId, "Device1_Process0_AppletProperties_AppletUid", longUid, longUid},
        {"Quobel", kHapFile, nullptr, "", "Quobel.hap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " " + std::to_string(c.id));
        // SetUp is rerun so the presets of one case do not reach the next.
        SetUp();
        if (c.design != nullptr) {
            sim::presetValue(c.design, c.preset);
        }
        StartedApplet applet(AppletLibrary::named(c.applet));
        auto* h = applet.handle();
        // Only Tarvik is read on two ports. The other applets in these cases are read on port 0
        // alone.
        for (std::uint32_t port = 0; port < (std::string(c.applet) == "Tarvik" ? 2u : 1u); ++port) {
            // The buffer is filled with 'x', so only a terminated copy compares equal to the
            // expected text.
            std::vector<char> buffer(2048, 'x');
            ASSERT_EQ(applet->Fg_getParameterWithType(h, c.id, buffer.data(), port,
                                                      FG_PARAM_TYPE_CHAR_PTR),
                      0);
            EXPECT_EQ(std::string(buffer.data()), c.expected);
            // With the pointer type code, the export hands out its own copy, which must go back
            // through Fg_freeParameterStringWithType.
            char* handed = nullptr;
            ASSERT_EQ(
                applet->Fg_getParameterWithType(h, c.id, &handed, port, FG_PARAM_TYPE_CHAR_PTR_PTR),
                0);
            ASSERT_NE(handed, nullptr);
            EXPECT_EQ(std::string(handed), c.expected);
            EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, c.id, handed, port,
                                                             FG_PARAM_TYPE_CHAR_PTR_PTR),
                      0);
            // A second free of the same pointer is refused with FG_ERROR_INVALID_ARGUMENT, so
            // freeing an already freed string has no effect.
            EXPECT_EQ(applet->Fg_freeParameterStringWithType(h, c.id, handed, port,
                                                             FG_PARAM_TYPE_CHAR_PTR_PTR),
                      FG_ERROR_INVALID_ARGUMENT);
        }
    }
}

// An overflow of 1 makes the fill level 100 without reading any bank. Otherwise the level is that
// of the fullest bank. The cases give an extended status of 1 below 25, 65 from 25, 129 from 50,
// 193 from 75 and 225 on overflow. Camera status reads 1 throughout, and the overflow id returns
// the preset word unchanged, including 2.
TEST_F(MonitorTest, FillLevelAndCameraStatusFollowTheOverflowAndTheFullestBank) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        std::int32_t overflow;
        std::vector<std::int32_t> banks;
        std::int32_t fillLevel;
        std::int32_t extended;
        bool banksRead;
    };
    // The bank level -1 is 0xFFFFFFFF when compared unsigned, so it beats 3. It is returned as -1
    // and falls in the 193 band.
    const Case cases[] = {
        {"Tarvik", 0, 0, {12, 40}, 40, 65, true},
        {"Tarvik", 0, 1, {12, 40}, 100, 225, false},
        // Only an overflow of 1 counts.
        {"Tarvik", 0, 2, {12, 40}, 40, 65, true},
        {"Tarvik", 0, 0, {24, 0}, 24, 1, true},
        {"Tarvik", 0, 0, {0, 25}, 25, 65, true},
        {"Tarvik", 0, 0, {50, 0}, 50, 129, true},
        {"Tarvik", 0, 0, {75, 0}, 75, 193, true},
        {"Tarvik", 1, 0, {30, 7}, 30, 65, true},
        // Levels compare unsigned.
        {"Tarvik", 1, 0, {-1, 3}, -1, 193, true},
        {"Quobel", 0, 0, {5, 7, 90, 3}, 90, 193, true},
        {"Quobel", 0, 1, {5, 7, 90, 3}, 100, 225, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port) + " overflow " +
                     std::to_string(c.overflow) + " level " + std::to_string(c.fillLevel));
        SetUp();
        // Bank names follow the port's process, for example
        // Device1_Process1_Buffer_0_DRAM_DRAM_A_0_FillLevel. Tarvik's cases preset two banks and
        // Quobel's four.
        const std::string process = "Device1_Process" + std::to_string(c.port) + "_";
        sim::presetValue(process + "Overflow_OverflowOccurred", c.overflow);
        std::vector<std::string> bankNames;
        for (std::size_t n = 0; n < c.banks.size(); ++n) {
            bankNames.push_back(process + "Buffer_0_DRAM_DRAM_A_" + std::to_string(n) +
                                "_FillLevel");
            sim::presetValue(bankNames.back(), c.banks[n]);
        }
        StartedApplet applet(AppletLibrary::named(c.applet));
        // The journal is cleared after the start, so only the fill-level reads are counted: the
        // overflow flag first, then each bank in order.
        sim::clearJournal();
        std::int32_t v = 0;
        ASSERT_EQ(getInt(applet, kFillLevel, c.port, v), 0);
        EXPECT_EQ(v, c.fillLevel);
        std::vector<std::string> expectedReads{process + "Overflow_OverflowOccurred"};
        if (c.banksRead) {
            expectedReads.insert(expectedReads.end(), bankNames.begin(), bankNames.end());
        }
        std::vector<std::string> reads;
        for (const auto& call : callsOf("Fg_getParameterWithType")) {
            reads.push_back(call.name);
            EXPECT_EQ(call.dma, c.port);
        }
        EXPECT_EQ(reads, expectedReads);
        ASSERT_EQ(getInt(applet, kCamStatusExtended, c.port, v), 0);
        EXPECT_EQ(v, c.extended);
        ASSERT_EQ(getInt(applet, kCamStatus, c.port, v), 0);
        EXPECT_EQ(v, 1);
        ASSERT_EQ(getInt(applet, kOverflow, c.port, v), 0);
        EXPECT_EQ(v, c.overflow);
    }
}

}  // namespace
}  // namespace qvex::test
