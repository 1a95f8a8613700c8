// The set and get dispatchers: they pick the port's process, then the
// parameter's handler.
#include <string>

#include "core/FgQdxWrapperImpl.h"
#include "core/StatusCode.h"

namespace qvex {

void FgQdxWrapperImpl::setSdkParameter(std::int32_t id, const void* /*value*/,
                                       std::uint32_t dmaIndex, std::int32_t /*typeCode*/) {
    const std::int32_t process = getPortProcess(dmaIndex);
    logLine(4, "trying to set unknown SDK parameter '" + std::to_string(id) + "' on process " +
                   std::to_string(process) + "!");
    raise(FG_ERROR_INVALID_ARGUMENT);
}

void FgQdxWrapperImpl::getSdkParameter(std::int32_t id, void* /*value*/, std::uint32_t dmaIndex,
                                       std::int32_t /*typeCode*/) {
    const std::int32_t process = getPortProcess(dmaIndex);
    logLine(4, "trying to get unknown SDK parameter '" + std::to_string(id) + "' on process " +
                   std::to_string(process) + "!");
    raise(FG_ERROR_INVALID_ARGUMENT);
}

void FgQdxWrapperImpl::readDesignDescription() {}

void FgQdxWrapperImpl::setAllDefaults() {}

}  // namespace qvex
