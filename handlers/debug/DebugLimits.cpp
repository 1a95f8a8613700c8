// The range updater of the debug family and the design-tree search it uses.
#include <cstdint>
#include <set>
#include <string>

#include "handlers/Limits.h"
#include "handlers/debug/Debug.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

constexpr std::int32_t kInjectMonitor = 1;

const ParameterInfoNode* searchTree(const ParameterInfoNode* node, std::int32_t id,
                                    std::set<const ParameterInfoNode*>& seen) {
    // The seen set ends a tree whose links run in a circle.
    for (; node != nullptr && seen.insert(node).second; node = node->next) {
        if (node->kind != PARAMETER_INFO_CATEGORY) {
            if (node->id == id) {
                return node;
            }
            continue;
        }
        const auto& category = node->value.category;
        for (std::int32_t i = 0; category.children != nullptr && i < category.childCount; ++i) {
            const ParameterInfoNode* child = category.children[i];
            if (child != nullptr && child->kind != PARAMETER_INFO_CATEGORY && child->id == id) {
                return child;
            }
            if (const auto* found = searchTree(child, id, seen)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

const ParameterInfoNode* findDesignTreeNodeById(const ParameterInfoNode* root, std::int32_t id) {
    std::set<const ParameterInfoNode*> seen;
    return searchTree(root, id, seen);
}

void updateDebugOutPixelMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_DEBUGOUTPIXEL), Word::Maximum, [&]() -> Limit {
        const auto& entries = p.state.debugEntries;
        const auto source = static_cast<std::uint32_t>(p.values.debugSource);
        if (source >= entries.size()) {
            return std::nullopt;  // no source of the table is selected
        }
        const auto& entry = entries[source];
        if (entry.kind != kInjectMonitor) {
            return 0;  // only a monitoring source reports pixels
        }
        const auto name =
            "Device1_Process" + std::to_string(p.index) + "_" + entry.path + "_PixelValue";
        const auto id = p.applet.designIdByName(name.c_str());
        const auto* node = id < 1 ? nullptr : findDesignTreeNodeById(p.applet.runtimeParameterInfo(), id);
        if (node == nullptr) {
            return 0;
        }
        switch (node->kind) {
            case PARAMETER_INFO_UINT32:
            case PARAMETER_INFO_INT32:
                return static_cast<std::uint32_t>(node->value.int32Limits.maximum);
            case PARAMETER_INFO_UINT64:
            case PARAMETER_INFO_INT64:
                return node->value.int64Limits.maximum;
            default:
                return 0;
        }
    });
}

}  // namespace qvex::handlers
