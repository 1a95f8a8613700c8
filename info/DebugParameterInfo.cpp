/*
 * Adds two debugging categories to a port's parameter information. "Direct Register Access" lists
 * every named register of the hardware-applet image as a DRA_ parameter, with id register id plus
 * 1000000 and limits from its bit width. "Direct Qdx Access" copies, for each DQDXA_ id in the
 * given map, the runtime's value record with that design id, together with the runtime categories
 * above it, each category copied once per call. RuntimeTree answers these lookups from one walk of
 * the runtime's tree, and mirrorValue rebuilds a record through the table's typed creators. Every
 * record created is indexed under its SDK id.
 */
#include "info/DebugParameterInfo.h"

#include <limits>
#include <map>
#include <vector>

#include "hapsvc.h"
#include "registry/ParameterNodeIndex.h"
#include "registry/RuntimeTree.h"

namespace qvex {
namespace {

constexpr std::int32_t kVisible = 1;
// Register records have limits that do not change at run time.
constexpr std::int32_t kFixedRange = 1;

// Width 12 gives 4095. A width of 0 or less gives 0, and 64 or more gives all ones, because a
// shift by 64 bits is undefined.
std::uint64_t registerMaximum(std::int32_t width) {
    if (width <= 0) {
        return 0;
    }
    if (width >= 64) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return (std::uint64_t{1} << width) - 1;
}

// The runtime's tree, walked once breadth first: for each design id the first
// value record that carries it, and for each record reached the category it
// was reached from.
class RuntimeTree {
public:
    // Categories are recorded with the category they were reached from, null for the root. For a
    // design id carried more than once, the first record reached is kept, and a parent is recorded
    // only for that record.
    explicit RuntimeTree(const ParameterInfoNode* root) {
        registry::walkBreadthFirst(
            root,
            [this](const ParameterInfoNode& category, const ParameterInfoNode* parent) {
                parents_[&category] = parent;
            },
            [this](const ParameterInfoNode& value, const ParameterInfoNode& parent) {
                if (leaves_.emplace(value.id, &value).second) {
                    parents_.emplace(&value, &parent);
                }
            });
    }

    // Null when no value record in the runtime's tree carries the design id.
    const ParameterInfoNode* leaf(std::int32_t designId) const {
        const auto it = leaves_.find(designId);
        return it == leaves_.end() ? nullptr : it->second;
    }

    // The categories above a record, the topmost first.
    std::vector<const ParameterInfoNode*> ancestors(const ParameterInfoNode* record) const {
        std::vector<const ParameterInfoNode*> chain;
        // The walk climbs parent by parent until it reaches the root, whose parent is null, or a
        // record the walk never reached. Each parent is put in front, so for a record under B,
        // with B under root A, the result is A then B.
        for (auto it = parents_.find(record); it != parents_.end() && it->second != nullptr;
             it = parents_.find(it->second)) {
            chain.insert(chain.begin(), it->second);
        }
        return chain;
    }

private:
    // Design id to the first value record reached with it.
    std::map<std::int32_t, const ParameterInfoNode*> leaves_;
    // Record to the category it was reached from.
    std::map<const ParameterInfoNode*, const ParameterInfoNode*> parents_;
};

const char* textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Arrays and categories have no direct-access form.
bool isSingleValue(std::int32_t kind) {
    switch (kind) {
        case PARAMETER_INFO_UINT32:
        case PARAMETER_INFO_ENUMERATION:
        case PARAMETER_INFO_STRING:
        case PARAMETER_INFO_DOUBLE:
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_INT32:
        case PARAMETER_INFO_INT64:
            return true;
        default:
            return false;
    }
}

// A record of the same kind, limits, entries and flags as the runtime's.
ParameterInfoNode* mirrorValue(ParameterInfoTable& table, ParameterInfoNode* parent,
                               const ParameterInfoNode& source, const std::string& name,
                               std::int32_t id, std::int32_t port) {
    // A missing display name becomes an empty text.
    const char* display = textOrEmpty(source.displayName);
    const auto& v = source.value;
    // Calls the table creator passed in, with the runtime record's limits placed between the
    // arguments that every kind shares.
    const auto common = [&](auto add, auto... limits) {
        return (table.*add)(parent, display, name.c_str(), limits..., source.access,
                            source.rangeClass, source.visible, source.unit, id, port);
    };
    switch (source.kind) {
        case PARAMETER_INFO_UINT32:
            // The stored words are read as unsigned, so a stored -1 maximum becomes 4294967295.
            return common(&ParameterInfoTable::addUInt32,
                          static_cast<std::uint32_t>(v.int32Limits.minimum),
                          static_cast<std::uint32_t>(v.int32Limits.maximum),
                          static_cast<std::uint32_t>(v.int32Limits.step));
        case PARAMETER_INFO_INT32:
            return common(&ParameterInfoTable::addInt32, v.int32Limits.minimum,
                          v.int32Limits.maximum, v.int32Limits.step);
        case PARAMETER_INFO_UINT64:
            return common(&ParameterInfoTable::addUInt64,
                          static_cast<std::uint64_t>(v.int64Limits.minimum),
                          static_cast<std::uint64_t>(v.int64Limits.maximum),
                          static_cast<std::uint64_t>(v.int64Limits.step));
        case PARAMETER_INFO_INT64:
            return common(&ParameterInfoTable::addInt64, v.int64Limits.minimum,
                          v.int64Limits.maximum, v.int64Limits.step);
        case PARAMETER_INFO_DOUBLE:
            return common(&ParameterInfoTable::addDouble, v.doubleLimits.minimum,
                          v.doubleLimits.maximum, v.doubleLimits.step);
        case PARAMETER_INFO_STRING:
            return common(&ParameterInfoTable::addString, v.string.filter);
        case PARAMETER_INFO_ENUMERATION: {
            const auto& e = v.enumeration;
            // A negative entry count is taken as 0.
            const std::int32_t count = e.entryCount > 0 ? e.entryCount : 0;
            auto* node = common(&ParameterInfoTable::addEnumeration, count);
            // Entries are copied only when both the name and value arrays exist; otherwise the
            // copy keeps its count of slots with none of them set.
            for (std::int32_t i = 0; node != nullptr && e.entryNames != nullptr &&
                                     e.entryValues != nullptr && i < count;
                 ++i) {
                table.setEnumEntry(
                    node, i, textOrEmpty(e.entryNames[i]), e.entryValues[i],
                    e.entryDescriptions != nullptr ? e.entryDescriptions[i] : nullptr);
            }
            return node;
        }
        default:
            // Arrays and categories give no record, so the caller indexes nothing for them.
            return nullptr;
    }
}

}  // namespace

void addRegisterAccessCategory(ParameterInfoTable& table, ParameterNodeIndex& index, void* image,
                               std::int32_t port) {
    // The category is added even when the image has no parameters, and then stays empty.
    ParameterInfoNode* category = table.addCategory(port, nullptr, "Direct Register Access");
    const std::int32_t count = hapDesignParameterCount(image);
    if (category == nullptr || count < 1) {
        return;
    }
    for (std::int32_t number = 1; number <= count; ++number) {
        const char* name = hapDesignParameterName(image, number);
        if (name == nullptr) {
            continue;
        }
        const std::int32_t registerId = hapDesignParameterId(image, name);
        // The sum is formed in 64 bits so that a large register id cannot overflow. Register 5
        // becomes id 1000005, and any result above 2000000 is skipped.
        const std::int64_t id = std::int64_t{registerId} + QVEX_REGISTER_ID_BASE;
        // The registry offers no DRA_ parameter outside the register range.
        if (registerId < 0 || id > QVEX_DESIGN_ID_BASE) {
            continue;
        }
        const std::int32_t width = hapDesignParameterBits(image, registerId);
        const std::string sdkName = std::string("DRA_") + name;
        // A register R of width 12 is displayed as "R (12)".
        const std::string display = std::string(name) + " (" + std::to_string(width) + ")";
        const std::int32_t access =
            hapDesignParameterWritable(image, registerId) != 0 ? kReadWrite : kReadOnly;
        const std::uint64_t maximum = registerMaximum(width);
        // Registers of up to 32 bits get a 32-bit record; wider ones get a 64-bit one. A width of
        // 0 or less gives the range 0 to 0.
        ParameterInfoNode* node =
            width <= 32
                ? table.addUInt32(category, display.c_str(), sdkName.c_str(), 0,
                                  static_cast<std::uint32_t>(maximum), 1, access, kFixedRange,
                                  kVisible, nullptr, static_cast<std::int32_t>(id), port)
                : table.addUInt64(category, display.c_str(), sdkName.c_str(), 0, maximum, 1, access,
                                  kFixedRange, kVisible, nullptr, static_cast<std::int32_t>(id),
                                  port);
        if (node != nullptr) {
            index.add(port, node->id, node);
        }
    }
}

void addDesignAccessCategory(ParameterInfoTable& table, ParameterNodeIndex& index,
                             const std::map<std::string, std::int32_t>& designAccessIds,
                             const ParameterInfoNode* runtimeRoot, std::int32_t port) {
    // The category is added before the root is checked, so it stays empty when there is no runtime
    // tree.
    ParameterInfoNode* top = table.addCategory(port, nullptr, "Direct Qdx Access");
    if (top == nullptr || runtimeRoot == nullptr) {
        return;
    }
    const RuntimeTree tree(runtimeRoot);
    // Runtime categories already copied on this port, so that parameters of
    // one category share its copy.
    std::map<const ParameterInfoNode*, ParameterInfoNode*> copies;
    for (const auto& [key, id] : designAccessIds) {
        // The map's ids carry the design base, which the runtime's tree does not; 2000042 looks up
        // design id 42.
        const ParameterInfoNode* leaf = tree.leaf(id - QVEX_DESIGN_ID_BASE);
        if (leaf == nullptr || !isSingleValue(leaf->kind)) {
            continue;
        }
        ParameterInfoNode* parent = top;
        for (const ParameterInfoNode* ancestor : tree.ancestors(leaf)) {
            auto copy = copies.find(ancestor);
            // The first parameter under a runtime category creates its copy beneath the current
            // parent, and later parameters reuse it. A failed copy is stored as null, and every
            // value below it is then skipped.
            if (copy == copies.end()) {
                copy = copies
                           .emplace(ancestor, table.addCategory(port, parent,
                                                                textOrEmpty(ancestor->displayName),
                                                                ancestor->name))
                           .first;
            }
            parent = copy->second;
        }
        // The map's key is "DQDXA_" and the name the runtime knows; it stands
        // in where the runtime's record carries none.
        const std::string name = leaf->name != nullptr ? std::string("DQDXA_") + leaf->name : key;
        ParameterInfoNode* node =
            parent != nullptr ? mirrorValue(table, parent, *leaf, name, id, port) : nullptr;
        if (node != nullptr) {
            // Indexed under the map's id, which already includes the design base.
            index.add(port, id, node);
        }
    }
}

}  // namespace qvex
