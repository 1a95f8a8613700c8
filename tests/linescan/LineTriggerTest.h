// What the line-trigger tests share: the SDK ids, a fixture that sets and
// gets 32-bit and double values through the exports, the trigger writes as
// the board recorded them, and the access and maximum of a parameter's
// information record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GeometryTest.h"

namespace qvex::test {

// What the setters answer for a value outside their range or table.
inline constexpr std::int32_t kRefused = FG_ERROR_VALUE_NOT_ALLOWED;

inline constexpr std::int32_t kLinePeriode = 96;
inline constexpr std::int32_t kLineTriggerMode = 8102;
inline constexpr std::int32_t kImgTriggerMode = 8104;
inline constexpr std::int32_t kImgTriggerOn = 8106;
inline constexpr std::int32_t kLineTriggerInSrc = 8112;
inline constexpr std::int32_t kImgTriggerInSrc = 8113;
inline constexpr std::int32_t kLineTriggerInPolarity = 8115;
inline constexpr std::int32_t kImgTriggerInPolarity = 8116;
inline constexpr std::int32_t kImgTriggerGateDelay = 8118;
inline constexpr std::int32_t kExSyncOn = 8300;
inline constexpr std::int32_t kExSyncPolarity = 8420;
inline constexpr std::int32_t kFlashOn = 8600;
inline constexpr std::int32_t kStrobePulseDelay = 8700;
inline constexpr std::int32_t kSendSoftwareTrigger = 8800;
inline constexpr std::int32_t kSetSoftwareTrigger = 8801;
inline constexpr std::int32_t kLineTriggerDelay = 8900;
inline constexpr std::int32_t kShaftEncoderInSrc = 9100;
inline constexpr std::int32_t kShaftEncoderOn = 9110;
inline constexpr std::int32_t kShaftEncoderLeading = 9120;
inline constexpr std::int32_t kLineExposure = 10030;
inline constexpr std::int32_t kDigioInput = 14010;
inline constexpr std::int32_t kDigioOutput = 14020;
inline constexpr std::int32_t kLineDownscale = 24040;
inline constexpr std::int32_t kLineDownscaleInit = 24050;
inline constexpr std::int32_t kFlashPolarity = 24060;
inline constexpr std::int32_t kLineTriggerDebouncing = 110063;
inline constexpr std::int32_t kImgTriggerDebouncing = 110064;
inline constexpr std::int32_t kShaftEncoderMode = 110065;
inline constexpr std::int32_t kImgTriggerIsBusy = 110066;
inline constexpr std::int32_t kImgTriggerAsyncHeight = 110067;
inline constexpr std::int32_t kTriggerCameraSource = 200338;
inline constexpr std::int32_t kTriggerCameraPolarity = 200354;
inline constexpr std::int32_t kCompensationEnable = 200370;
inline constexpr std::int32_t kCompensationCount = 200371;
inline constexpr std::int32_t kGpoSource0 = 200384;  // GPO n: + n
inline constexpr std::int32_t kFrontGpoSource0 = 200392;
inline constexpr std::int32_t kGpoPolarity0 = 200410;  // GPO n: + n
inline constexpr std::int32_t kFrontGpoPolarity0 = 200418;
inline constexpr std::int32_t kAnalyzer0Source = 200420;
inline constexpr std::int32_t kAnalyzer0Polarity = 200421;
inline constexpr std::int32_t kAnalyzer0PeriodCurrent = 200422;
inline constexpr std::int32_t kAnalyzer0PeriodMax = 200423;
inline constexpr std::int32_t kAnalyzer0PeriodMin = 200424;
inline constexpr std::int32_t kAnalyzer1Source = 200430;
inline constexpr std::int32_t kAnalyzer1PulseCount = 200435;
inline constexpr std::int32_t kAnalyzerClear = 200438;
inline constexpr std::int32_t kPulseCountDifference = 200439;
inline constexpr std::int32_t kEvent0Source = 200440;
inline constexpr std::int32_t kEvent1Source = 200442;

// The line input group and the shaft-encoder group whose access the modes
// switch.
inline const std::vector<std::int32_t> kLineInputGroup{
    kLineTriggerInSrc, kLineTriggerInPolarity, kLineTriggerDebouncing,
    kLineDownscale,    kLineDownscaleInit,     kShaftEncoderOn};
inline const std::vector<std::int32_t> kShaftEncoderGroup{kShaftEncoderMode, kShaftEncoderInSrc,
                                                          kShaftEncoderLeading, kCompensationEnable,
                                                          kCompensationCount};

// A set request of a 32-bit or a double value.
struct Request {
    std::int32_t id;
    double value;
    bool isDouble = false;
};
inline Request dbl(std::int32_t id, double value) {
    return {id, value, true};
}

class LineTriggerTest : public GeometryTest {
protected:
    static std::int32_t set(StartedApplet& a, const Request& r, std::uint32_t port = 0);
    using GeometryTest::set;
    static double getDouble(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
    // Runs the requests, each of which must be accepted.
    static void setEach(StartedApplet& a, const std::vector<Request>& requests,
                        std::uint32_t port = 0);

    static std::int32_t access(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);
    static std::vector<std::int32_t> accesses(StartedApplet& a,
                                              const std::vector<std::int32_t>& ids,
                                              std::uint32_t port = 0);
    static double doubleMaximum(StartedApplet& a, std::int32_t id, std::uint32_t port = 0);

    // One request after some accepted ones, on a freshly started applet: its
    // status and the trigger writes it makes; a refused request writes
    // nothing and leaves the cached value.
    struct WriteCase {
        const char* applet;
        std::uint32_t port;
        std::vector<Request> setup;
        Request request;
        std::int32_t status;
        std::vector<std::string> writes;
    };
    void checkWrites(const std::vector<WriteCase>& cases);
};

// The design writes since the journal was cleared, but for the buffer's
// (the geometry's own), as "name=value" without the "Device1_" prefix. Each write must carry the
// port's DMA index and the parameter's own type code (5 for the microsecond times, else 2).
std::vector<std::string> triggerWrites(std::uint32_t port);

}  // namespace qvex::test
