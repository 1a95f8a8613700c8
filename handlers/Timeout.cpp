// FG_TIMEOUT: a setting of the SDK runtime, not of the design. The applet
// keeps its own copy, which the getter answers without asking the runtime.
#include "core/FgQdxWrapperImpl.h"
#include "core/SdkId.h"
#include "handlers/Contract.h"
#include "handlers/Handlers.h"

namespace qvex {

void FgQdxWrapperImpl::setTimeout(std::uint32_t port, std::int32_t value, bool throwOnError) {
    runSetter(
        record(port).timeout, value, throwOnError,
        [&] {
            // 2 to 2147483646; below 2 wraps to a large unsigned number.
            if (static_cast<std::uint32_t>(value) - 2u > 2147483644u) {
                raise(FG_ERROR_VALUE_NOT_ALLOWED);
            }
        },
        [&] {
            const std::int32_t status =
                runtimeSetParameterWithType(sdk::FG_TIMEOUT, &value, port, FG_PARAM_TYPE_UINT32_T);
            if (status != 0) {
                raise(status);
            }
        });
}

void FgQdxWrapperImpl::getTimeout(std::uint32_t port, std::int32_t* out) {
    requireOutput(out);
    *out = record(port).timeout;
}

const handlers::HandlerBinding handlers::Timeout{&FgQdxWrapperImpl::setTimeout,
                                                 &FgQdxWrapperImpl::getTimeout};

}  // namespace qvex
