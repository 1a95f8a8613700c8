/*
 * Helpers behind the area-trigger tests. The name builders give the design names of a process's
 * trigger block, and the fixture methods set and get values through the exports
 * Fg_setParameterWithType and Fg_getParameterWithType. The board records each call in a journal,
 * and tests clear it, make a call and read the calls back through writesOf and readsSinceClear.
 * runSteps joins the two: it clears the journal before each step, so every step's writes are
 * compared on their own.
 */
#include "TriggerTest.h"

namespace qvex::test {

std::string trig(std::uint32_t process) {
    return "Device1_Process" + std::to_string(process) + "_Trigger_";
}

std::string cam(std::uint32_t c, std::uint32_t process) {
    return trig(process) + "TriggerCam" + std::to_string(c) + "_";
}

std::string monitoring(std::uint32_t process) {
    return trig(process) + "Monitoring_";
}

// State 2 is the start state, so its request is left out and into(p, m) makes only the mode
// request.
std::vector<Request> into(std::uint32_t port, std::int32_t mode, std::int32_t state) {
    std::vector<Request> r{{id::kMode, mode, port}};
    if (state != 2) {
        r.push_back({id::kState, state, port});
    }
    return r;
}

std::int32_t TriggerTest::set(StartedApplet& a, const Request& r) {
    // A double value is sent with FG_PARAM_TYPE_DOUBLE and an integer with FG_PARAM_TYPE_UINT32_T.
    if (const auto* d = std::get_if<double>(&r.value)) {
        return a->Fg_setParameterWithType(a.handle(), r.id, d, r.port, FG_PARAM_TYPE_DOUBLE);
    }
    const auto v = std::get<std::int32_t>(r.value);
    return a->Fg_setParameterWithType(a.handle(), r.id, &v, r.port, FG_PARAM_TYPE_UINT32_T);
}

void TriggerTest::setAll(StartedApplet& a, const std::vector<Request>& requests) {
    for (const auto& r : requests) {
        ASSERT_EQ(set(a, r), 0) << "set " << r.id << " on port " << r.port;
    }
}

void TriggerTest::runSteps(StartedApplet& a, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const auto& s = steps[i];
        sim::clearJournal();
        EXPECT_EQ(set(a, s.request), s.status);
        EXPECT_EQ(writesOf(s.request.port), s.writes);
    }
}

std::int32_t TriggerTest::get(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    // Starting at -1 means a failed get also answers -1, on top of failing the check.
    std::int32_t value = -1;
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_UINT32_T), 0)
        << "get " << id;
    return value;
}

double TriggerTest::getDouble(StartedApplet& a, std::int32_t id, std::uint32_t port) {
    double value = -1.0;
    EXPECT_EQ(a->Fg_getParameterWithType(a.handle(), id, &value, port, FG_PARAM_TYPE_DOUBLE), 0)
        << "get " << id;
    return value;
}

Writes writesOf(std::uint32_t port) {
    Writes writes;
    for (const auto& c : callsOf("Fg_setParameterWithType")) {
        EXPECT_EQ(c.dma, port) << c.name;
        EXPECT_EQ(c.typeCode, FG_PARAM_TYPE_UINT32_T) << c.name;
        const auto* value = std::get_if<std::int32_t>(&c.value);
        // The value is printed unsigned, so -1 shows as 4294967295, and a value that is not an
        // integer shows as "?".
        writes.push_back(
            c.name + "=" +
            (value != nullptr ? std::to_string(static_cast<std::uint32_t>(*value)) : "?") +
            (c.result != 0 ? " refused" : ""));
    }
    return writes;
}

std::vector<std::string> readsSinceClear() {
    std::vector<std::string> names;
    for (const auto& c : callsOf("Fg_getParameterWithType")) {
        names.push_back(c.name);
    }
    return names;
}

// The cast keeps the bits, so 0xFFFFFFFF is stored as -1.
void preset(const std::string& name, std::uint32_t value) {
    sim::presetValue(name, static_cast<std::int32_t>(value));
}

}  // namespace qvex::test
