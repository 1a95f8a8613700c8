/*
 * Shared geometry helpers. set and get pass one 32-bit value through the typed parameter exports
 * with the uint32 type code, and setAll chains sets. checkLimitCases starts a fresh applet for
 * each request and compares the cached value and the design writes before and after it. portWrites
 * and infoMaximum read back what the simulated board journaled and what the parameter information
 * holds. Callers must clear the journal right before the request whose writes they read.
 */
#include "GeometryTest.h"

namespace qvex::test {

// Returns the export's status instead of asserting, so callers can expect refusals as well as
// success.
std::int32_t GeometryTest::set(StartedApplet& a, std::int32_t id, std::int32_t value,
                               std::uint32_t port) {
    return a->Fg_setParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_UINT32_T);
}

std::int32_t GeometryTest::get(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    // Starts at -1, which is what comes back if the call leaves the value untouched.
    std::int32_t value = -1;
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_UINT32_T), 0)
        << "get " << id;
    return value;
}

void GeometryTest::setAll(StartedApplet& a, const std::vector<Step>& steps, std::uint32_t port) {
    for (const auto& [id, value] : steps) {
        // An ASSERT inside a helper only returns from setAll, not from the calling test.
        ASSERT_EQ(set(a, id, value, port), 0) << "set " << id << " to " << value;
    }
}

void GeometryTest::checkLimitCases(const std::vector<LimitCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.applet) + ", set " + std::to_string(c.id) + " to " +
                     std::to_string(c.value));
        // Runs the fixture's SetUp again, so each case starts as a new test would, not from the
        // previous case's board.
        SetUp();
        StartedApplet a(AppletLibrary::named(c.applet), 0, kSkipDefaults);
        setAll(a, c.setup);
        const auto before = get(a, c.id);
        // The journal is cleared after the setup steps and the first get, so designWrites holds
        // only the writes of the request under test.
        sim::clearJournal();
        EXPECT_EQ(set(a, c.id, c.value), c.status);
        // The last error number must equal the status, including 0 after an accepted value.
        EXPECT_EQ(a->Fg_getLastErrorNumber(a.handle()), c.status);
        if (c.status == 0) {
            EXPECT_EQ(get(a, c.id), c.value);
            EXPECT_FALSE(designWrites().empty());
        } else {
            EXPECT_EQ(get(a, c.id), before);
            EXPECT_EQ(designWrites(), std::vector<std::string>{});
        }
    }
}

std::vector<std::string> portWrites(std::uint32_t port) {
    const std::string prefix = "Device1_Process" + std::to_string(port) + "_";
    std::vector<std::string> writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        // For port 1 the prefix is "Device1_Process1_", so "Device1_Process1_Buffer_0_XLength"
        // holding 1024 becomes "Buffer_0_XLength=1024". A name without the prefix is kept whole,
        // and a non-int32 value shows as "?".
        EXPECT_EQ(c.name.rfind(prefix, 0), 0u) << c.name;
        EXPECT_EQ(c.dma, port) << c.name;
        const bool narrow = c.name.ends_with("_YMirror") || c.name.ends_with("_BayerInit");
        EXPECT_EQ(c.typeCode, narrow ? 1 : 2) << c.name;
        const auto* value = std::get_if<std::int32_t>(&c.value);
        writes.push_back(c.name.substr(c.name.rfind(prefix, 0) == 0 ? prefix.size() : 0) + "=" +
                         (value != nullptr ? std::to_string(*value) : "?"));
    }
    return writes;
}

std::uint32_t infoMaximum(StartedApplet& a, std::uint32_t port, std::int32_t id) {
    const auto* node = infoRecord(a, port, id);
    EXPECT_NE(node, nullptr) << "no record of " << id;
    // A missing record returns 0, so the caller's comparison fails instead of dereferencing null.
    if (node == nullptr) {
        return 0;
    }
    EXPECT_EQ(node->kind, PARAMETER_INFO_UINT32) << id;
    return static_cast<std::uint32_t>(node->value.int32Limits.maximum);
}

}  // namespace qvex::test
