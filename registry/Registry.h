// Start-up filling of an applet's registry: its fixed SDK parameters from its
// description, the register (DRA_) and design (DQDXA_) debug parameters, the
// events with their masks, and the ids of its design parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qvex/fg_records.h"
#include "registry/AppletDescription.h"
#include "registry/ParameterRegistry.h"

namespace qvex::templates::platform {
class ConfigStore;
}

namespace qvex::registry {

// What the registry steps ask of the applet object.
struct RegistryInputs {
    const applet::AppletDescription& description;
    void* image;  // the hapsvc image handle
    templates::platform::ConfigStore& store;
    const std::string& section;  // the library's section of "inspect.conf"
    bool registerAccess;         // QVEX_ENABLE_DRA said yes
    // The runtime's id of a design-parameter name (below 1: unresolved).
    std::function<std::int32_t(const char*)> designIdByName;
    // The runtime's parameter tree, or null.
    std::function<ParameterInfoNode*()> runtimeTree;
    std::function<void(std::uint32_t level, const std::string& text)> log;
};

// Fills the registry.
void initParameterRegistry(const RegistryInputs& in, ParameterRegistry& registry);

// The runtime id of every entry of the design list, in list order; an entry
// the runtime does not know gets its answer (below 1) and a level-4 line.
std::vector<std::int32_t> resolveDesignParameterIds(const RegistryInputs& in);

}  // namespace qvex::registry
