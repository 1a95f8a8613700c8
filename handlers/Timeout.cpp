// FG_TIMEOUT: a setting of the SDK runtime, not of the design. The applet
// keeps its own copy, which the getter answers without asking the runtime.
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/Port.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

Status setTimeout(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.timeout, value, throwOnError,
        // 2 to 2147483646; below 2 wraps to a large unsigned number.
        [&] {
            return static_cast<std::uint32_t>(value) - 2u > 2147483644u ? FG_ERROR_VALUE_NOT_ALLOWED
                                                                        : 0;
        },
        [&] {
            raiseIfFailed(
                p.context.design.set(sdk::FG_TIMEOUT, &value, p.index, FG_PARAM_TYPE_UINT32_T));
        });
}

}  // namespace

constinit const HandlerBinding Timeout{setTimeout, getCached<&PortRecord::timeout>};

}  // namespace qvex::handlers
