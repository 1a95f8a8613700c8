// The design-parameter accessors. They keep no state: each access is one
// runtime call with the id that start-up resolved, and nothing else.
#include "core/FgQdxWrapperImpl.h"
#include "handlers/Status.h"

namespace qvex {

// Looks up the parameter's list index for this key and port. A negative index means the applet has
// no such parameter on that port, and is handed to raise with FG_ERROR_INVALID_ARGUMENT. Otherwise
// the entry of the generated list is returned.
const applet::DesignParameterDef& FgQdxWrapperImpl::designParameter(applet::DesignKey key,
                                                                    std::uint32_t port) const {
    const auto index = applet::designListIndex(description_, key, port);
    if (index < 0) {
        // A handler asked for a design parameter this applet does not have.
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    return description_.designParameters[static_cast<std::size_t>(index)];
}

// This is the same lookup without raising, so a handler can test for a parameter before calling
// the accessors that raise.
bool FgQdxWrapperImpl::hasDesignParameter(applet::DesignKey key, std::uint32_t port) const {
    return applet::designListIndex(description_, key, port) >= 0;
}

// designIds_ holds the runtime ids that start-up resolved, at the same list index as
// description_.designParameters. A key missing on the port is raised rather than mapped to an id.
std::int32_t FgQdxWrapperImpl::designId(applet::DesignKey key, std::uint32_t port) const {
    const auto index = applet::designListIndex(description_, key, port);
    if (index < 0) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    return designIds_[static_cast<std::size_t>(index)];
}

// kListTypeCode means "use the type code the description lists". For example, an entry listed with
// type code 3 is written with 3. Any other code is passed through unchanged, and errors are always
// raised.
void FgQdxWrapperImpl::writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                                   std::int32_t typeCode) {
    writeDesign(key, port, value,
                typeCode == handlers::kListTypeCode
                    ? static_cast<std::int32_t>(designParameter(key, port).typeCode)
                    : typeCode,
                true);
}

// Writes with the listed type code, leaving the caller to choose whether a failure is raised or
// ignored.
void FgQdxWrapperImpl::writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                                   bool throwOnError) {
    writeDesign(key, port, value, static_cast<std::int32_t>(designParameter(key, port).typeCode),
                throwOnError);
}

// Every write ends here as exactly one setParameterWithType call on the runtime. The port is
// passed as the dma index. A null value, or a nonzero runtime status, is raised only when
// throwOnError is set; otherwise it is dropped silently.
void FgQdxWrapperImpl::writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                                   std::int32_t typeCode, bool throwOnError) {
    if (value == nullptr) {
        if (throwOnError) {
            raise(FG_ERROR_INVALID_ARGUMENT);
        }
        return;
    }
    const std::int32_t status = getRuntimeFunctions().setParameterWithType(
        getRuntimeHandle(), designId(key, port), value, port, typeCode);
    if (status != 0 && throwOnError) {
        raise(status);
    }
}

void FgQdxWrapperImpl::readDesign(applet::DesignKey key, std::uint32_t port, void* value) {
    readDesign(key, port, value, true);
}

// Reads always use the listed type code; there is no overload that overrides it.
void FgQdxWrapperImpl::readDesign(applet::DesignKey key, std::uint32_t port, void* value,
                                  bool throwOnError) {
    if (value == nullptr) {
        if (throwOnError) {
            raise(FG_ERROR_INVALID_ARGUMENT);
        }
        return;
    }
    const auto typeCode = static_cast<std::int32_t>(designParameter(key, port).typeCode);
    const std::int32_t status = getRuntimeFunctions().getParameterWithType(
        getRuntimeHandle(), designId(key, port), value, port, typeCode);
    if (status != 0 && throwOnError) {
        raise(status);
    }
}

}  // namespace qvex
