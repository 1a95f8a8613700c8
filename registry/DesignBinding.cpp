/*
 * Resolves a design key and port to a design-list entry and the id start-up resolved for it, then
 * reads or writes that id through the runtime with the port as DMA index. A key the applet lacks
 * raises an invalid-argument status when looked up; a null value or a runtime failure is raised
 * only when throwOnError is set.
 */
#include "registry/DesignBinding.h"

#include "registry/Status.h"

namespace qvex {

const applet::DesignParameterDef& designListEntry(const applet::AppletDescription& description,
                                                  applet::DesignKey key, std::uint32_t port) {
    const auto index = applet::designListIndex(description, key, port);
    if (index < 0) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    return description.designParameters[static_cast<std::size_t>(index)];
}

std::int32_t DesignBinding::id(applet::DesignKey key, std::uint32_t port) const {
    const auto& entry = designListEntry(description_, key, port);
    // The entry's offset in designParameters indexes ids_, one id per list entry.
    return ids_[static_cast<std::size_t>(&entry - description_.designParameters.data())];
}

void DesignBinding::write(applet::DesignKey key, std::uint32_t port, const void* value,
                          std::int32_t typeCode, bool throwOnError) {
    // kListTypeCode means the list entry's own type code; any other code passes through.
    const auto type =
        typeCode == kListTypeCode ? static_cast<std::int32_t>(designListEntry(description_, key, port).typeCode) : typeCode;
    if (value == nullptr) {
        if (throwOnError) {
            raise(FG_ERROR_INVALID_ARGUMENT);
        }
        return;
    }
    const std::int32_t status = runtime_.set(id(key, port), value, port, type);
    if (status != 0 && throwOnError) {
        raise(status);
    }
}

void DesignBinding::read(applet::DesignKey key, std::uint32_t port, void* value,
                         bool throwOnError) {
    if (value == nullptr) {
        if (throwOnError) {
            raise(FG_ERROR_INVALID_ARGUMENT);
        }
        return;
    }
    const auto type = static_cast<std::int32_t>(designListEntry(description_, key, port).typeCode);
    const std::int32_t status = runtime_.get(id(key, port), value, port, type);
    if (status != 0 && throwOnError) {
        raise(status);
    }
}

}  // namespace qvex
