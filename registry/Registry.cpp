// Start-up filling of the registry: the applet's fixed SDK parameters from
// its description, the register (DRA_) and design (DQDXA_) debug parameters,
// and the events with their masks.
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/FgQdxWrapperImpl.h"
#include "hapsvc.h"
#include "platform/Environment.h"

namespace qvex {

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

}  // namespace

void FgQdxWrapperImpl::initParameterRegistry() {
    markRuntimeTreeForDebugAccess();

    for (std::int32_t port = 0; port < description_.portCount; ++port) {
        registry_.portToProcess[port] = port;
    }
    for (const auto& p : description_.sdkParameters) {
        registry_.parameterIds[p.name] = p.id;
    }
    registerRegisterParameters();
    registerDesignAccessParameters();

    std::int32_t index = 0;
    for (const auto& p : description_.sdkParameters) {
        registry_.parameterIndex[index++] = p.name;
    }
    for (const auto& name : registerNames_) {
        registry_.parameterIndex[index++] = name;
    }
    for (const auto& [name, id] : registry_.designAccessIds) {
        registry_.parameterIndex[index++] = name;
    }

    registry_.descriptions.resize(static_cast<std::size_t>(description_.portCount));
    for (auto& port : registry_.descriptions) {
        for (const auto& p : description_.sdkParameters) {
            port[p.name] = p.description;
        }
    }
    registerEvents();
}

// With QVEX_ENABLE_DQDXA saying yes, every design value of the runtime's tree
// is offered for direct access, as if "inspect.conf" named it.
void FgQdxWrapperImpl::markRuntimeTreeForDebugAccess() {
    const auto enable = templates::platform::environmentValue("QVEX_ENABLE_DQDXA");
    if (!enable || !templates::platform::isYesValue(*enable)) {
        return;
    }
    ParameterInfoNode* root = runtimeGetParameterInfo();
    if (root == nullptr) {
        return;
    }
    // The tree belongs to the runtime: remember what was walked, so that a
    // node reachable twice, or a cycle, cannot keep start-up busy.
    std::set<const ParameterInfoNode*> visited;
    std::vector<ParameterInfoNode*> stack{root};
    while (!stack.empty()) {
        ParameterInfoNode* node = stack.back();
        stack.pop_back();
        if (node == nullptr || node->kind != PARAMETER_INFO_CATEGORY ||
            !visited.insert(node).second) {
            continue;
        }
        const auto& category = node->value.category;
        for (std::int32_t i = 0; category.children != nullptr && i < category.childCount; ++i) {
            ParameterInfoNode* child = category.children[i];
            if (child == nullptr) {
                continue;
            }
            if (child->kind == PARAMETER_INFO_CATEGORY) {
                stack.push_back(child);
            } else if (isValueKind(child->kind) && child->name != nullptr &&
                       child->name[0] != '\0') {
                store_.set(sectionName_ + "::" + child->name, "On");
            }
        }
        if (node->next != nullptr && node->next->kind == PARAMETER_INFO_CATEGORY) {
            stack.push_back(node->next);
        }
    }
}

void FgQdxWrapperImpl::registerRegisterParameters() {
    if (!registerAccessEnabled()) {
        return;
    }
    const std::int32_t count = hapDesignParameterCount(getHapHandle());
    for (std::int32_t i = 1; i <= count; ++i) {
        const char* name = hapDesignParameterName(getHapHandle(), i);
        if (name == nullptr) {
            continue;
        }
        const std::int64_t registerId = hapDesignParameterId(getHapHandle(), name);
        const std::int64_t id = registerId + QVEX_REGISTER_ID_BASE;
        // A register id beyond the register range would name a design
        // parameter (or nothing) instead of the register: leave it out.
        if (registerId < 0 || id > QVEX_DESIGN_ID_BASE) {
            logLine(4, std::string("register '") + name + "' has id " +
                           std::to_string(registerId) + " outside the register range");
            continue;
        }
        std::string sdkName = std::string("DRA_") + name;
        registry_.parameterIds[sdkName] = static_cast<std::int32_t>(id);
        registerNames_.push_back(std::move(sdkName));
    }
}

void FgQdxWrapperImpl::registerDesignAccessParameters() {
    for (const auto& key : store_.keysOfSection(sectionName_)) {
        if (!templates::platform::isYesValue(store_.lookup(sectionName_ + "::" + key))) {
            continue;
        }
        const std::int64_t designId = designParameterIdByName(key.c_str());
        const std::int64_t id = designId + QVEX_DESIGN_ID_BASE;
        if (designId < 1 || id > std::numeric_limits<std::int32_t>::max()) {
            continue;
        }
        registry_.designAccessIds["DQDXA_" + key] = static_cast<std::int32_t>(id);
    }
}

void FgQdxWrapperImpl::registerEvents() {
    std::vector<const HapEventDescriptor*> events;
    for (std::int32_t i = 0; i < kMaxEvents; ++i) {
        const auto* event = hapEventByIndex(getHapHandle(), i);
        if (event == nullptr) {
            break;
        }
        events.push_back(event);
    }
    for (std::size_t j = 0; j < events.size(); ++j) {
        const auto* event = events[j];
        if (event->kind == 1 && event->name != nullptr) {
            const std::uint64_t mask = std::uint64_t{1} << j;
            registry_.eventMasks[event->name] = mask;
            registry_.eventNames[mask] = event->name;
        }
    }
    for (const auto& pair : description_.eventPairs) {
        bool found = false;
        for (std::size_t j = 0; j < events.size() && !found; ++j) {
            if (events[j]->name != nullptr && std::strcmp(events[j]->name, pair.designEvent) == 0) {
                const std::uint64_t mask = std::uint64_t{1} << j;
                registry_.eventMasks[pair.sdkEvent] = mask;
                registry_.eventNames[mask] = pair.sdkEvent;
                found = true;
            }
        }
        if (!found) {
            logLine(4, std::string("cannot retrieve event id for internal event: '") +
                           pair.designEvent + "'");
        }
    }
}

void FgQdxWrapperImpl::resolveDesignParameterIds() {
    const auto& list = description_.designParameters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        designIds_[i] = designParameterIdByName(list[i].name);
        if (designIds_[i] < 1) {
            logLine(4, std::string("cannot retrieve Qdx id for Qdx parameter: '") + list[i].name +
                           "'");
        }
    }
}

}  // namespace qvex
