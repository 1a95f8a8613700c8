// The range updater of the debug family and the design-tree search it uses.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "handlers/Limits.h"
#include "handlers/debug/Debug.h"
#include "handlers/debug/DebugEntries.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

// Depth first, children before the further nodes, without recursion: a deep
// tree does not exhaust the stack, and the visited set ends a tree whose
// links run in a circle.
const ParameterInfoNode* findDesignTreeNodeById(const ParameterInfoNode* root, std::int32_t id) {
    std::vector<const ParameterInfoNode*> pending{root};
    std::unordered_set<const ParameterInfoNode*> visited;
    while (!pending.empty()) {
        const ParameterInfoNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !visited.insert(node).second) {
            continue;
        }
        if (node->kind != PARAMETER_INFO_CATEGORY) {
            if (node->id == id) {
                return node;
            }
            pending.push_back(node->next);
            continue;
        }
        pending.push_back(node->next);
        const auto& category = node->value.category;
        if (category.children != nullptr) {
            for (std::int32_t i = category.childCount; i-- > 0;) {
                pending.push_back(category.children[i]);
            }
        }
    }
    return nullptr;
}

void updateDebugOutPixelMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_DEBUGOUTPIXEL), Word::Maximum, [&]() -> Limit {
        const DebugEntry* entry = selectedDebugEntry(p);
        if (entry == nullptr) {
            return std::nullopt;  // no source of the table is selected
        }
        if (entry->kind != kInjectMonitorModule) {
            return 0;  // only a monitoring source reports pixels
        }
        const auto name = moduleParameter(p, *entry, "_PixelValue");
        const auto id = p.context.design.idByName(name.c_str());
        const auto* node = id < 1 ? nullptr : findDesignTreeNodeById(p.context.design.tree(), id);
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
