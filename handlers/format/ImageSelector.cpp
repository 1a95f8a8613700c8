// The image selector in front of a port's output: of every `period` images
// only the one at `phase` is passed on. The pair always keeps
// 0 <= phase < period <= 256, so to move both past each other the caller
// sets them in the order that keeps it.
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/Port.h"

namespace qvex::handlers {

using applet::DesignKey;

namespace {

constexpr std::uint32_t kLongestPeriod = 256;

Status setImgSelectPeriod(Port& p, std::int32_t value, bool throwOnError) {
    const auto period = static_cast<std::uint32_t>(value);
    return runSetter(
        p.record.imgSelectPeriod, value, throwOnError,
        [&]() -> Status {
            if (period - 1u >= kLongestPeriod) {
                return FG_ERROR_VALUE_NOT_ALLOWED;
            }
            return period > static_cast<std::uint32_t>(p.record.imgSelect)
                       ? 0
                       : FG_ERROR_VALUE_NOT_ALLOWED;
        },
        [&] { p.writeInt(DesignKey::ImageSelectorFgImgSelectPeriodDivisor, value); });
}

Status setImgSelect(Port& p, std::int32_t value, bool throwOnError) {
    const auto phase = static_cast<std::uint32_t>(value);
    return runSetter(
        p.record.imgSelect, value, throwOnError,
        [&]() -> Status {
            if (phase >= kLongestPeriod) {
                return FG_ERROR_VALUE_NOT_ALLOWED;
            }
            return phase < static_cast<std::uint32_t>(p.record.imgSelectPeriod)
                       ? 0
                       : FG_ERROR_VALUE_NOT_ALLOWED;
        },
        [&] { p.writeInt(DesignKey::ImageSelectorFgImgSelectPhaseNumber, value); });
}

}  // namespace

constinit const HandlerBinding ImgSelectPeriod{setImgSelectPeriod,
                                               getCached<&PortRecord::imgSelectPeriod>};
constinit const HandlerBinding ImgSelect{setImgSelect, getCached<&PortRecord::imgSelect>};

}  // namespace qvex::handlers
