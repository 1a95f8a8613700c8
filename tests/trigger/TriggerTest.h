// What the area-trigger tests share: the SDK ids, the design names of a
// trigger camera, a fixture that sets and gets values through the exports,
// and the design writes as the board recorded them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {

namespace id {
inline constexpr std::int32_t kRate = 90;
inline constexpr std::int32_t kMode = 300200;
inline constexpr std::int32_t kState = 300201;
inline constexpr std::int32_t kPeriodLimits = 300202;
inline constexpr std::int32_t kPeriodLimitsClear = 300203;
inline constexpr std::int32_t kDebounce = 300204;
inline constexpr std::int32_t kInputDownscale = 300205;
inline constexpr std::int32_t kInputDownscalePhase = 300206;
inline constexpr std::int32_t kInputPulseCount = 300207;
inline constexpr std::int32_t kInputPulseCountClear = 300208;
inline constexpr std::int32_t kFrequency = 300209;
inline constexpr std::int32_t kMinFrequency = 300210;
inline constexpr std::int32_t kMaxFrequency = 300211;
inline constexpr std::int32_t kMinMaxClear = 300212;
inline constexpr std::int32_t kMultiplyPulses = 300213;
inline constexpr std::int32_t kQueueMode = 300214;
inline constexpr std::int32_t kQueueFillLevel = 300215;
// Pulse-form generator g: these plus 4g.
inline constexpr std::int32_t kPfgDownscale = 300216;
inline constexpr std::int32_t kPfgPhase = 300217;
inline constexpr std::int32_t kPfgDelay = 300218;
inline constexpr std::int32_t kPfgWidth = 300219;
inline constexpr std::int32_t kOutStatsSource = 300236;
inline constexpr std::int32_t kOutPulseCount = 300237;
inline constexpr std::int32_t kOutPulseCountClear = 300238;
inline constexpr std::int32_t kOnThreshold = 300240;
inline constexpr std::int32_t kOffThreshold = 300241;
inline constexpr std::int32_t kOutputEventSelect = 300242;
inline constexpr std::int32_t kMissingFrame = 300248;
inline constexpr std::int32_t kMissingFrameClear = 300249;
inline constexpr std::int32_t kInputSource = 8110;
inline constexpr std::int32_t kInputPolarity = 8116;
inline constexpr std::int32_t kSoftwareTrigger = 8800;
inline constexpr std::int32_t kSoftwareTriggerBusy = 110075;
inline constexpr std::int32_t kGpi = 140100;
inline constexpr std::int32_t kFrontGpi = 200382;
inline constexpr std::int32_t kStatsSource = 200398;
inline constexpr std::int32_t kStatsPolarity = 200399;
inline constexpr std::int32_t kCameraGpo0 = 200330;  // GPO i: plus i
inline constexpr std::int32_t kCameraOutSelect = 200338;
inline constexpr std::int32_t kCxpPacketMode = 200369;
inline constexpr std::int32_t kBoardGpo0 = 200384;  // GPO i: plus i; front GPO i: 200392 + i
}  // namespace id

// Design names of camera c's trigger block and of the shared trigger parts,
// in the two-camera applets (process 2) or the one-camera ones (process 1).
std::string trig(std::uint32_t process = 2);
std::string cam(std::uint32_t c, std::uint32_t process = 2);
std::string monitoring(std::uint32_t process = 2);

using Writes = std::vector<std::string>;
inline Writes operator+(Writes a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One set request; a double value is set with type code 5.
struct Request {
    std::int32_t id;
    std::variant<std::int32_t, double> value;
    std::uint32_t port = 0;
};

// Requests that bring a port into a mode and state from the start (mode 1,
// state 2).
std::vector<Request> into(std::uint32_t port, std::int32_t mode, std::int32_t state = 2);

// A request, its outcome and the design writes it makes.
struct Step {
    Request request;
    std::int32_t status;
    Writes writes;
};

class TriggerTest : public AppletTest {
protected:
    // Runs the steps in order on one applet; each is compared on its own.
    static void runSteps(StartedApplet& a, const std::vector<Step>& steps);
    static std::int32_t set(StartedApplet& a, const Request& r);
    static std::int32_t set(StartedApplet& a, std::int32_t id, std::int32_t value,
                            std::uint32_t port = 0) {
        return set(a, Request{id, value, port});
    }
    // Each request must be accepted.
    static void setAll(StartedApplet& a, const std::vector<Request>& requests);
    // The value a get answers; the get must succeed.
    static std::int32_t get(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
    static double getDouble(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
};

// The design writes since the journal was cleared, as "name=value" with the
// value unsigned, and " refused" after a write the board refused. Each write
// must carry the port's DMA index and type code 2.
Writes writesOf(std::uint32_t port);
// The design names read since the journal was cleared.
std::vector<std::string> readsSinceClear();
// Gives a design value on the board.
void preset(const std::string& name, std::uint32_t value);

}  // namespace qvex::test
