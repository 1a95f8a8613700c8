// The applet's planned records of a port's parameter information, laid out
// once at start-up: the same records, field for field, as the table's
// creators make one by one, without a copy of any constant.
#include "info/BuildParameterInfo.h"

#include "info/ParameterInfoContent.h"

namespace qvex {
namespace {

// Every value record is marked visible; category records keep the visibility the block gave them.
constexpr std::int32_t kVisible = 1;

// The records' texts and entry arrays are the plan's constants; nothing
// writes through them.
char* text(const char* constant) {
    return const_cast<char*>(constant);
}
char** texts(const char* const* constants) {
    return const_cast<char**>(constants);
}
std::int32_t* values(const std::int32_t* constants) {
    return const_cast<std::int32_t*>(constants);
}

// Fills the kind's member of the value block from the plan row. Kinds not listed here, categories
// among them, keep the value block as it was laid out.
void fillValue(ParameterInfoValue& v, const applet::InfoRow& row, std::int32_t port) {
    switch (row.kind) {
        case PARAMETER_INFO_UINT32:
        case PARAMETER_INFO_INT32:
            // The unsigned and signed 32-bit kinds share one layout, so the row's limits are
            // narrowed to 32-bit words. A kind 1 maximum of 4294967295 is stored as the word -1,
            // which kind 1 readers take as unsigned.
            v.int32Limits = {static_cast<std::int32_t>(row.minimum),
                             static_cast<std::int32_t>(row.maximum),
                             static_cast<std::int32_t>(row.step)};
            break;
        case PARAMETER_INFO_UINT64:
        case PARAMETER_INFO_INT64:
            v.int64Limits = {row.minimum, row.maximum, row.step};
            break;
        case PARAMETER_INFO_DOUBLE:
            v.doubleLimits = {row.realMinimum, row.realMaximum, row.realStep};
            break;
        case PARAMETER_INFO_ENUMERATION: {
            // The port indexes the row's entry sets, so each enumeration row needs a set for every
            // port this is called with. The plan's identifiers serve as the entry descriptions.
            const auto& entries = row.entries[port];
            auto& e = v.enumeration;
            e.entryCount = entries.count;
            e.entryNames = texts(entries.names);
            e.entryValues = values(entries.values);
            e.entryDescriptions = texts(entries.identifiers);
            break;
        }
        case PARAMETER_INFO_STRING:
            v.string.filter = text(row.filter);
            break;
        case PARAMETER_INFO_UINT32_ARRAY: {
            auto& a = v.int32ArrayLimits;
            a.elementMinimum = static_cast<std::int32_t>(row.minimum);
            a.elementMaximum = static_cast<std::int32_t>(row.maximum);
            a.elementCount = row.elementCount;
            // The layout repeats the element minimum in a last word; the word between is left as
            // laid out.
            a.elementMinimumAgain = a.elementMinimum;
            break;
        }
        case PARAMETER_INFO_DOUBLE_ARRAY: {
            auto& a = v.doubleArrayLimits;
            a.elementMinimum = row.realMinimum;
            a.elementMaximum = row.realMaximum;
            a.elementCount = row.elementCount;
            a.elementMinimumAgain = row.realMinimum;
            break;
        }
        default:
            break;
    }
}

}  // namespace

// All records of the port sit in one block from the table, followed by the child-slot array that
// every category's children pointer points into.
void addStaticRows(ParameterInfoTable& table, ParameterNodeIndex& index, std::int32_t port) {
    const auto& plan = applet::parameterInfoPlan();
    const auto rows = plan.rows;
    const auto block =
        table.addPlannedBlock(port, rows.size(), static_cast<std::size_t>(plan.childSlots));
    // When the table cannot give a block, the port gets no planned records and nothing is indexed
    // for it.
    if (block.records == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ParameterInfoNode& node = block.records[i];
        node.kind = row.kind;
        node.indexInParent = row.indexInParent;
        node.displayName = text(row.displayName);
        node.port = port;
        // Rows name a parent that comes before them.
        const applet::InfoRow* parent = row.parent >= 0 && static_cast<std::size_t>(row.parent) < i
                                            ? &rows[static_cast<std::size_t>(row.parent)]
                                            : nullptr;
        if (parent != nullptr) {
            // A child's slot is its parent's first slot plus its place in the parent. With
            // firstChild 10 and indexInParent 2 it lands in slot 12, which the parent sees as
            // children[2].
            block.childSlots[parent->firstChild + row.indexInParent] = &node;
        }
        if (row.kind == PARAMETER_INFO_CATEGORY) {
            auto& c = node.value.category;
            c.childCount = row.childCount;
            c.children = row.childCount > 0 ? block.childSlots + row.firstChild : nullptr;
            // All child slots count as filled, as they would after the creators had added each
            // child.
            c.nextChildIndex = row.childCount;
            if (parent == nullptr) {
                // Root categories are chained in the table; their depth and parentName keep the
                // block's values.
                table.linkPlannedRoot(port, &node);
            } else {
                node.depth = row.depth;
                node.parentName = text(parent->displayName);
            }
            continue;
        }
        // A value row without a name gets an empty text, because only categories carry a null
        // name.
        node.name = text(row.name == nullptr ? "" : row.name);
        node.unit = text(row.unit);
        node.access = row.access;
        node.rangeClass = row.rangeClass;
        node.visible = kVisible;
        node.id = row.id;
        fillValue(node.value, row, port);
    }
    // The plan's id map resolves each SDK id to a record of this port's block.
    index.setPlanned(port, block.records, plan.byId);
}

}  // namespace qvex
