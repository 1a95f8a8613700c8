#include "handlers/Rehearsal.h"

#include <cstring>

#include "registry/Status.h"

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

}  // namespace

// context_ is built last and binds to state_, design_, nodes_ and services_, which the class
// declares, and so initialises, before it. state_ starts as a copy of the context's state.
Rehearsal::Rehearsal(Context& context)
    : state_(context.state),
      design_(context.description, context.design),
      nodes_(context.nodes),
      services_(context.services),
      context_{context.description, context.registry, state_, design_, nodes_, services_} {}

void Rehearsal::HeldDesign::write(applet::DesignKey key, std::uint32_t port, const void* value,
                                  std::int32_t typeCode) {
    const auto& entry = designListEntry(description_, key, port);
    if (value == nullptr) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    // kListTypeCode means the entry's own type is used. Tables and texts have size 0 and are
    // dropped.
    const auto size = numberSize(typeCode == kListTypeCode ? entry.typeCode
                                                           : static_cast<std::uint32_t>(typeCode));
    if (size == 0) {
        return;
    }
    HeldValue& held = held_[{key, port}];
    std::memcpy(held.bytes.data(), value, size);
    held.size = size;
}

void Rehearsal::HeldDesign::read(applet::DesignKey key, std::uint32_t port, void* value) {
    const auto& entry = designListEntry(description_, key, port);
    // A held value answers only when its size matches the entry's number type; otherwise the
    // wrapped design is read.
    if (const auto it = held_.find({key, port});
        it != held_.end() && value != nullptr && it->second.size == numberSize(entry.typeCode)) {
        std::memcpy(value, it->second.bytes.data(), it->second.size);
        return;
    }
    design_.read(key, port, value);
}

ParameterInfoNode* Rehearsal::NodeCopies::find(std::int32_t port, std::int32_t id) const {
    const auto key = std::make_pair(port, id);
    if (auto it = copies_.find(key); it != copies_.end()) {
        return &it->second;
    }
    const ParameterInfoNode* node = nodes_.find(port, id);
    if (node == nullptr) {
        return nullptr;
    }
    // std::map never moves its nodes, so the returned pointer stays valid while the rehearsal
    // lives.
    return &copies_.emplace(key, *node).first->second;
}

}  // namespace qvex::handlers
