// The Power over CoaXPress values of the board's two camera channels, one at a
// time and as a run, through the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

// These are the parameter ids the export takes. Each one reads a design value named kBoard
// followed by a suffix and the channel number.
constexpr std::int32_t kCurrent = 200350;
constexpr std::int32_t kVoltage = 200351;
constexpr std::int32_t kState = 200353;
// Every channel read uses this prefix, and channelReads strips it off before comparing names.
constexpr const char* kBoard = "Device1_Process0_BoardStatus_PoCXP";

class ChannelTest : public AppletTest {
protected:
    // Each channel gets a distinct preset, so a read of the wrong channel shows up as a wrong
    // value. The negative state on channel 1 checks that the sign survives.
    void SetUp() override {
        AppletTest::SetUp();
        sim::presetValue(std::string(kBoard) + "CurrentPort_0", 1500.0);
        sim::presetValue(std::string(kBoard) + "CurrentPort_1", 2500.0);
        sim::presetValue(std::string(kBoard) + "VoltagePort_0", 24.0);
        sim::presetValue(std::string(kBoard) + "VoltagePort_1", 12.5);
        sim::presetValue(std::string(kBoard) + "StatePort_0", std::int32_t{3});
        sim::presetValue(std::string(kBoard) + "StatePort_1", std::int32_t{-4});
    }

    // The channels whose values the board was asked for, in order; each read
    // must use DMA index 0.
    static std::vector<std::string> channelReads() {
        // For example, the journal name kBoard + "CurrentPort_1" becomes "CurrentPort_1", so cases
        // can list short names.
        std::vector<std::string> names;
        for (const auto& call : callsOf("Fg_getParameterWithType")) {
            names.push_back(call.name.substr(std::string(kBoard).size()));
            // An EXPECT inside this static helper still fails the test that is running.
            EXPECT_EQ(call.dma, 0u) << call.name;
        }
        return names;
    }
};

// The channel comes from the index in the record, not from the port. Both ports read the same
// channel, and always at DMA index 0.
TEST_F(ChannelTest, OneChannelByItsIndexOnEitherPort) {
    struct Case {
        std::int32_t id;
        std::uint32_t index;
        std::int32_t status;
        double expected;  // the state as a double too
        std::vector<std::string> reads;
    };
    // A preset current of 1500.0 comes back as 1.5, so currents are divided by 1000. Index 2 and
    // 0xFFFFFFFF lie past the two channels and are refused before anything is read.
    const Case cases[] = {
        {kCurrent, 0, 0, 1.5, {"CurrentPort_0"}},  // the board reports milliamperes
        {kCurrent, 1, 0, 2.5, {"CurrentPort_1"}},
        {kVoltage, 0, 0, 24.0, {"VoltagePort_0"}},  // volts, unscaled
        {kVoltage, 1, 0, 12.5, {"VoltagePort_1"}},
        {kState, 0, 0, 3, {"StatePort_0"}},
        {kState, 1, 0, -4, {"StatePort_1"}},
        {kCurrent, 2, FG_ERROR_INVALID_ARGUMENT, 0, {}},
        {kState, 0xFFFFFFFFu, FG_ERROR_INVALID_ARGUMENT, 0, {}},
    };
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    for (const auto& c : cases) {
        for (std::uint32_t port : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(c.id) + " index " + std::to_string(c.index) + " port " +
                         std::to_string(port));
            sim::clearJournal();
            // The value and the record both start at -99, so a refused get must leave them
            // untouched. The index must also come back unchanged.
            double value = -99;
            // States travel in an integer field record with their own type code. Currents and
            // voltages use a double record.
            if (c.id == kState) {
                IndexedIntValue record{-99, c.index};
                EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), c.id, &record, port,
                                                          FG_PARAM_TYPE_STRUCT_FIELDPARAMINT),
                          c.status);
                EXPECT_EQ(record.index, c.index);
                value = record.value;
            } else {
                IndexedDoubleValue record{-99, c.index};
                EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), c.id, &record, port,
                                                          FG_PARAM_TYPE_DOUBLE),
                          c.status);
                EXPECT_EQ(record.index, c.index);
                value = record.value;
            }
            EXPECT_EQ(value, c.status == 0 ? c.expected : -99);
            EXPECT_EQ(channelReads(), c.reads);
            // A refused index is caught before any parameter id is looked up by name.
            if (c.status != 0) {
                EXPECT_TRUE(callsOf("Fg_getParameterIdByName").empty());
            }
        }
    }
}

// Judging by the cases, a run record holds the element type, the first channel, the channel count
// and the data pointer. Element type 5 means doubles, and types 1 and 2 mean 32-bit integers for
// the signed and unsigned state.
TEST_F(ChannelTest, ARunOfChannelsIntoElementsOfTheirOwnType) {
    struct Case {
        const char* what;
        std::int32_t id;
        FieldAccessRecord run;  // data filled in by the test
        bool nullData;
        std::int32_t status;
        std::vector<double> expected;  // the elements after the call
        std::vector<std::string> reads;
    };
    // Each refusal returns -2070, reads no channel and leaves both elements at -1. In "a wrapping
    // count", start 1 plus count 0xFFFFFFFF wraps to 0 in 32 bits, yet the run is still refused. A
    // count of 0 succeeds and reads nothing.
    const Case cases[] = {
        {"channel 1 alone", kCurrent, {5, 1, 1, nullptr}, false, 0, {2.5, -1}, {"CurrentPort_1"}},
        {"both currents",
         kCurrent,
         {5, 0, 2, nullptr},
         false,
         0,
         {1.5, 2.5},
         {"CurrentPort_0", "CurrentPort_1"}},
        {"both voltages",
         kVoltage,
         {5, 0, 2, nullptr},
         false,
         0,
         {24.0, 12.5},
         {"VoltagePort_0", "VoltagePort_1"}},
        {"both states as signed",
         kState,
         {1, 0, 2, nullptr},
         false,
         0,
         {3, -4},
         {"StatePort_0", "StatePort_1"}},
        {"a state as unsigned", kState, {2, 1, 1, nullptr}, false, 0, {-4, -1}, {"StatePort_1"}},
        {"no channel", kState, {2, 0, 0, nullptr}, false, 0, {-1, -1}, {}},
        {"past the last channel", kCurrent, {5, 1, 2, nullptr}, false, -2070, {-1, -1}, {}},
        {"start beyond", kCurrent, {5, 2, 0, nullptr}, false, -2070, {-1, -1}, {}},
        {"three channels", kCurrent, {5, 0, 3, nullptr}, false, -2070, {-1, -1}, {}},
        {"a wrapping count", kVoltage, {5, 1, 0xFFFFFFFFu, nullptr}, false, -2070, {-1, -1}, {}},
        {"currents into integers", kCurrent, {2, 0, 2, nullptr}, false, -2070, {-1, -1}, {}},
        {"states into doubles", kState, {5, 0, 2, nullptr}, false, -2070, {-1, -1}, {}},
        {"no elements", kVoltage, {5, 0, 1, nullptr}, true, -2070, {-1, -1}, {}},
    };
    StartedApplet applet(AppletLibrary::named("Quobel"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::clearJournal();
        // Only element type 5 fills the double buffer. Integer elements are widened afterwards so
        // one comparison covers both kinds.
        const bool doubles = c.run.elementType == 5;
        std::vector<double> doubleData(2, -1);
        std::vector<std::int32_t> intData(2, -1);
        // The case is copied because cases is const, and each pass points the copy at its own
        // fresh buffers, or at null for "no elements".
        FieldAccessRecord run = c.run;
        run.data = c.nullData ? nullptr
                   : doubles  ? static_cast<void*>(doubleData.data())
                              : static_cast<void*>(intData.data());
        EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), c.id, &run, 0,
                                                  FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS),
                  c.status);
        const std::vector<double> elements =
            doubles ? doubleData : std::vector<double>(intData.begin(), intData.end());
        EXPECT_EQ(elements, c.expected);
        EXPECT_EQ(channelReads(), c.reads);
    }
}

// Channel 1's current is forced to fail with -7. The export reports FG_ERROR_RUNTIME_UNAVAILABLE,
// not -7. Channel 0, already read, keeps 1.5, and channel 1 stays at -1.
TEST_F(ChannelTest, AFailingChannelIsNotTheRuntimesStatusAndKeepsWhatWasRead) {
    sim::forceResult(std::string(kBoard) + "CurrentPort_1", sim::Direction::Get, -7);
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    std::vector<double> data(2, -1);
    FieldAccessRecord run{5, 0, 2, data.data()};
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), kCurrent, &run, 1,
                                              FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS),
              FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(data, (std::vector<double>{1.5, -1}));
    // The forced result is keyed to the design name, not the port. A single read of channel 1 on
    // port 0, as a double (type code 5), therefore fails the same way.
    IndexedDoubleValue one{-99, 1};
    EXPECT_EQ(applet->Fg_getParameterWithType(applet.handle(), kCurrent, &one, 0, 5),
              FG_ERROR_RUNTIME_UNAVAILABLE);
}

}  // namespace
}  // namespace qvex::test
