// The applet's static rows of a port's parameter information, built once at
// start-up.
#include "info/BuildParameterInfo.h"

#include <vector>

#include "info/ParameterInfoContent.h"

namespace qvex {
namespace {

constexpr std::int32_t kVisible = 1;

ParameterInfoNode* addRow(ParameterInfoTable& table, ParameterInfoNode* parent,
                          const applet::InfoRow& row, std::int32_t port) {
    const auto add = [&](auto creator, auto... limits) {
        return (table.*creator)(parent, row.displayName, row.name, limits..., row.access,
                                row.rangeClass, kVisible, row.unit, row.id, port);
    };
    switch (row.kind) {
        case PARAMETER_INFO_CATEGORY:
            return table.addCategory(port, parent, row.displayName);
        case PARAMETER_INFO_UINT32:
            return add(&ParameterInfoTable::addUInt32, static_cast<std::uint32_t>(row.minimum),
                       static_cast<std::uint32_t>(row.maximum),
                       static_cast<std::uint32_t>(row.step));
        case PARAMETER_INFO_INT32:
            return add(&ParameterInfoTable::addInt32, static_cast<std::int32_t>(row.minimum),
                       static_cast<std::int32_t>(row.maximum), static_cast<std::int32_t>(row.step));
        case PARAMETER_INFO_UINT64:
            return add(&ParameterInfoTable::addUInt64, static_cast<std::uint64_t>(row.minimum),
                       static_cast<std::uint64_t>(row.maximum),
                       static_cast<std::uint64_t>(row.step));
        case PARAMETER_INFO_INT64:
            return add(&ParameterInfoTable::addInt64, row.minimum, row.maximum, row.step);
        case PARAMETER_INFO_DOUBLE:
            return add(&ParameterInfoTable::addDouble, row.realMinimum, row.realMaximum,
                       row.realStep);
        case PARAMETER_INFO_ENUMERATION:
            return add(&ParameterInfoTable::addEnumeration,
                       static_cast<std::int32_t>(applet::valueTable(row.entries, port).size()));
        case PARAMETER_INFO_STRING:
            return add(&ParameterInfoTable::addString, row.filter);
        case PARAMETER_INFO_UINT32_ARRAY:
            return add(&ParameterInfoTable::addUInt32Array, row.elementCount,
                       static_cast<std::uint32_t>(row.minimum),
                       static_cast<std::uint32_t>(row.maximum), std::uint32_t{1});
        case PARAMETER_INFO_DOUBLE_ARRAY:
            return add(&ParameterInfoTable::addDoubleArray, row.elementCount, row.realMinimum,
                       row.realMaximum, 0.0);
        default:
            return nullptr;
    }
}

}  // namespace

void addStaticRows(ParameterInfoTable& table, ParameterNodeIndex& index, std::int32_t port) {
    const auto rows = applet::parameterInfoRows();
    std::vector<ParameterInfoNode*> nodes(rows.size(), nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Rows name a parent that comes before them.
        ParameterInfoNode* parent = row.parent >= 0 && static_cast<std::size_t>(row.parent) < i
                                        ? nodes[static_cast<std::size_t>(row.parent)]
                                        : nullptr;
        ParameterInfoNode* node = addRow(table, parent, row, port);
        nodes[i] = node;
        if (node == nullptr || row.kind == PARAMETER_INFO_CATEGORY) {
            continue;
        }
        index[port][row.id] = node;
        if (row.kind == PARAMETER_INFO_ENUMERATION) {
            const auto entries = applet::valueTable(row.entries, port);
            for (std::size_t e = 0; e < entries.size(); ++e) {
                table.setEnumEntry(node, static_cast<std::int32_t>(e), entries[e].displayText,
                                   entries[e].value, entries[e].identifier);
            }
        }
    }
}

}  // namespace qvex
