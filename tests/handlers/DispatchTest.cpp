// The set and get dispatchers and the handler contract, through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AppletHarness.h"

namespace qvex::test {
namespace {

// Exercises the wrapper's Fg_setParameterWithType and Fg_getParameterWithType exports on applets
// started through the harness. Each test checks the returned status, the last error number, the
// captured log lines and the calls journaled to the simulated runtime. The tests separate ids the
// wrapper answers from its own per-port copy from ids it forwards to the runtime. Description
// queries on kParamDescr show two output forms: type code 6 writes the text into the caller's
// buffer, and type code 22 hands out a block that must be released once through
// Fg_freeParameterStringWithType.
constexpr std::int32_t kTimeout = 600;
constexpr std::int32_t kNrOfDmas = 3050;
constexpr std::int32_t kNrOfProcesses = 3070;
constexpr std::int32_t kParamDescr = 24114;

class DispatchTest : public AppletTest {
protected:
    // The value is taken by copy and passed by address, so the export reads a local int32; type
    // code 2 is the int32 form that every call in these tests uses unless told otherwise.
    std::int32_t setInt(StartedApplet& a, std::int32_t id, std::int32_t v, std::uint32_t port,
                        std::int32_t type = 2) {
        return a->Fg_setParameterWithType(a.handle(), id, &v, port, type);
    }
    // The caller's v is the output slot; a different type code, such as 22, changes how the export
    // treats that slot.
    std::int32_t getInt(StartedApplet& a, std::int32_t id, std::uint32_t port, std::int32_t* v,
                        std::int32_t type = 2) {
        return a->Fg_getParameterWithType(a.handle(), id, v, port, type);
    }
};

TEST_F(DispatchTest, FailuresAreReportedWithTheirLogLines) {
    // Level 4 is the same level that logTexts filters on below, so the wrapper's failure messages
    // for Tarvik are captured.
    sim::logrelay::setLevel("qvex.wrapper.Tarvik", 4);
    StartedApplet tarvik(AppletLibrary::named("Tarvik"));
    struct Case {
        const char* what;
        bool set;
        std::int32_t id;
        std::uint32_t port;
        std::int32_t status;
        const char* line;  // null: nothing logged
    };
    // Port 2 lies past Tarvik's two ports and is refused with no log line. Read-only and unknown
    // ids log one line naming the parameter (by SDK name, or by number when unknown) and the
    // process. The value 1 is below the timeout's lower bound of 2, so the last case is a refusal
    // by the handler, which logs nothing.
    const Case cases[] = {
        {"port that does not exist", true, kTimeout, 2, FG_ERROR_INVALID_ARGUMENT, nullptr},
        {"read-only runtime id", true, kNrOfDmas, 0, FG_ERROR_NOT_AVAILABLE,
         "trying to set read-only SDK parameter 'FG_NR_OF_DMAS' on process 0!"},
        {"read-only on port 1", true, 3080, 1, FG_ERROR_NOT_AVAILABLE,
         "trying to set read-only SDK parameter 'FG_DMA_PORT' on process 1!"},
        {"description query is not settable", true, kParamDescr, 0, FG_ERROR_NOT_AVAILABLE,
         "trying to set read-only SDK parameter 'FG_PARAM_DESCR' on process 0!"},
        {"unknown id on port 1", true, 999999, 1, FG_ERROR_INVALID_ARGUMENT,
         "trying to set unknown SDK parameter '999999' on process 1!"},
        {"unknown id get", false, 999999, 0, FG_ERROR_INVALID_ARGUMENT,
         "trying to get unknown SDK parameter '999999' on process 0!"},
        {"handler refuses the value", true, kTimeout, 0, FG_ERROR_VALUE_NOT_ALLOWED, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so lines holds only this call's output.
        sim::logrelay::clearMessages();
        // Set cases send 1 as the value; get cases use the variable only as the output slot.
        std::int32_t value = 1;
        const auto status = c.set ? setInt(tarvik, c.id, value, c.port)
                                  : getInt(tarvik, c.id, c.port, &value);
        EXPECT_EQ(status, c.status);
        // The last error number mirrors the returned status even for failures that log nothing.
        EXPECT_EQ(tarvik->Fg_getLastErrorNumber(tarvik.handle()), c.status);
        const auto lines = logTexts("qvex.wrapper.Tarvik", 4);
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            // Exactly one line is expected, so a failure that logs twice also fails the test.
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        }
    }
}

TEST_F(DispatchTest, NumberOfProcessesIsAnsweredForAnyPort) {
    sim::logrelay::setLevel("qvex.wrapper.Quobel", 4);
    // Tarvik and Harlox report 2 processes, Quobel 1.
    for (const auto& [applet, processes] :
         {std::pair<std::string, std::int32_t>{"Tarvik", 2}, {"Quobel", 1}, {"Harlox", 2}}) {
        SCOPED_TRACE(applet);
        StartedApplet a(AppletLibrary::named(applet));
        std::int32_t value = -1;
        // Port 5 is out of range for all three applets, yet the query succeeds with type code 22:
        // the process count is answered whatever the port.
        EXPECT_EQ(getInt(a, kNrOfProcesses, 5, &value, 22), 0);
        EXPECT_EQ(value, processes);
    }
    StartedApplet quobel(AppletLibrary::named("Quobel"));
    sim::logrelay::clearMessages();
    // The process count is refused for setting, with an invalid-argument status rather than the
    // not-available status used for read-only ids.
    EXPECT_EQ(setInt(quobel, kNrOfProcesses, 1, 5), FG_ERROR_INVALID_ARGUMENT);
    // A one-camera applet has no port 1, for any id.
    std::int32_t value = 0;
    EXPECT_EQ(getInt(quobel, kTimeout, 1, &value), FG_ERROR_INVALID_ARGUMENT);
    // Neither failure logs, even though Quobel's logger is at level 4.
    EXPECT_TRUE(sim::logrelay::messages().empty());
}

TEST_F(DispatchTest, TimeoutBoundsOnEveryAppletAndPort) {
    struct Case {
        std::int32_t value;
        bool accepted;
    };
    // Accepted values run from 2 to 2147483646. Values 1, 0, -1 and INT32_MAX are refused.
    const Case cases[] = {{1, false}, {0, false}, {-1, false}, {2147483647, false},
                          {2, true},  {2147483646, true}, {5000, true}};
    for (const auto& name : appletNames()) {
        SCOPED_TRACE(name);
        SetUp();
        // The 0, 1 form starts the applet with its defaults skipped, so the first read gives the
        // record's own start value.
        StartedApplet a(AppletLibrary::named(name), 0, 1);
        // Query 4608 gives the port count (2 for Tarvik, 1 for Zandor in the Info tests).
        const std::uint32_t ports = a->Info(4608, 0, 0, nullptr, nullptr);
        for (std::uint32_t port = 0; port < ports; ++port) {
            std::int32_t before = 0;
            ASSERT_EQ(getInt(a, kTimeout, port, &before), 0);
            EXPECT_EQ(before, 1000000);  // the record's start value
            for (const auto& c : cases) {
                SCOPED_TRACE(c.value);
                std::int32_t expected = 0;
                // Starts as the current value, which a refused set must leave unchanged. The
                // status of this read is not checked.
                getInt(a, kTimeout, port, &expected);
                // Cleared so that calls holds only what this set forwards.
                sim::clearJournal();
                EXPECT_EQ(setInt(a, kTimeout, c.value, port),
                          c.accepted ? 0 : FG_ERROR_VALUE_NOT_ALLOWED);
                const auto calls = callsOf("Fg_setParameterWithType");
                if (c.accepted) {
                    expected = c.value;
                    // An accepted value reaches the runtime exactly once, with the port as the dma
                    // index and type code 2. A refused value never reaches the runtime.
                    ASSERT_EQ(calls.size(), 1u);
                    EXPECT_EQ(calls[0].id, kTimeout);
                    EXPECT_EQ(calls[0].dma, port);
                    EXPECT_EQ(calls[0].typeCode, 2);
                    EXPECT_EQ(std::get<std::int32_t>(calls[0].value), c.value);
                } else {
                    EXPECT_TRUE(calls.empty());
                }
                std::int32_t after = 0;
                EXPECT_EQ(getInt(a, kTimeout, port, &after), 0);
                EXPECT_EQ(after, expected);
            }
        }
    }
}

TEST_F(DispatchTest, RecordsStartWithTheAppletsValuesOnEveryPort) {
    struct Case {
        const char* applet;
        std::int32_t pixelFormat;
    };
    // Only the second start value differs between applets; the expected number is given for each
    // applet.
    const Case cases[] = {{"Tarvik", 785}, {"Selmor", 1025}, {"Dunvel", 257}, {"Harlox", 1025},
                          {"Pernid", 257}, {"Quobel", 785},  {"Ristan", 1025}, {"Velmok", 1025},
                          {"Zandor", 257}, {"Fennic", 257}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applet);
        StartedApplet a(AppletLibrary::named(c.applet), 0, 1);  // defaults skipped
        const std::uint32_t ports = a->Info(4608, 0, 0, nullptr, nullptr);
        for (std::uint32_t port = 0; port < ports; ++port) {
            // The same start values must hold on every port.
            const std::pair<std::int32_t, std::int32_t> starts[] = {
                {kTimeout, 1000000}, {200368, c.pixelFormat}, {300112, 0}, {200220, 1024},
                {200221, 1024},      {100, 1024},             {200, 1024}, {300, 0},
                {400, 0}};
            for (const auto& [id, expected] : starts) {
                std::int32_t value = -1;
                EXPECT_EQ(getInt(a, id, port, &value), 0) << id;
                EXPECT_EQ(value, expected) << id << " on port " << port;
            }
        }
    }
}

TEST_F(DispatchTest, TimeoutRollsBackWhenTheRuntimeRefusesAndPortsStayApart) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"));
    // Different values on the two ports show later that a change on one port does not leak into
    // the other.
    ASSERT_EQ(setInt(tarvik, kTimeout, 4000, 0), 0);
    ASSERT_EQ(setInt(tarvik, kTimeout, 7000, 1), 0);
    // Forces the runtime's set of FG_TIMEOUT to return -5. The wrapper passes that status out and
    // keeps 4000 on port 0 instead of the refused 5000.
    sim::forceResult("FG_TIMEOUT", sim::Direction::Set, -5);
    EXPECT_EQ(setInt(tarvik, kTimeout, 5000, 0), -5);
    EXPECT_EQ(tarvik->Fg_getLastErrorNumber(tarvik.handle()), -5);
    std::int32_t port0 = 0;
    std::int32_t port1 = 0;
    getInt(tarvik, kTimeout, 0, &port0);
    getInt(tarvik, kTimeout, 1, &port1);
    EXPECT_EQ(port0, 4000);
    EXPECT_EQ(port1, 7000);
    // The getter answers the applet's copy; the runtime is not asked.
    sim::clearJournal();
    getInt(tarvik, kTimeout, 0, &port0);
    EXPECT_TRUE(callsOf("Fg_getParameterWithType").empty());
}

TEST_F(DispatchTest, ValuesAreTakenFromUnalignedCallerMemory) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"));
    // Aligned to 8, so offsets 1 and 3 are surely misaligned for an int32.
    alignas(8) unsigned char bytes[16] = {};
    const std::int32_t timeout = 123456;
    // memcpy places the value without the test itself doing an unaligned access; the export must
    // read it the same way.
    std::memcpy(bytes + 1, &timeout, sizeof timeout);
    EXPECT_EQ(tarvik->Fg_setParameterWithType(tarvik.handle(), kTimeout, bytes + 1, 0, 2), 0);
    // Zeroed so the bytes read back can only come from the get.
    std::memset(bytes, 0, sizeof bytes);
    EXPECT_EQ(tarvik->Fg_getParameterWithType(tarvik.handle(), kTimeout, bytes + 3, 0, 2), 0);
    std::int32_t read = 0;
    std::memcpy(&read, bytes + 3, sizeof read);
    EXPECT_EQ(read, 123456);
}

TEST_F(DispatchTest, RuntimeIdsAreAnsweredByTheRuntime) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"));
    sim::clearJournal();
    std::int32_t value = -1;
    // FG_NR_OF_DMAS is forwarded. There is exactly one journaled get, with the same id and port 1
    // as the dma index, and Tarvik's answer is 2.
    EXPECT_EQ(getInt(tarvik, kNrOfDmas, 1, &value), 0);
    EXPECT_EQ(value, 2);
    const auto gets = callsOf("Fg_getParameterWithType");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].id, kNrOfDmas);
    EXPECT_EQ(gets[0].dma, 1u);
    sim::forceResult("FG_NR_OF_DMAS", sim::Direction::Get, -9);
    // The forced -9 from the runtime is returned unchanged.
    EXPECT_EQ(getInt(tarvik, kNrOfDmas, 0, &value), -9);

    // A text of the runtime, handed out and released by the runtime.
    sim::forceResult("FG_NR_OF_DMAS", sim::Direction::Get, std::nullopt);
    char* text = nullptr;
    // With type code 22 the slot is a char*. The runtime hands out the text "2", which is released
    // through the free export with the same id, port and type code.
    ASSERT_EQ(tarvik->Fg_getParameterWithType(tarvik.handle(), kNrOfDmas, &text, 0, 22), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "2");
    EXPECT_EQ(tarvik->Fg_freeParameterStringWithType(tarvik.handle(), kNrOfDmas, text, 0, 22), 0);
}

TEST_F(DispatchTest, ParameterDescriptionReplacesTheNameInTheBuffer) {
    StartedApplet dunvel(AppletLibrary::named("Dunvel"));
    struct Case {
        const char* name;
        const char* expected;
    };
    // Known names give their description text, FG_NR_OF_DMAS gives an empty text, and an unknown
    // name or a DRA_ name gives "-".
    const Case cases[] = {
        {"FG_TIMEOUT",
         "Internal framegrabber image timeout. This is independend of the runtime timeout value."},
        {"FG_NR_OF_DMAS", ""},
        {"FG_NO_SUCH_PARAMETER", "-"},
        {"DRA_Something", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer holds the name on entry and the description on return (type code 6, port 1).
        char buffer[QVEX_PARAM_DESCR_BUFFER_SIZE] = {};
        std::strcpy(buffer, c.name);
        EXPECT_EQ(dunvel->Fg_getParameterWithType(dunvel.handle(), kParamDescr, buffer, 1, 6), 0);
        EXPECT_STREQ(buffer, c.expected);
    }
}

// For type code 22 the caller's value holds the name on entry and receives
// the address of the handed-out text.
char* describe(StartedApplet& a, const char* name, std::uint32_t port) {
    // Holds the name on entry and the handed-out address on return. The strncpy limit leaves the
    // last byte zero, so even a name of 64 or more characters stays terminated.
    char buffer[64] = {};
    std::strncpy(buffer, name, sizeof buffer - 1);
    if (a->Fg_getParameterWithType(a.handle(), kParamDescr, buffer, port, 22) != 0) {
        // Any nonzero status yields nullptr, and callers assert on that.
        return nullptr;
    }
    char* text = nullptr;
    // Copied out bytewise because a char array need not be aligned for a pointer.
    std::memcpy(&text, buffer, sizeof text);
    return text;
}

TEST_F(DispatchTest, HandedOutTextsAreSeparateBlocksReleasedExactlyOnce) {
    StartedApplet tarvik(AppletLibrary::named("Tarvik"));
    auto* h = tarvik.handle();
    // Two requests for the same name give distinct blocks with identical text.
    char* a = describe(tarvik, "FG_TIMEOUT", 0);
    char* b = describe(tarvik, "FG_TIMEOUT", 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_STREQ(a, "Internal framegrabber image timeout. This is independend of the runtime "
                    "timeout value.");
    EXPECT_STREQ(b, a);
    EXPECT_EQ(tarvik->Fg_freeParameterStringWithType(h, kParamDescr, a, 0, 22), 0);
    // A second free of the same block fails with invalid argument and sets the last error, so the
    // wrapper keeps track of which blocks are still handed out.
    EXPECT_EQ(tarvik->Fg_freeParameterStringWithType(h, kParamDescr, a, 0, 22),
              FG_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(tarvik->Fg_getLastErrorNumber(h), FG_ERROR_INVALID_ARGUMENT);
    // Each block is released with the port it was obtained on.
    EXPECT_EQ(tarvik->Fg_freeParameterStringWithType(h, kParamDescr, b, 1, 22), 0);
    // A text still handed out when the applet goes is freed with it (the
    // sanitizer build would report the leak).
    ASSERT_NE(describe(tarvik, "FG_WIDTH", 0), nullptr);
    // A non-text parameter with type code 22 writes its own value.
    std::int32_t timeout = 0;
    EXPECT_EQ(tarvik->Fg_getParameterWithType(h, kTimeout, &timeout, 0, 22), 0);
    EXPECT_EQ(timeout, 1000000);
}

TEST_F(DispatchTest, EveryDescriptionFitsTheDocumentedBuffer) {
    for (const auto& applet : appletNames()) {
        SCOPED_TRACE(applet);
        StartedApplet a(AppletLibrary::named(applet), 0, 1);
        // Every registered parameter name is described on port 0. Its text must be strictly
        // shorter than QVEX_PARAM_DESCR_BUFFER_SIZE so that the terminator also fits, and each
        // block is released again.
        const auto n = a->Fg_getNrOfParameter(a.handle());
        for (std::int32_t i = 0; i < n; ++i) {
            char* text = describe(a, a->Fg_getParameterName(a.handle(), i), 0);
            ASSERT_NE(text, nullptr);
            EXPECT_LT(std::strlen(text), static_cast<std::size_t>(QVEX_PARAM_DESCR_BUFFER_SIZE));
            EXPECT_EQ(a->Fg_freeParameterStringWithType(a.handle(), kParamDescr, text, 0, 22), 0);
        }
    }
}

}  // namespace
}  // namespace qvex::test
