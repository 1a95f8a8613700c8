// Start-up filling of the registry: the applet's fixed SDK parameters from
// its description, the register (DRA_) and design (DQDXA_) debug parameters,
// and the events with their masks.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "registry/Registry.h"

#include "hapsvc.h"
#include "platform/ConfigStore.h"
#include "platform/Environment.h"
#include "registry/RuntimeTree.h"

namespace qvex::registry {

namespace {

constexpr int kMaxEvents = 64;

// Kinds of a runtime tree node that stand for a design value.
bool isValueKind(std::int32_t kind) {
    switch (kind) {
        case 1:
        case 3:
        case 5:
        case 6:
        case 9:
        case 11:
        case 12:
            return true;
        default:
            return false;
    }
}

// With QVEX_ENABLE_DQDXA saying yes, every design value of the runtime's tree
// is offered for direct access, as if "inspect.conf" named it.
void markRuntimeTreeForDebugAccess(const RegistryInputs& in) {
    const auto enable = templates::platform::environmentValue("QVEX_ENABLE_DQDXA");
    if (!enable || !templates::platform::isYesValue(*enable)) {
        return;
    }
    walkDepthFirstLastFoundFirst(in.runtimeTree(), [&](const ParameterInfoNode& value) {
        if (isValueKind(value.kind) && value.name != nullptr && value.name[0] != '\0') {
            in.store.set(in.section + "::" + value.name, "On");
        }
    });
}

void registerRegisterParameters(const RegistryInputs& in, ParameterRegistry& registry) {
    if (!in.registerAccess) {
        return;
    }
    const std::int32_t count = hapDesignParameterCount(in.image);
    for (std::int32_t i = 1; i <= count; ++i) {
        const char* name = hapDesignParameterName(in.image, i);
        if (name == nullptr) {
            continue;
        }
        const std::int64_t registerId = hapDesignParameterId(in.image, name);
        const std::int64_t id = registerId + QVEX_REGISTER_ID_BASE;
        // A register id beyond the register range would name a design
        // parameter (or nothing) instead of the register: leave it out.
        if (registerId < 0 || id > QVEX_DESIGN_ID_BASE) {
            in.log(4, std::string("register '") + name + "' has id " + std::to_string(registerId) +
                          " outside the register range");
            continue;
        }
        std::string sdkName = std::string("DRA_") + name;
        registry.registerIds[sdkName] = static_cast<std::int32_t>(id);
        registry.registerNames.push_back(std::move(sdkName));
    }
}

void registerDesignAccessParameters(const RegistryInputs& in, ParameterRegistry& registry) {
    for (const auto& key : in.store.keysOfSection(in.section)) {
        if (!templates::platform::isYesValue(in.store.lookup(in.section + "::" + key))) {
            continue;
        }
        const std::int64_t designId = in.designIdByName(key.c_str());
        const std::int64_t id = designId + QVEX_DESIGN_ID_BASE;
        if (designId < 1 || id > std::numeric_limits<std::int32_t>::max()) {
            continue;
        }
        registry.designAccessIds["DQDXA_" + key] = static_cast<std::int32_t>(id);
    }
}

void registerEvent(ParameterRegistry& registry, const char* name, std::size_t bit) {
    registry.events.push_back({name, std::uint64_t{1} << bit});
    registry.eventNames[bit] = name;
}

void registerEvents(const RegistryInputs& in, ParameterRegistry& registry) {
    // The image's named events by name, the first of a name first: where a
    // name stands twice, a design event is the first.
    struct Named {
        const char* name;
        std::size_t bit;
    };
    std::vector<Named> byName;
    byName.reserve(kMaxEvents);
    registry.events.reserve(kMaxEvents + in.description.eventPairs.size());
    for (std::int32_t i = 0; i < kMaxEvents; ++i) {
        const auto* event = hapEventByIndex(in.image, i);
        if (event == nullptr) {
            break;
        }
        const auto bit = static_cast<std::size_t>(i);
        if (event->name != nullptr) {
            byName.push_back({event->name, bit});
            if (event->kind == 1) {
                registerEvent(registry, registry.imageEventNames.emplace_back(event->name).c_str(),
                              bit);
            }
        }
    }
    const auto before = [](const Named& a, const Named& b) {
        const int order = std::strcmp(a.name, b.name);
        return order < 0 || (order == 0 && a.bit < b.bit);
    };
    std::sort(byName.begin(), byName.end(), before);
    for (const auto& pair : in.description.eventPairs) {
        const auto it =
            std::lower_bound(byName.begin(), byName.end(), Named{pair.designEvent, 0}, before);
        if (it != byName.end() && std::strcmp(it->name, pair.designEvent) == 0) {
            registerEvent(registry, pair.sdkEvent, it->bit);
        } else {
            in.log(4, std::string("cannot retrieve event id for internal event: '") +
                          pair.designEvent + "'");
        }
    }
}

}  // namespace

void initParameterRegistry(const RegistryInputs& in, ParameterRegistry& registry) {
    markRuntimeTreeForDebugAccess(in);
    // The fixed parameters are the description's: nothing to copy.
    registry.description = &in.description;
    registerRegisterParameters(in, registry);
    registerDesignAccessParameters(in, registry);
    registerEvents(in, registry);
}

std::vector<std::int32_t> resolveDesignParameterIds(const RegistryInputs& in) {
    const auto& list = in.description.designParameters;
    std::vector<std::int32_t> ids(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        ids[i] = in.designIdByName(list[i].name);
        if (ids[i] < 1) {
            in.log(4,
                   std::string("cannot retrieve Qdx id for Qdx parameter: '") + list[i].name + "'");
        }
    }
    return ids;
}

}  // namespace qvex::registry
