// The line trigger mode, the line input and the single-write parameters of
// the line trigger, and what a write the board refuses leaves behind.
#include "LineTriggerTest.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace qvex::test {

// Sends one request. A double request goes straight to Fg_setParameterWithType typed
// FG_PARAM_TYPE_DOUBLE; any other is cast to int32_t and passed to the integer overload of set.
std::int32_t LineTriggerTest::set(StartedApplet& a, const Request& r, std::uint32_t port) {
    if (r.isDouble) {
        // A local copy, because the call takes the value through a pointer.
        double v = r.value;
        return a->Fg_setParameterWithType(a.handle(), r.id, &v, port, FG_PARAM_TYPE_DOUBLE);
    }
    return set(a, r.id, static_cast<std::int32_t>(r.value), port);
}

double LineTriggerTest::getDouble(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    // The start value -1 is what comes back if the read fails, next to the failed expectation that
    // names the id.
    double value = -1;
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_DOUBLE), 0)
        << "get " << id;
    return value;
}

void LineTriggerTest::setEach(StartedApplet& a, const std::vector<Request>& requests,
                              std::uint32_t port) {
    for (const auto& r : requests) {
        // ASSERT_EQ in this void helper returns only from setEach on a refused setup step, so the
        // calling test goes on after the failure is recorded.
        ASSERT_EQ(set(a, r, port), 0) << "set " << r.id << " to " << r.value;
    }
}

// Reads the access field of the parameter's info record on the given port; a missing record is
// flagged and yields -1.
std::int32_t LineTriggerTest::access(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    const auto* node = infoRecord(a, port, id);
    EXPECT_NE(node, nullptr) << "no record of " << id;
    return node != nullptr ? node->access : -1;
}

// Accesses come back in the order of the ids, so a whole group compares against one vector of a
// repeated value.
std::vector<std::int32_t> LineTriggerTest::accesses(StartedApplet& a,
                                                    const std::vector<std::int32_t>& ids,
                                                    std::uint32_t port) {
    std::vector<std::int32_t> result;
    for (const auto id : ids) {
        result.push_back(access(a, id, port));
    }
    return result;
}

// Returns the maximum from the record's double limits. It returns -1 without a record, and records
// a failed expectation if the record is not of the double kind.
double LineTriggerTest::doubleMaximum(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    const auto* node = infoRecord(a, port, id);
    EXPECT_NE(node, nullptr) << "no record of " << id;
    if (node == nullptr) {
        return -1;
    }
    EXPECT_EQ(node->kind, PARAMETER_INFO_DOUBLE) << id;
    return node->value.doubleLimits.maximum;
}

// Runs each WriteCase on its own applet, so rows never see each other's state. Each row applies
// its setup on the case's port and reads the value with the request's type. It then clears the
// journal, makes one set, and compares the status, the journaled writes and the value after. A
// success must store the requested value exactly, and a failure must keep the old one.
void LineTriggerTest::checkWrites(const std::vector<WriteCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port) + ", set " +
                     std::to_string(c.request.id) + " to " + std::to_string(c.request.value));
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setEach(a, c.setup, c.port);
        // Picks the read that matches the request's type, so double requests are checked through
        // getDouble and the others through get.
        const auto cached = [&] {
            return c.request.isDouble ? getDouble(a, c.request.id, c.port)
                                      : get(a, c.request.id, c.port);
        };
        const auto before = cached();
        // Clearing after the setup and the first read keeps their writes out of the comparison.
        sim::clearJournal();
        EXPECT_EQ(set(a, c.request, c.port), c.status);
        EXPECT_EQ(triggerWrites(c.port), c.writes);
        const auto after = cached();
        if (c.status == 0) {
            EXPECT_EQ(after, c.request.value);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// Turns the journaled Fg_setParameterWithType calls into "name=value" strings in call order, for
// direct comparison with the tables' expected lists.
std::vector<std::string> triggerWrites(std::uint32_t port) {
    static const char* const microseconds[] = {"_ExsyncPeriod", "_ExsyncExposure", "_Exsync2Delay",
                                               "_LineTrgDebouncingTime", "_ImgTrgDebouncingTime"};
    std::vector<std::string> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        // Writes whose name contains _Buffer_0_ are left out of every comparison.
        if (c.name.find("_Buffer_0_") != std::string::npos) {
            continue;
        }
        // A name that ends in one of the five time suffixes must have been written as a double;
        // every other name must have been written as uint32.
        bool time = false;
        for (const auto* suffix : microseconds) {
            time = time || c.name.ends_with(suffix);
        }
        // Every kept write must carry the given port as its dma index, so a write that reaches the
        // other port fails here.
        EXPECT_EQ(c.dma, port) << c.name;
        EXPECT_EQ(c.typeCode, time ? FG_PARAM_TYPE_DOUBLE : FG_PARAM_TYPE_UINT32_T) << c.name;
        std::ostringstream text;
        // rfind with start 0 matches only at the front, so a leading "Device1_" of eight
        // characters is cut: "Device1_Process0_Trigger_Trigger_ExsyncPeriod" becomes
        // "Process0_Trigger_Trigger_ExsyncPeriod".
        text << c.name.substr(c.name.rfind("Device1_", 0) == 0 ? 8 : 0) << "=";
        if (const auto* d = std::get_if<double>(&c.value)) {
            // Ten significant digits print 2097.144 as "2097.144" and 200.0 as "200", the forms
            // the tables use.
            text << std::setprecision(10) << *d;
        } else if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
            text << *i;
        } else {
            // Any other value alternative shows as "?", which no expected string holds.
            text << "?";
        }
        writes.push_back(text.str());
    }
    return writes;
}

namespace {

// On one applet per port the modes are set in table order, so each row sees the state the previous
// one left. Modes 2, 6, 5 and 1 reach the design as 1, 2, 3 and 0. The refused modes 0, 3 and 4
// come after mode 1, so they still show its access 1 and its exposure maximum of 200.
TEST_F(LineTriggerTest, TheLineTriggerModeWritesItsValueAndOpensTheInputOnlyToExternalModes) {
    struct Case {
        std::int32_t mode;
        std::int32_t status;
        std::int32_t designValue;  // -1: nothing written
        std::int32_t access;       // of the line input group; 7 from the start
        double exposureMax;        // with the start period 200
    };
    const Case cases[] = {
        {2, 0, 1, 7, 1048.568},      {6, 0, 2, 1, 200.0},         {5, 0, 3, 7, 1048.568},
        {1, 0, 0, 1, 200.0},         {0, kRefused, -1, 1, 200.0}, {3, kRefused, -1, 1, 200.0},
        {4, kRefused, -1, 1, 200.0},
    };
    for (const std::uint32_t port : {0u, 1u}) {
        SetUp();
        StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
        // The journal is cleared per row, so each row compares only its own single mode write.
        for (const auto& c : cases) {
            SCOPED_TRACE("port " + std::to_string(port) + ", mode " + std::to_string(c.mode));
            sim::clearJournal();
            EXPECT_EQ(set(harlox, kLineTriggerMode, c.mode, port), c.status);
            const auto p = std::to_string(port);
            EXPECT_EQ(triggerWrites(port),
                      c.designValue < 0 ? std::vector<std::string>{}
                                        : std::vector<std::string>{
                                              "Process" + p + "_Trigger_Trigger_LineTriggerMode=" +
                                              std::to_string(c.designValue)});
            EXPECT_EQ(accesses(harlox, kLineInputGroup, port),
                      std::vector<std::int32_t>(kLineInputGroup.size(), c.access));
            EXPECT_DOUBLE_EQ(doubleMaximum(harlox, kLineExposure, port), c.exposureMax);
            // A refused row does not check the mode, which keeps the last accepted value.
            if (c.status == 0) {
                EXPECT_EQ(get(harlox, kLineTriggerMode, port), c.mode);
            }
        }
        // The mode never reached the other port.
        EXPECT_EQ(get(harlox, kLineTriggerMode, 1 - port), 1);
        EXPECT_EQ(access(harlox, kLineTriggerInSrc, 1 - port), 7);
    }
    // Velmok accepts the mode on port 0 but answers port 1 with FG_ERROR_INVALID_ARGUMENT.
    StartedApplet velmok(AppletLibrary::named("Velmok"), 0, kSkipDefaults);
    EXPECT_EQ(set(velmok, kLineTriggerMode, 2, 0), 0);
    EXPECT_EQ(set(velmok, kLineTriggerMode, 2, 1), FG_ERROR_INVALID_ARGUMENT);
}

// The encoder group's five accesses are checked after each step, in order. While the encoder is on
// they follow the line mode: 7 for the external modes and 1 for the grabber controlled ones. While
// it is off, a mode change leaves them at 1, and switching it on gives 7 in every step here.
TEST_F(LineTriggerTest, TheModeMovesTheEncoderSettingsOnlyWhileTheEncoderIsOn) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    const auto all = [](std::int32_t a) { return std::vector<std::int32_t>(5, a); };
    struct Step {
        const char* what;
        std::int32_t id;
        std::int32_t value;
        std::int32_t encoderAccess;
    };
    const Step steps[] = {
        {"encoder on in the builder's access", kShaftEncoderOn, 1, 7},
        {"grabber controlled", kLineTriggerMode, 1, 1},
        {"external, encoder on", kLineTriggerMode, 2, 7},
        {"gated grabber controlled", kLineTriggerMode, 6, 1},
        {"encoder off", kShaftEncoderOn, 0, 1},
        {"external, encoder off: unchanged", kLineTriggerMode, 5, 1},
        {"encoder on: the switch's access", kShaftEncoderOn, 1, 7},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(set(harlox, s.id, s.value), 0);
        EXPECT_EQ(accesses(harlox, kShaftEncoderGroup), all(s.encoderAccess));
    }
    // Port 1 received no step and still has 7 for the whole group.
    EXPECT_EQ(accesses(harlox, kShaftEncoderGroup, 1), all(7));
}

TEST_F(LineTriggerTest, DebouncingWritesItsTimeAndTheBoardsSharedPrescaler) {
    struct Case {
        const char* applet;
        std::uint32_t port;
        Request request;
        std::vector<std::string> writes;
    };
    // Builds the expected pair: the time on the port's own process, then the prescaler on
    // Process2. Harlox uses Process2 from both ports.
    const auto line = [](int process, const char* value, int prescaler) {
        const auto p = std::to_string(process);
        return std::vector<std::string>{
            "Process" + p + "_Trigger_Trigger_LineTrgDebouncingTime=" + value,
            "Process2_Trigger_Inputs_Debounce8_Prescale_Period=" + std::to_string(prescaler)};
    };
    // The expected prescalers fit the time in 8 ns ticks divided by three and rounded: 0.008 µs is
    // one tick and gives 0, 0.112 µs is 14 ticks and gives 5, and 30 µs is 3750 ticks and gives
    // 1250. Velmok's prescaler sits on Process1.
    const Case cases[] = {
        {"Harlox", 0, dbl(kLineTriggerDebouncing, 0.008), line(0, "0.008", 0)},
        {"Harlox", 0, dbl(kLineTriggerDebouncing, 0.012), line(0, "0.012", 1)},
        {"Harlox", 0, dbl(kLineTriggerDebouncing, 0.112), line(0, "0.112", 5)},
        {"Harlox", 0, dbl(kLineTriggerDebouncing, 1.0), line(0, "1", 42)},
        {"Harlox", 0, dbl(kLineTriggerDebouncing, 30.0), line(0, "30", 1250)},
        // Port 1 sets the same prescaler.
        {"Harlox", 1, dbl(kLineTriggerDebouncing, 0.112), line(1, "0.112", 5)},
        {"Pernid", 1, dbl(kLineTriggerDebouncing, 29.988), line(1, "29.988", 1250)},
        {"Velmok",
         0,
         dbl(kLineTriggerDebouncing, 0.112),
         {"Process0_Trigger_Trigger_LineTrgDebouncingTime=0.112",
          "Process1_Trigger_Inputs_Debounce8_Prescale_Period=5"}},
        // The image trigger's time leaves the prescaler alone.
        {"Fennic",
         0,
         dbl(kImgTriggerDebouncing, 0.008),
         {"Process0_Trigger_Trigger_ImgTrgDebouncingTime=0.008"}},
        {"Pernid",
         1,
         dbl(kImgTriggerDebouncing, 30.0),
         {"Process1_Trigger_Trigger_ImgTrgDebouncingTime=30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + " port " + std::to_string(c.port) + ", " +
                     std::to_string(c.request.value));
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        // The journal is not cleared here, so the rows also require that starting the applet
        // journals no trigger write.
        EXPECT_EQ(set(a, c.request, c.port), 0);
        EXPECT_EQ(triggerWrites(c.port), c.writes);
        EXPECT_EQ(getDouble(a, c.request.id, c.port), c.request.value);
    }
}

// Each row tests one setter on a fresh applet. The two helpers build the port 0 name of a trigger
// register and of an input's select register.
TEST_F(LineTriggerTest, EachSetterWritesItsDesignParametersInOrder) {
    const auto t = [](const char* name, std::int32_t v) {
        return std::string("Process0_Trigger_Trigger_") + name + "=" + std::to_string(v);
    };
    const auto input = [](const char* name, std::int32_t v) {
        return std::string("Process0_Trigger_InputSignal_") + name +
               "_Input_Select=" + std::to_string(v);
    };
    // Line input sources 16 to 19 write source A 0 and select inputs 8 to 11, so 8 and 20 are
    // refused. An image source of -1 writes source 4 and select 0. The analyzer clear writes 1
    // then 0, to Process2 for Harlox port 1 and to Process1 for Fennic, and it accepts only 1.
    checkWrites({
        {"Harlox", 0, {}, {kExSyncOn, 0}, 0, {t("ExsyncEnable", 0)}},
        {"Harlox", 0, {}, {kExSyncOn, 2}, kRefused, {}},
        // Output polarities go to the design inverted.
        {"Harlox", 0, {}, {kExSyncPolarity, 0}, 0, {t("ExsyncPolarity", 1)}},
        {"Harlox", 0, {}, {kExSyncPolarity, 1}, 0, {t("ExsyncPolarity", 0)}},
        {"Harlox", 0, {}, {kFlashPolarity, 0}, 0, {t("FlashPolarity", 1)}},
        {"Harlox", 0, {}, {kFlashPolarity, 1}, 0, {t("FlashPolarity", 0)}},
        {"Harlox", 0, {}, {kFlashPolarity, 2}, kRefused, {}},
        {"Harlox", 0, {}, {kLineTriggerInPolarity, 1}, 0, {t("LineTrgInPolarity", 1)}},
        {"Harlox", 0, {}, {kImgTriggerInPolarity, 1}, 0, {t("ImgTrgInPolarity", 1)}},
        {"Harlox", 0, {}, {kLineTriggerInPolarity, 2}, kRefused, {}},
        // Inputs: GPI n is input n, front GPI n input 8 + n.
        {"Harlox",
         0,
         {},
         {kLineTriggerInSrc, 16},
         0,
         {t("LineTrgInSourceA", 0), input("LineTrgInSourceA", 8)}},
        {"Harlox",
         0,
         {},
         {kLineTriggerInSrc, 19},
         0,
         {t("LineTrgInSourceA", 0), input("LineTrgInSourceA", 11)}},
        {"Harlox", 0, {}, {kLineTriggerInSrc, 8}, kRefused, {}},
        {"Harlox", 0, {}, {kLineTriggerInSrc, 20}, kRefused, {}},
        {"Harlox", 0, {}, {kLineTriggerInSrc, -1}, kRefused, {}},
        {"Harlox",
         0,
         {},
         {kShaftEncoderInSrc, 17},
         0,
         {t("LineTrgInSourceB", 1), input("LineTrgInSourceB", 9)}},
        {"Harlox",
         0,
         {},
         {kImgTriggerInSrc, -1},
         0,
         {t("ImgTrgInSource", 4), input("ImgTrgInSource", 0)}},
        {"Harlox",
         0,
         {},
         {kImgTriggerInSrc, 17},
         0,
         {t("ImgTrgInSource", 2), input("ImgTrgInSource", 9)}},
        {"Harlox", 0, {}, {kImgTriggerInSrc, 8}, kRefused, {}},
        // Unsigned ranges: a negative value is a large one.
        {"Harlox", 0, {}, {kLineDownscale, 255}, 0, {t("LineTrgDownscaler", 255)}},
        {"Harlox", 0, {}, {kLineDownscale, 0}, kRefused, {}},
        {"Harlox", 0, {}, {kLineDownscale, 256}, kRefused, {}},
        {"Harlox", 0, {}, {kLineDownscale, -1}, kRefused, {}},
        {"Harlox", 0, {}, {kLineDownscaleInit, 255}, 0, {t("LineTrgPhase", 255)}},
        {"Harlox", 0, {}, {kLineDownscaleInit, 0}, kRefused, {}},
        {"Harlox", 0, {}, {kImgTriggerGateDelay, 65535}, 0, {t("ImgTrgDelay", 65535)}},
        {"Harlox", 0, {}, {kImgTriggerGateDelay, 65536}, kRefused, {}},
        {"Harlox", 0, {}, {kImgTriggerGateDelay, -1}, kRefused, {}},
        {"Harlox", 0, {}, {kStrobePulseDelay, 65535}, 0, {t("FlashDelay", 65535)}},
        {"Harlox", 0, {}, {kStrobePulseDelay, 65536}, kRefused, {}},
        {"Harlox", 0, {}, {kStrobePulseDelay, -1}, kRefused, {}},
        {"Harlox",
         0,
         {},
         {kCompensationCount, 1048575},
         0,
         {t("EncoderCompensationCount", 1048575)}},
        {"Harlox", 0, {}, {kCompensationCount, 1048576}, kRefused, {}},
        {"Harlox", 0, {}, {kCompensationEnable, 0}, 0, {t("EncoderCompensation", 0)}},
        {"Harlox", 0, {}, {kShaftEncoderLeading, 1}, 0, {t("EncoderABLead", 1)}},
        {"Harlox", 0, {}, {kShaftEncoderLeading, 2}, kRefused, {}},
        {"Harlox", 0, {}, {kImgTriggerOn, 0}, 0, {t("ImgTriggerEnable", 0)}},
        {"Harlox", 0, {}, {kFlashOn, 0}, 0, {t("FlashEnable", 0)}},
        // The software trigger: a level, or one pulse per call.
        {"Harlox", 0, {}, {kSetSoftwareTrigger, 1}, 0, {t("SoftwareTrgInput", 1)}},
        {"Harlox", 0, {}, {kSetSoftwareTrigger, 2}, kRefused, {}},
        {"Harlox", 0, {}, {kSendSoftwareTrigger, 1}, 0, {t("SoftwareTrgPulse", 1)}},
        {"Harlox", 0, {}, {kSendSoftwareTrigger, 0}, kRefused, {}},
        {"Harlox", 0, {}, {kSendSoftwareTrigger, 2}, kRefused, {}},
        {"Pernid",
         1,
         {},
         {kSendSoftwareTrigger, 1},
         0,
         {"Process1_Trigger_Trigger_SoftwareTrgPulse=1"}},
        // The analyzers are cleared with a pulse on the board's clear bit.
        {"Harlox",
         1,
         {},
         {kAnalyzerClear, 1},
         0,
         {"Process2_Trigger_Analyzer_Clear_Value=1", "Process2_Trigger_Analyzer_Clear_Value=0"}},
        {"Fennic",
         0,
         {},
         {kAnalyzerClear, 1},
         0,
         {"Process1_Trigger_Analyzer_Clear_Value=1", "Process1_Trigger_Analyzer_Clear_Value=0"}},
        {"Harlox", 0, {}, {kAnalyzerClear, 0}, kRefused, {}},
    });
}

TEST_F(LineTriggerTest, EverySoftwareTriggerCallIsOnePulse) {
    StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
    // The journal is not cleared, so the mode write, design value 1 for mode 2, comes first.
    ASSERT_EQ(set(harlox, kLineTriggerMode, 2), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(set(harlox, kSendSoftwareTrigger, 1), 0);
    }
    // Each of the three calls journals its own pulse of 1, with no write of 0 in between.
    EXPECT_EQ(triggerWrites(0),
              (std::vector<std::string>{"Process0_Trigger_Trigger_LineTriggerMode=1",
                                        "Process0_Trigger_Trigger_SoftwareTrgPulse=1",
                                        "Process0_Trigger_Trigger_SoftwareTrgPulse=1",
                                        "Process0_Trigger_Trigger_SoftwareTrgPulse=1"}));
}

// Each row forces one Device1 register to return -2022 and expects that code from the set. The
// refused write must be the last one journaled, and the writes before it must be as listed. The
// value, the observed access, the encoder accesses and both time maxima must be as before.
TEST_F(LineTriggerTest, AWriteTheBoardRefusesKeepsTheOldValueAndItsAccess) {
    struct Case {
        const char* what;
        std::vector<Request> setup;
        const char* refusedWrite;
        Request request;
        std::vector<std::string> writes;  // what reached the board before the refusal
        std::int32_t observedId;          // an access that must not move, or 0
    };
    const Case cases[] = {
        {"line trigger mode",
         {{kLineTriggerMode, 1}, {kShaftEncoderOn, 1}},
         "Device1_Process0_Trigger_Trigger_LineTriggerMode",
         {kLineTriggerMode, 2},
         {},
         kLineTriggerInSrc},
        {"prescaler after the time",
         {},
         "Device1_Process2_Trigger_Inputs_Debounce8_Prescale_Period",
         dbl(kLineTriggerDebouncing, 1.0),
         {"Process0_Trigger_Trigger_LineTrgDebouncingTime=1"},
         0},
        {"encoder switch",
         {{kLineTriggerMode, 2}, {kShaftEncoderOn, 1}, {kShaftEncoderOn, 0}},
         "Device1_Process0_Trigger_Trigger_EncoderABMode",
         {kShaftEncoderOn, 1},
         {},
         kShaftEncoderMode},
        {"period",
         {},
         "Device1_Process0_Trigger_Trigger_ExsyncPeriod",
         dbl(kLinePeriode, 10.0),
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartedApplet harlox(AppletLibrary::named("Harlox"), 0, kSkipDefaults);
        setEach(harlox, c.setup);
        const auto before =
            c.request.isDouble ? getDouble(harlox, c.request.id) : get(harlox, c.request.id);
        // An observedId of 0 skips the single access check.
        const auto accessBefore = c.observedId != 0 ? access(harlox, c.observedId) : 0;
        const auto encoderBefore = accesses(harlox, kShaftEncoderGroup);
        const auto exposureMax = doubleMaximum(harlox, kLineExposure);
        const auto delayMax = doubleMaximum(harlox, kLineTriggerDelay);
        sim::forceResult(c.refusedWrite, sim::Direction::Set, -2022);
        sim::clearJournal();
        EXPECT_EQ(set(harlox, c.request), -2022);
        // Lifting the forced result right after the set keeps it away from the later reads and
        // from the next row.
        sim::forceResult(c.refusedWrite, sim::Direction::Set, std::nullopt);
        auto writes = triggerWrites(0);
        ASSERT_FALSE(writes.empty());
        // The last journal entry's name must be the refused register without its eight-character
        // Device1_ prefix.
        EXPECT_EQ(writes.back().substr(0, writes.back().find('=')),
                  std::string(c.refusedWrite).substr(8));
        writes.pop_back();
        // In the prescaler row the time write reached the board first, yet the stored time must
        // still be the old one.
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(c.request.isDouble ? getDouble(harlox, c.request.id) : get(harlox, c.request.id),
                  before);
        if (c.observedId != 0) {
            EXPECT_EQ(access(harlox, c.observedId), accessBefore);
        }
        EXPECT_EQ(accesses(harlox, kShaftEncoderGroup), encoderBefore);
        EXPECT_EQ(doubleMaximum(harlox, kLineExposure), exposureMax);
        EXPECT_EQ(doubleMaximum(harlox, kLineTriggerDelay), delayMax);
    }
}

}  // namespace
}  // namespace qvex::test
