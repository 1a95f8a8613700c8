// The range updater of the debug family.
#include <cstdint>

#include "handlers/Limits.h"
#include "handlers/debug/Debug.h"
#include "handlers/debug/DebugEntries.h"
#include "registry/RuntimeTree.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

// Sets the Maximum word of FG_DEBUGOUTPIXEL's node from the limits the design gives the selected
// module's _PixelValue parameter.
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
        // Unlike namedDesignId, an unknown name (id below 1) does not raise in this noexcept
        // function; it gives a limit of 0.
        const auto id = p.context.design.idByName(name.c_str());
        const auto* node =
            id < 1 ? nullptr
                   : registry::findDepthFirstInCreationOrder(p.context.design.tree(), id);
        if (node == nullptr) {
            return 0;
        }
        switch (node->kind) {
            case PARAMETER_INFO_UINT32:
            case PARAMETER_INFO_INT32:
                // Read as unsigned, so a 32-bit maximum of -1 becomes 4294967295 rather than a
                // negative limit.
                return static_cast<std::uint32_t>(node->value.int32Limits.maximum);
            case PARAMETER_INFO_UINT64:
            case PARAMETER_INFO_INT64:
                return node->value.int64Limits.maximum;
            // Other node kinds carry no integer limits here.
            default:
                return 0;
        }
    });
}

}  // namespace qvex::handlers
