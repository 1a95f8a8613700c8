/*
 * Answers lookups over the applet description's fixed SDK parameters and the register,
 * design-access and event tables start-up filled. Indexes run over the fixed names, then the
 * register names, then the design-access names in map order, and count gives their sum.
 */
#include "registry/ParameterRegistry.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace qvex {

bool ParameterRegistry::hasPort(std::uint32_t dmaIndex) const {
    // Ports are numbered from 0 to portCount - 1.
    return description != nullptr && dmaIndex < static_cast<std::uint32_t>(description->portCount);
}

// The description lists its fixed parameters by name in sdkByName.
const applet::SdkParameterDef* ParameterRegistry::fixed(const char* name) const {
    if (description == nullptr) {
        return nullptr;
    }
    const auto& list = description->sdkParameters;
    const auto order = description->sdkByName;
    // sdkByName lists sdkParameters indexes sorted by strcmp of their names, so the search
    // compares through it and then checks for an exact match.
    const auto it = std::lower_bound(
        order.begin(), order.end(), name,
        [&](std::uint16_t i, const char* n) { return std::strcmp(list[i].name, n) < 0; });
    return it != order.end() && std::strcmp(list[*it].name, name) == 0 ? &list[*it] : nullptr;
}

std::optional<std::int32_t> ParameterRegistry::idOf(const char* name) const {
    // A register name shadows a fixed parameter of the same name.
    if (!registerIds.empty()) {
        if (const auto it = registerIds.find(name); it != registerIds.end()) {
            return it->second;
        }
    }
    if (const auto* p = fixed(name)) {
        return p->id;
    }
    return std::nullopt;
}

const char* ParameterRegistry::nameAt(std::int32_t index) const {
    if (index < 0 || description == nullptr) {
        return nullptr;
    }
    auto i = static_cast<std::size_t>(index);
    if (i < description->sdkParameters.size()) {
        return description->sdkParameters[i].name;
    }
    // With 3 fixed and 2 register names, index 6 becomes 3 here and 1 below: the second
    // design-access name in byte order.
    i -= description->sdkParameters.size();
    if (i < registerNames.size()) {
        return registerNames[i].c_str();
    }
    i -= registerNames.size();
    if (i < designAccessIds.size()) {
        return std::next(designAccessIds.begin(), static_cast<std::ptrdiff_t>(i))->first.c_str();
    }
    return nullptr;
}

std::int32_t ParameterRegistry::count() const {
    const std::size_t fixedCount = description == nullptr ? 0 : description->sdkParameters.size();
    return static_cast<std::int32_t>(fixedCount + registerNames.size() + designAccessIds.size());
}

const char* ParameterRegistry::descriptionOf(const char* name) const {
    const auto* p = fixed(name);
    return p == nullptr ? nullptr : p->description;
}

std::optional<std::uint64_t> ParameterRegistry::eventMask(const char* name) const {
    // Searching from the back lets the latest registration of a name win.
    const auto it = std::find_if(events.rbegin(), events.rend(),
                                 [&](const Event& e) { return std::strcmp(e.name, name) == 0; });
    return it == events.rend() ? std::nullopt : std::optional<std::uint64_t>(it->mask);
}

const char* ParameterRegistry::eventName(std::uint64_t mask) const {
    // A one-bit mask names its bit position, so 0x8 reads eventNames[3].
    return std::has_single_bit(mask) ? eventNames[static_cast<std::size_t>(std::countr_zero(mask))]
                                     : nullptr;
}

}  // namespace qvex
