// What the geometry tests share: the SDK ids, a fixture that sets and gets
// 32-bit values through the exports, the design writes of one port as the
// board recorded them, and the maximum of a parameter-information record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AppletHarness.h"

namespace qvex::test {

inline constexpr std::int32_t kWidth = 100;
inline constexpr std::int32_t kHeight = 200;
inline constexpr std::int32_t kXOffset = 300;
inline constexpr std::int32_t kYOffset = 400;
inline constexpr std::int32_t kSensorWidth = 200220;
inline constexpr std::int32_t kSensorHeight = 200221;
inline constexpr std::int32_t kPixelFormat = 200368;
inline constexpr std::int32_t kVantagePoint = 300112;

// One set request: id and value.
using Step = std::pair<std::int32_t, std::int32_t>;

// Design writes as portWrites gives them, and their concatenation.
using Writes = std::vector<std::string>;
inline Writes operator+(Writes a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline const std::string kAddressWidth = "Device1_Process0_Buffer_0_DRAM_DRAM_A_0_RamAddressWidth";

class GeometryTest : public AppletTest {
protected:
    static std::int32_t set(StartedApplet& a, std::int32_t id, std::int32_t value,
                            std::uint32_t port = 0);
    // The cached value; the get must succeed.
    static std::int32_t get(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
    // Runs the steps, each of which must be accepted.
    static void setAll(StartedApplet& a, const std::vector<Step>& steps, std::uint32_t port = 0);

    // A request after some accepted steps, on a freshly started applet: an
    // accepted value is cached, a refused one leaves the cached value and
    // the design as they were.
    struct LimitCase {
        const char* applet;
        std::vector<Step> setup;
        std::int32_t id;
        std::int32_t value;
        std::int32_t status;
    };
    void checkLimitCases(const std::vector<LimitCase>& cases);
};

// The design writes since the journal was cleared, as "name=value" with the
// port's "Device1_Process<port>_" taken off. Each write must go to the port's
// process with the port's DMA index and the parameter's own type code.
std::vector<std::string> portWrites(std::uint32_t port);

// The maximum of an unsigned 32-bit record; the record must exist.
std::uint32_t infoMaximum(StartedApplet& a, std::uint32_t port, std::int32_t id);

}  // namespace qvex::test
