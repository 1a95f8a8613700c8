// The way to a parameter's record, by port and SDK id, for the setters and
// range updaters that change limits and access in place.
// The planned records of a port are found through the plan's id order, a
// sorted array; only the debug categories' records, built at start-up from
// the image and the runtime, are kept in a map. Categories are not in it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "qvex/fg_records.h"

namespace qvex {

// The access word of a parameter-information record: read-only, or read and
// write.
enum Access : std::int32_t { kReadOnly = 1, kReadWrite = 7 };

// A parameter's SDK id and the number of its record in the plan.
struct RecordId {
    std::int32_t id;
    std::int32_t record;
};

class ParameterNodes {
public:
    // The record of an SDK id on a port, or null.
    virtual ParameterInfoNode* find(std::int32_t port, std::int32_t id) const = 0;

protected:
    ~ParameterNodes() = default;
};

// The applet object's records: those its parameter information planned, and
// those start-up built apart.
class ParameterNodeIndex final : public ParameterNodes {
public:
    // The records of the port's plan, and the plan's records sorted by id.
    void setPlanned(std::int32_t port, ParameterInfoNode* records, std::span<const RecordId> byId) {
        if (auto* p = at(port)) {
            p->records = records;
            p->byId = byId;
        }
    }

    // A record built apart from the plan; it takes the place of any other
    // record of the id.
    void add(std::int32_t port, std::int32_t id, ParameterInfoNode* node) {
        if (auto* p = at(port)) {
            p->added[id] = node;
        }
    }

    ParameterInfoNode* find(std::int32_t port, std::int32_t id) const override {
        const auto* p = at(port);
        if (p == nullptr) {
            return nullptr;
        }
        if (!p->added.empty()) {
            if (const auto it = p->added.find(id); it != p->added.end()) {
                return it->second;
            }
        }
        const auto it =
            std::lower_bound(p->byId.begin(), p->byId.end(), id,
                             [](const RecordId& r, std::int32_t v) { return r.id < v; });
        return it != p->byId.end() && it->id == id ? p->records + it->record : nullptr;
    }

private:
    struct Port {
        ParameterInfoNode* records = nullptr;
        std::span<const RecordId> byId;
        std::map<std::int32_t, ParameterInfoNode*> added;
    };
    // An applet has one or two ports.
    static constexpr std::int32_t kPorts = 2;

    Port* at(std::int32_t port) { return port >= 0 && port < kPorts ? &ports_[port] : nullptr; }
    const Port* at(std::int32_t port) const {
        return port >= 0 && port < kPorts ? &ports_[port] : nullptr;
    }

    std::array<Port, kPorts> ports_;
};

}  // namespace qvex
