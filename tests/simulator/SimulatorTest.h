// What the camera-simulator tests share: the SDK ids, set requests of either
// value form, and a table runner that starts an applet for each case.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {

inline constexpr std::int32_t kSimEnable = 30099;
inline constexpr std::int32_t kSimPassive = 30100;
inline constexpr std::int32_t kSimActive = 30101;
inline constexpr std::int32_t kSimWidth = 30102;
inline constexpr std::int32_t kSimLineGap = 30105;
inline constexpr std::int32_t kSimPixelFrequency = 30106;
inline constexpr std::int32_t kSimHeight = 200322;
inline constexpr std::int32_t kSimFrameGap = 200325;
inline constexpr std::int32_t kSimPattern = 200326;
inline constexpr std::int32_t kSimRoll = 200327;
inline constexpr std::int32_t kSimSelectMode = 200328;
inline constexpr std::int32_t kSimLineRate = 200329;
inline constexpr std::int32_t kSimFrameRate = 200352;
inline constexpr std::int32_t kSimTriggerMode = 200355;
inline constexpr std::int32_t kSimPatternOffset = 200356;

// What the setters answer for a value outside their limits.
inline constexpr std::int32_t kRefused = FG_ERROR_VALUE_NOT_ALLOWED;

// One set request; a double goes out with type code 5, an integer with 2.
struct Request {
    std::int32_t id;
    std::variant<std::int32_t, double> value;
};

inline Request mode(std::int32_t m) {
    return {kSimSelectMode, m};
}

// The simulator's design writes since the journal was cleared, without the
// port's "Device1_Process<port>_CameraSimulator_".
Writes simulatorWrites(std::uint32_t port = 0);
// Expected writes, by what they set.
Writes ticks(std::int32_t active, std::int32_t repeat, std::int32_t sequence);  // pixel frequency
Writes linePeriod(std::int32_t sequence);  // line or frame rate: sequence length, one active
Writes lineCounters(std::int32_t clocks, std::int32_t gapFrom);
Writes frameCounters(std::int32_t lines, std::int32_t gapFrom);
Writes clockMode(std::int32_t mode);

class SimulatorTest : public GeometryTest {
protected:
    static std::int32_t request(StartedApplet& a, const Request& r, std::uint32_t port = 0);
    static void requestAll(StartedApplet& a, const std::vector<Request>& steps,
                           std::uint32_t port = 0);
    // A getter's value; the rates and the pixel frequency as doubles.
    static double readBack(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);

    // A request after some accepted ones on a freshly started applet: its
    // status, its design writes and what the getters report afterwards.
    struct RequestCase {
        const char* applet;
        std::vector<Request> setup;
        Request request;
        std::int32_t status;
        Writes writes;
        std::vector<std::pair<std::int32_t, double>> reads;
    };
    void runCases(const std::vector<RequestCase>& cases);
};

}  // namespace qvex::test
