// The design binding: how the handler families reach the design. A
// parameter of the applet's design list is named by its key and the port
// (the id start-up resolved, the list's type code); the runtime's own
// parameters and design parameters found by name go by id.
#pragma once

#include <cstdint>
#include <vector>

#include "qvex/fg_records.h"
#include "registry/AppletDescription.h"
#include "registry/Runtime.h"

namespace qvex {

// A design access with the type code of the applet's design list.
inline constexpr std::int32_t kListTypeCode = 0;

// The list entry of a key on a port; -2070 thrown where the applet has none
// (a handler asked for a design parameter this applet does not have).
const applet::DesignParameterDef& designListEntry(const applet::AppletDescription& description,
                                                  applet::DesignKey key, std::uint32_t port);

class DesignAccess {
public:
    // One runtime call on the design parameter the key names on the port,
    // with the port as DMA index. A refused access throws the runtime's
    // status; a key the applet lacks on the port, or a null value, throws
    // -2070 without a call.
    virtual void write(applet::DesignKey key, std::uint32_t port, const void* value,
                       std::int32_t typeCode = kListTypeCode) = 0;
    virtual void read(applet::DesignKey key, std::uint32_t port, void* value) = 0;

    // By id, with the runtime's status as the result.
    virtual std::int32_t idByName(const char* name) = 0;
    virtual std::int32_t set(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                             std::int32_t typeCode) = 0;
    virtual std::int32_t get(std::int32_t id, void* value, std::uint32_t dmaIndex,
                             std::int32_t typeCode) = 0;
    // The runtime's parameter tree, or null.
    virtual const ParameterInfoNode* tree() = 0;
    // The runtime's configuration save; -12 where it has none.
    virtual std::int32_t saveConfig(const char* fileName) = 0;

protected:
    ~DesignAccess() = default;
};

// The applet object's binding to the runtime.
class DesignBinding final : public DesignAccess {
public:
    DesignBinding(const applet::AppletDescription& description, const Runtime& runtime)
        : description_(description), runtime_(runtime), ids_(description.designParameters.size()) {}

    // The id of each entry of the design list, as start-up resolved it.
    void setIds(std::vector<std::int32_t> ids) { ids_ = std::move(ids); }
    const std::vector<std::int32_t>& ids() const { return ids_; }
    // The id of a key on a port; -2070 thrown where the applet has none.
    std::int32_t id(applet::DesignKey key, std::uint32_t port) const;

    void write(applet::DesignKey key, std::uint32_t port, const void* value,
               std::int32_t typeCode = kListTypeCode) override {
        write(key, port, value, typeCode, true);
    }
    void read(applet::DesignKey key, std::uint32_t port, void* value) override {
        read(key, port, value, true);
    }
    // The same, throwing only when asked to.
    void write(applet::DesignKey key, std::uint32_t port, const void* value, std::int32_t typeCode,
               bool throwOnError);
    void read(applet::DesignKey key, std::uint32_t port, void* value, bool throwOnError);

    std::int32_t idByName(const char* name) override { return runtime_.idByName(name); }
    std::int32_t set(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                     std::int32_t typeCode) override {
        return runtime_.set(id, value, dmaIndex, typeCode);
    }
    std::int32_t get(std::int32_t id, void* value, std::uint32_t dmaIndex,
                     std::int32_t typeCode) override {
        return runtime_.get(id, value, dmaIndex, typeCode);
    }
    const ParameterInfoNode* tree() override { return runtime_.tree(); }
    std::int32_t saveConfig(const char* fileName) override { return runtime_.saveConfig(fileName); }

private:
    const applet::AppletDescription& description_;
    const Runtime& runtime_;
    std::vector<std::int32_t> ids_;
};

}  // namespace qvex
