// The start-up defaults of each applet as its description gives them, and
// how the tests read a value back through the exports.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {

// A value in the form its setter takes: 32-bit, 64-bit, double or text.
using SdkValue = std::variant<std::int32_t, std::uint64_t, double, std::string>;

// One call of a port's defaults.
struct DefaultCase {
    std::uint32_t port;
    const char* name;
    std::int32_t id;
    SdkValue value;
};

// Every call of the applet's defaults, port 0's list then port 1's, in
// call order.
const std::vector<DefaultCase>& defaultsOf(const std::string& applet);

// The applet's logger, whose level-4 lines the dispatchers and the defaults
// write.
inline std::string loggerOf(const std::string& applet) {
    return "qvex.wrapper." + applet;
}

// The applet's camera ports.
inline std::uint32_t portsOf(StartedApplet& a) {
    return static_cast<std::uint32_t>(a->Info(4608, 0, 0, nullptr, nullptr));
}

// The value of an id on a port, got in the given value's form (type codes
// 2, 4, 5 and 6); `status` receives the export's result.
SdkValue readBack(StartedApplet& a, std::int32_t id, std::uint32_t port, const SdkValue& form,
                  std::int32_t& status);

// "1000000", "1.0080000000000000", "'text'": for messages.
std::string describe(const SdkValue& v);

}  // namespace qvex::test
