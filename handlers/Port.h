// The port context every handler works on: which port, its cached values, its
// kept state, and the applet's services. The applet object implements the
// services; handler families know only this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "handlers/PortParameters.h"  // generated from the catalogue
#include "handlers/PortState.h"
#include "platform/PreciseSleep.h"
#include "qvex/fg_records.h"
#include "registry/AppletDescription.h"

namespace qvex {
struct ParameterRegistry;
}

namespace qvex::handlers {

// A design access with the type code of the applet's design list.
inline constexpr std::int32_t kListTypeCode = 0;

class AppletServices {
public:
    virtual const applet::AppletDescription& description() const = 0;
    virtual const ParameterRegistry& registry() const = 0;
    // The cached values and kept state of a port; the port must exist.
    virtual PortParameters& record(std::uint32_t port) = 0;
    virtual PortState& portState(std::uint32_t port) = 0;
    virtual SharedState& sharedState() = 0;

    // One runtime call on the design parameter the key names on the port,
    // with the port as DMA index. A refused access throws the runtime's
    // status; a key the applet lacks on the port throws -2070; a null value
    // throws -2070 without a call.
    virtual void writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                             std::int32_t typeCode) = 0;
    virtual void readDesign(applet::DesignKey key, std::uint32_t port, void* value) = 0;
    virtual bool hasDesignParameter(applet::DesignKey key, std::uint32_t port) const = 0;

    // The runtime: design ids by name, its own parameters, its tree.
    virtual std::int32_t designIdByName(const char* name) = 0;
    virtual std::int32_t runtimeSetParameter(std::int32_t id, const void* value,
                                             std::uint32_t dmaIndex, std::int32_t typeCode) = 0;
    virtual std::int32_t runtimeGetParameter(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                             std::int32_t typeCode) = 0;
    virtual const ParameterInfoNode* runtimeParameterInfo() = 0;
    // The runtime's Fg_saveConfig with the runtime handle; -12 when the
    // runtime or its handle lacks it.
    virtual std::int32_t runtimeSaveConfig(const char* fileName) = 0;

    // A short wait of the calling thread (preciseSleep; engine tests record
    // it instead).
    virtual void sleep(const templates::platform::Duration& duration) = 0;

    // The parameter-information record of an SDK id on a port, or null;
    // setters and range updaters change its limits and access in place.
    virtual ParameterInfoNode* parameterNode(std::uint32_t port, std::int32_t id) = 0;

    // Logging through the applet's logger.
    virtual bool logEnabled(std::uint32_t level) = 0;
    virtual void log(std::uint32_t level, const std::string& text) = 0;

    // Lets `fill` write a text (at most `room` characters with its end) and
    // hands a copy out for type code 22: the caller's text-pointer variable
    // receives a block the applet owns until it is released.
    virtual void handOutText(const std::function<void(char*, std::size_t room)>& fill,
                             void* callerPointer) = 0;

protected:
    ~AppletServices() = default;
};

struct Port {
    AppletServices& applet;
    std::uint32_t index;
    PortParameters& values;
    PortState& state;

    const applet::AppletDescription& description() const { return applet.description(); }
    void write(applet::DesignKey key, const void* value,
               std::int32_t typeCode = kListTypeCode) const {
        applet.writeDesign(key, index, value, typeCode);
    }
    void writeInt(applet::DesignKey key, std::int32_t value) const { write(key, &value); }
    void read(applet::DesignKey key, void* value) const { applet.readDesign(key, index, value); }
    std::int32_t readInt(applet::DesignKey key) const {
        std::int32_t value = 0;
        read(key, &value);
        return value;
    }
    ParameterInfoNode* node(std::int32_t sdkId) const { return applet.parameterNode(index, sdkId); }
};

inline Port portOf(AppletServices& applet, std::uint32_t index) {
    return Port{applet, index, applet.record(index), applet.portState(index)};
}

}  // namespace qvex::handlers
