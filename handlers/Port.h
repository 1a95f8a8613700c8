// What the handler families work on. A family reaches the design, the
// parameter-information records and each port's record by going down to
// what the context carries: whoever runs the families (the applet object, a
// configuration load's rehearsal, an engine test) gathers it. The applet
// object itself offers only what is truly its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "handlers/PortRecord.h"  // generated from the catalogue
#include "handlers/PortState.h"
#include "platform/PreciseSleep.h"
#include "qvex/fg_records.h"
#include "registry/AppletDescription.h"
#include "registry/DesignBinding.h"
#include "registry/ParameterNodeIndex.h"

namespace qvex {
struct ParameterRegistry;
}

namespace qvex::handlers {

// What the families keep of an applet: each port's record (the cached value
// of every SDK parameter) and kept state, and what the ports share.
struct AppletState {
    std::vector<PortRecord> records;
    std::vector<PortState> ports;
    SharedState shared;
};

// The applet object's own services.
class AppletServices {
public:
    // Lets `fill` write a text (at most `room` characters with its end) and
    // hands a copy out for type code 22: the caller's text-pointer variable
    // receives a block the applet owns until it is released.
    virtual void handOutText(const std::function<void(char*, std::size_t room)>& fill,
                             void* callerPointer) = 0;
    // A short wait of the calling thread.
    virtual void sleep(const templates::platform::Duration& duration) = 0;
    // The applet's logger.
    virtual bool logEnabled(std::uint32_t level) = 0;
    virtual void log(std::uint32_t level, const std::string& text) = 0;

protected:
    ~AppletServices() = default;
};

struct Context {
    const applet::AppletDescription& description;
    const ParameterRegistry& registry;
    AppletState& state;
    DesignAccess& design;
    ParameterNodes& nodes;
    AppletServices& services;

    // Logs at a level when the applet's logger takes it.
    void log(std::uint32_t level, const std::string& text) const {
        if (services.logEnabled(level)) {
            services.log(level, text);
        }
    }
};

struct Port {
    Context& context;
    std::uint32_t index;
    PortRecord& record;
    PortState& state;

    const applet::AppletDescription& description() const { return context.description; }
    SharedState& shared() const { return context.state.shared; }
    void write(applet::DesignKey key, const void* value,
               std::int32_t typeCode = kListTypeCode) const {
        context.design.write(key, index, value, typeCode);
    }
    void writeInt(applet::DesignKey key, std::int32_t value) const { write(key, &value); }
    void read(applet::DesignKey key, void* value) const { context.design.read(key, index, value); }
    std::int32_t readInt(applet::DesignKey key) const {
        std::int32_t value = 0;
        read(key, &value);
        return value;
    }
    ParameterInfoNode* node(std::int32_t sdkId) const {
        return context.nodes.find(static_cast<std::int32_t>(index), sdkId);
    }
};

// A port's context; the port must exist.
inline Port portOf(Context& context, std::uint32_t index) {
    return Port{context, index, context.state.records[index], context.state.ports[index]};
}

}  // namespace qvex::handlers
