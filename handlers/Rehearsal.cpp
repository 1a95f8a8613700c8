#include "handlers/Rehearsal.h"

#include <cstring>

#include "handlers/Status.h"

namespace qvex::handlers {

namespace {

// Bytes of a design value of a number type; 0 for tables and texts.
std::size_t numberSize(std::uint32_t typeCode) {
    switch (typeCode) {
        case FG_PARAM_TYPE_INT32_T:
        case FG_PARAM_TYPE_UINT32_T:
            return 4;
        case FG_PARAM_TYPE_INT64_T:
        case FG_PARAM_TYPE_UINT64_T:
        case FG_PARAM_TYPE_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// The list entry of a key on a port; -2070 where the applet has none, as
// the applet's own design access answers.
const applet::DesignParameterDef& listEntry(const applet::AppletDescription& d,
                                            applet::DesignKey key, std::uint32_t port) {
    const auto index = applet::designListIndex(d, key, port);
    if (index < 0) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    return d.designParameters[static_cast<std::size_t>(index)];
}

}  // namespace

PortParameters& Rehearsal::record(std::uint32_t port) {
    auto it = records_.find(port);
    if (it == records_.end()) {
        it = records_.emplace(port, applet_.record(port)).first;
    }
    return it->second;
}

PortState& Rehearsal::portState(std::uint32_t port) {
    auto it = states_.find(port);
    if (it == states_.end()) {
        it = states_.emplace(port, applet_.portState(port)).first;
    }
    return it->second;
}

SharedState& Rehearsal::sharedState() {
    if (!shared_) {
        shared_ = applet_.sharedState();
    }
    return *shared_;
}

ParameterInfoNode* Rehearsal::parameterNode(std::uint32_t port, std::int32_t id) {
    const auto key = std::make_pair(port, id);
    if (auto it = nodes_.find(key); it != nodes_.end()) {
        return &it->second;
    }
    const ParameterInfoNode* node = applet_.parameterNode(port, id);
    if (node == nullptr) {
        return nullptr;
    }
    return &nodes_.emplace(key, *node).first->second;
}

void Rehearsal::writeDesign(applet::DesignKey key, std::uint32_t port, const void* value,
                            std::int32_t typeCode) {
    const auto& entry = listEntry(description(), key, port);
    if (value == nullptr) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    const auto size = numberSize(typeCode == kListTypeCode ? entry.typeCode
                                                           : static_cast<std::uint32_t>(typeCode));
    if (size == 0) {
        return;
    }
    HeldValue& held = held_[{key, port}];
    std::memcpy(held.bytes.data(), value, size);
    held.size = size;
}

void Rehearsal::readDesign(applet::DesignKey key, std::uint32_t port, void* value) {
    const auto& entry = listEntry(description(), key, port);
    if (const auto it = held_.find({key, port});
        it != held_.end() && value != nullptr && it->second.size == numberSize(entry.typeCode)) {
        std::memcpy(value, it->second.bytes.data(), it->second.size);
        return;
    }
    applet_.readDesign(key, port, value);
}

}  // namespace qvex::handlers
