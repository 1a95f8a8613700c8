// The debug sources of a port driven through the exports, on the images'
// own debug modules: entry 0 monitors and injects ("DebugCamera"), entry 1
// only injects ("DebugOutput").
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

// Drives one applet's debug parameters through its exported get and set calls, and checks what
// each call answers and which design parameters the simulator's journal shows it reading and
// writing. Each test, or each table case, calls SetUp, presets design values or forced results,
// starts the applet without defaults and clears the journal before the call under test. The source
// chosen with kSource decides whether a call goes to the monitoring module (kMonitor) or the
// injecting one (kInject). The port number picks the process whose modules are driven.
constexpr std::int32_t kFile = 900000;
constexpr std::int32_t kSource = 900001;
constexpr std::int32_t kInEnable = 900002;
constexpr std::int32_t kInsert = 900003;
constexpr std::int32_t kOutEnable = 900004;
constexpr std::int32_t kSourceName = 900006;
constexpr std::int32_t kOutXPos = 900007;
constexpr std::int32_t kOutYPos = 900008;
constexpr std::int32_t kOutPixel = 900009;
constexpr std::int32_t kWritePixel = 900010;
constexpr std::int32_t kWriteFlag = 900011;
constexpr std::int32_t kReady = 900012;

// Full prefixes of process 0's two modules: each module parameter is this prefix plus a suffix
// such as "_OperationMode".
const std::string kMonitor = "Device1_Process0_DebugCamera";
const std::string kInject = "Device1_Process0_DebugOutput";

class DebugTest : public AppletTest {
protected:
    // Passes the runtime's status straight back; set64 and setText differ only in type code (4 and
    // 6) and always use port 0.
    std::int32_t set(std::int32_t id, std::int32_t value, std::uint32_t port = 0) {
        return (*applet_)->Fg_setParameterWithType(applet_->handle(), id, &value, port, 1);
    }
    std::int32_t set64(std::int32_t id, std::uint64_t value) {
        return (*applet_)->Fg_setParameterWithType(applet_->handle(), id, &value, 0, 4);
    }
    std::int32_t setText(std::int32_t id, const char* value) {
        return (*applet_)->Fg_setParameterWithType(applet_->handle(), id, value, 0, 6);
    }
    std::int32_t get(std::int32_t id, std::int32_t& value, std::uint32_t port = 0) {
        value = -1;
        return (*applet_)->Fg_getParameterWithType(applet_->handle(), id, &value, port, 1);
    }
    // A non-zero status fails the test, tagged with the id, but the value is still returned: -1 if
    // the get never wrote it, since get() presets that.
    std::int32_t valueOf(std::int32_t id, std::int32_t port = 0) {
        std::int32_t value = 0;
        EXPECT_EQ(get(id, value, static_cast<std::uint32_t>(port)), 0) << id;
        return value;
    }
    // Reads the text twice, into a caller buffer (type 6) and as a pointer the applet hands out
    // (type 22), and requires both to agree. The handed copy is turned into a std::string before
    // the matching free call, so the result outlives it.
    std::string getText(std::int32_t id, std::uint32_t port = 0) {
        std::vector<char> buffer(512, 'x');
        EXPECT_EQ(
            (*applet_)->Fg_getParameterWithType(applet_->handle(), id, buffer.data(), port, 6), 0);
        char* handed = nullptr;
        EXPECT_EQ((*applet_)->Fg_getParameterWithType(applet_->handle(), id, &handed, port, 22), 0);
        if (handed == nullptr) {
            return "(none)";
        }
        EXPECT_STREQ(handed, buffer.data());
        std::string text = handed;
        (*applet_)->Fg_freeParameterStringWithType(applet_->handle(), id, handed, port, 22);
        return text;
    }
    // Without the defaults, so that each module's values are the image's.
    void start(const char* name = "Tarvik") {
        // emplace destroys an applet left by an earlier case before building the next, so the
        // per-case start() calls never hold two at once.
        applet_.emplace(AppletLibrary::named(name), 0, kSkipDefaults);
        ASSERT_NE(applet_->object(), nullptr);
    }

    std::optional<StartedApplet> applet_;
};

// Names of the design parameters read, in order.
std::vector<std::string> designReads() {
    // Holds every get the journal has recorded, so callers clear the journal first to see one
    // call's reads only.
    std::vector<std::string> names;
    for (const auto& call : callsOf("Fg_getParameterWithType")) {
        names.push_back(call.name);
    }
    return names;
}

// One operation-mode word holds both enables; the cases show injection as 1 and monitoring as 2.
// For example, mode 2 with injection on is written back as 3, and mode 3 with monitoring off as 1.
// A monitoring module is read before it is written. The injecting module is written without a
// read, and ignores a monitoring enable. Any value but 0 or 1 is refused with -6000 before the
// design is touched.
TEST_F(DebugTest, EnableBitsShareTheModulesOperationMode) {
    struct Case {
        const char* what;
        std::int32_t source;
        std::int32_t id;
        std::int32_t value;
        std::int32_t modeBefore;
        std::int32_t status;
        std::vector<std::string> reads;
        std::vector<std::string> writes;
        std::int32_t inAfter;
        std::int32_t outAfter;
    };
    const std::string monitorMode = kMonitor + "_OperationMode";
    const std::string injectMode = kInject + "_OperationMode";
    const Case cases[] = {
        {"inject on, monitoring on",
         0,
         kInEnable,
         1,
         2,
         0,
         {monitorMode},
         {monitorMode + "=3"},
         1,
         1},
        {"inject off, monitoring on",
         0,
         kInEnable,
         0,
         3,
         0,
         {monitorMode},
         {monitorMode + "=2"},
         0,
         1},
        {"inject on, an injecting module", 1, kInEnable, 1, 0, 0, {}, {injectMode + "=1"}, 1, 0},
        {"monitoring on, injecting",
         0,
         kOutEnable,
         1,
         1,
         0,
         {monitorMode},
         {monitorMode + "=3"},
         1,
         1},
        {"monitoring off, injecting",
         0,
         kOutEnable,
         0,
         3,
         0,
         {monitorMode},
         {monitorMode + "=1"},
         1,
         0},
        {"monitoring on an injecting module", 1, kOutEnable, 1, 0, 0, {}, {}, 0, 0},
        {"not on or off", 0, kInEnable, 2, 1, -6000, {}, {}, 1, 0},
        {"not on or off either", 0, kOutEnable, -1, 1, -6000, {}, {}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        start();
        ASSERT_EQ(set(kSource, c.source), 0);
        // The preset comes after the source is chosen and the journal is cleared after both, so
        // only the enable call's traffic is compared.
        sim::presetValue(c.source == 0 ? monitorMode : injectMode, c.modeBefore);
        sim::clearJournal();
        EXPECT_EQ(set(c.id, c.value), c.status);
        EXPECT_EQ(designReads(), c.reads);
        EXPECT_EQ(designWrites(), c.writes);
        EXPECT_EQ(valueOf(kInEnable), c.inAfter);
        EXPECT_EQ(valueOf(kOutEnable), c.outAfter);
    }
}

// The source stays at 0, so every write goes to the monitoring module. Insert accepts only 1, and
// WritePixel accepts up to 0x01FFFFFFFFFFFFFF (57 bits, written as 144115188075855871) and refuses
// the next value. WriteFlag takes 0 or 1, and a file name may be empty but may not hold a line
// feed or carriage return.
TEST_F(DebugTest, InjectionWritesTheSelectedModule) {
    using Value = std::variant<std::int32_t, std::uint64_t, const char*>;
    struct Case {
        const char* what;
        std::int32_t id;
        Value value;
        std::int32_t status;
        std::vector<std::string> writes;
        std::int32_t writeTypeCode;
    };
    const Case cases[] = {
        {"insert", kInsert, 1, 0, {kMonitor + "_Insert=1"}, 2},
        {"insert with 0", kInsert, 0, -6000, {}, 0},
        {"the largest pixel",
         kWritePixel,
         std::uint64_t{0x01FFFFFFFFFFFFFF},
         0,
         {kMonitor + "_Inject_WritePixel=144115188075855871"},
         4},
        {"a pixel of 58 bits", kWritePixel, std::uint64_t{0x0200000000000000}, -6000, {}, 0},
        {"end of frame", kWriteFlag, 1, 0, {kMonitor + "_Inject_WriteFlag=1"}, 2},
        {"end of line", kWriteFlag, 0, 0, {kMonitor + "_Inject_WriteFlag=0"}, 2},
        {"no such flag", kWriteFlag, 2, -6000, {}, 0},
        {"a file", kFile, "a.raw", 0, {kMonitor + "_DebugFile='a.raw'"}, 6},
        {"no file", kFile, "", 0, {kMonitor + "_DebugFile=''"}, 6},
        {"a file name over two lines", kFile, "a\nb", -6000, {}, 0},
        {"a file name with a return", kFile, "a\rb", -6000, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        start();
        sim::clearJournal();
        // std::visit picks the setter from the variant's held type, so each value travels with its
        // own type code.
        const auto status = std::visit(
            [&](auto v) -> std::int32_t {
                using T = decltype(v);
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    return set(c.id, v);
                } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                    return set64(c.id, v);
                } else {
                    return setText(c.id, v);
                }
            },
            c.value);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(designWrites(), c.writes);
        for (const auto& call : callsOf("Fg_setParameterWithType")) {
            EXPECT_EQ(call.typeCode, c.writeTypeCode);
        }
        // Insert asks the module before it tells it to insert.
        if (c.id == kInsert && c.status == 0) {
            EXPECT_EQ(designReads(), std::vector<std::string>{kMonitor + "_OperationMode"});
        }
    }
    // What was set is what the cached getters answer.
    SetUp();
    start();
    ASSERT_EQ(set64(kWritePixel, 0x0123456789ABCDEF), 0);
    ASSERT_EQ(set(kWriteFlag, 1), 0);
    std::uint64_t pixel = 0;
    ASSERT_EQ((*applet_)->Fg_getParameterWithType(applet_->handle(), kWritePixel, &pixel, 0, 4), 0);
    EXPECT_EQ(pixel, 0x0123456789ABCDEFu);
    EXPECT_EQ(valueOf(kWriteFlag), 1);
    EXPECT_EQ(valueOf(kInsert), 1);
}

// A forced -7 from the design on a write comes back as FG_ERROR_RUNTIME_UNAVAILABLE. The force is
// armed after SetUp and before start(), so it holds for the applet's whole life.
TEST_F(DebugTest, ARefusedWriteIsNotTheRuntimesStatusAndKeepsTheOldValue) {
    struct Case {
        std::int32_t id;
        std::int32_t value;
        const char* suffix;
    };
    const Case cases[] = {
        {kInEnable, 1, "_OperationMode"},
        {kOutEnable, 1, "_OperationMode"},
        {kInsert, 1, "_Insert"},
        {kWriteFlag, 1, "_Inject_WriteFlag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        SetUp();
        sim::forceResult(kMonitor + c.suffix, sim::Direction::Set, -7);
        start();
        EXPECT_EQ(set(c.id, c.value), FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    // This is the last case's applet, whose WriteFlag write was refused, so the flag still answers
    // its start value 0.
    EXPECT_EQ(valueOf(kWriteFlag), 0);
    // After a refused set, getText answers the design's preset "old.raw". Once reads are forced to
    // fail too, the text get is refused the same way.
    sim::forceResult(kMonitor + "_DebugFile", sim::Direction::Set, -7);
    sim::presetValue(kMonitor + "_DebugFile", std::string("old.raw"));
    EXPECT_EQ(setText(kFile, "new.raw"), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(getText(kFile), "old.raw");
    sim::forceResult(kMonitor + "_DebugFile", sim::Direction::Get, -7);
    char buffer[64];
    EXPECT_EQ((*applet_)->Fg_getParameterWithType(applet_->handle(), kFile, buffer, 0, 6),
              FG_ERROR_RUNTIME_UNAVAILABLE);
}

// With both modules preset to mode 3 and ready, the monitoring module answers each of the six ids
// from its own parameter. The injecting module answers positions, pixel and monitoring enable with
// 0 without a read; it is asked only for the injection enable and readiness.
TEST_F(DebugTest, OnlyAMonitoringModuleIsAskedForWhatItSaw) {
    for (const auto* module : {&kMonitor, &kInject}) {
        sim::presetValue(*module + "_OperationMode", std::int32_t{3});
        sim::presetValue(*module + "_Inject_ReadyForInjection", std::int32_t{1});
    }
    sim::presetValue(kMonitor + "_XPosition", std::int32_t{12});
    sim::presetValue(kMonitor + "_YPosition", std::int32_t{34});
    sim::presetValue(kMonitor + "_PixelValue", std::int32_t{4000});
    sim::presetValue(kMonitor + "_DebugFile", std::string("monitor.raw"));
    sim::presetValue(kInject + "_DebugFile", std::string("inject.raw"));
    start();
    struct Case {
        std::int32_t id;
        std::int32_t monitorValue;
        const char* monitorRead;
        std::int32_t injectValue;
        const char* injectRead;  // null: the design is not asked
    };
    const Case cases[] = {
        {kOutXPos, 12, "_XPosition", 0, nullptr},
        {kOutYPos, 34, "_YPosition", 0, nullptr},
        {kOutPixel, 4000, "_PixelValue", 0, nullptr},
        {kOutEnable, 1, "_OperationMode", 0, nullptr},
        {kInEnable, 1, "_OperationMode", 1, "_OperationMode"},
        {kReady, 1, "_Inject_ReadyForInjection", 1, "_Inject_ReadyForInjection"},
    };
    for (std::int32_t source : {0, 1}) {
        ASSERT_EQ(set(kSource, source), 0);
        const std::string& module = source == 0 ? kMonitor : kInject;
        for (const auto& c : cases) {
            SCOPED_TRACE(module + " " + std::to_string(c.id));
            sim::clearJournal();
            const char* read = source == 0 ? c.monitorRead : c.injectRead;
            EXPECT_EQ(valueOf(c.id), source == 0 ? c.monitorValue : c.injectValue);
            EXPECT_EQ(designReads(), read == nullptr ? std::vector<std::string>{}
                                                     : std::vector<std::string>{module + read});
        }
        EXPECT_EQ(getText(kSourceName), source == 0 ? "Camera Monitor" : "Output Inject");
        EXPECT_EQ(getText(kFile), source == 0 ? "monitor.raw" : "inject.raw");
        EXPECT_EQ(valueOf(kSource), source);
    }
}

// Only port 0 moves to source 1, so port 1's enable goes to process 1's DebugCamera module. Every
// get and set of that call carries dma 1 and that prefix, and the two ports then name different
// sources.
TEST_F(DebugTest, EachPortDrivesTheModulesOfItsOwnProcess) {
    start();
    ASSERT_EQ(set(kSource, 1, 0), 0);
    sim::clearJournal();
    ASSERT_EQ(set(kInEnable, 1, 1), 0);
    EXPECT_EQ(designWrites(),
              std::vector<std::string>{"Device1_Process1_DebugCamera_OperationMode=1"});
    for (const auto& call : sim::journal()) {
        if (call.function == "Fg_getParameterWithType" ||
            call.function == "Fg_setParameterWithType") {
            EXPECT_EQ(call.dma, 1u) << call.name;
            EXPECT_EQ(call.name.rfind("Device1_Process1_DebugCamera_", 0), 0u) << call.name;
        }
    }
    EXPECT_EQ(getText(kSourceName, 1), "Camera Monitor");
    EXPECT_EQ(getText(kSourceName, 0), "Output Inject");
}

// With process 0 describing no modules, every port-0 debug get and set below is refused before any
// design call, leaving the journal empty.
TEST_F(DebugTest, WithoutModulesEverySourceUserIsRefusedWithoutAskingTheDesign) {
    sim::presetValue("Device1_Process0_Debug_Entries", std::string("0"));
    start();
    sim::clearJournal();
    for (const auto id : {kInEnable, kOutEnable, kOutXPos, kOutYPos, kOutPixel, kReady}) {
        std::int32_t v = 0;
        EXPECT_EQ(get(id, v), FG_ERROR_RUNTIME_UNAVAILABLE) << id;
    }
    char text[64];
    for (const auto id : {kSourceName, kFile}) {
        EXPECT_EQ((*applet_)->Fg_getParameterWithType(applet_->handle(), id, text, 0, 6),
                  FG_ERROR_RUNTIME_UNAVAILABLE)
            << id;
    }
    for (const auto id : {kInEnable, kOutEnable, kInsert, kWriteFlag}) {
        EXPECT_EQ(set(id, 1), FG_ERROR_RUNTIME_UNAVAILABLE) << id;
    }
    EXPECT_EQ(set64(kWritePixel, 0), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_EQ(setText(kFile, "x.raw"), FG_ERROR_RUNTIME_UNAVAILABLE);
    EXPECT_TRUE(sim::journal().empty());
    // The cached values stay readable; the source itself asks the design.
    EXPECT_EQ(valueOf(kSource), 0);
    EXPECT_EQ(valueOf(kInsert), 1);
    // Selecting re-reads Debug_Entries. A count of 0 admits no index, so even 0 is refused as not
    // allowed rather than unavailable.
    EXPECT_EQ(set(kSource, 0), FG_ERROR_VALUE_NOT_ALLOWED);
    EXPECT_EQ(designReads(), std::vector<std::string>{"Device1_Process0_Debug_Entries"});
    // Port 1 has its own modules.
    EXPECT_EQ(getText(kSourceName, 1), "Camera Monitor");
}

}  // namespace
}  // namespace qvex::test
