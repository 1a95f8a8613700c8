// Rows of the value tables against which setters check enumerated values and
// from which the parameter information lists its enumerations, in row order.
#pragma once

#include <cstdint>
#include <span>

#include "handlers/ValueTableId.h"  // generated: enum class ValueTableId, one per table

namespace qvex {

struct ValueTableRow {
    const char* displayText;  // "Top-Left"
    std::int32_t value;
    const char* identifier;  // "FG_VANTAGEPOINT_TOP_LEFT", "VCC", "ATM_GENERATOR", ...
};

// The first row that holds the value, or null.
inline const ValueTableRow* findRow(std::span<const ValueTableRow> table, std::int32_t value) {
    for (const auto& row : table) {
        if (row.value == value) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace qvex

namespace qvex::applet {

// The applet's rows of a value table on a port, in row order; empty where the
// applet has no such table or no such port. Defined by the applet's generated
// parameter_info.cpp from applets/shared/value_tables.toml.
std::span<const ValueTableRow> valueTable(ValueTableId table, std::int32_t port);

}  // namespace qvex::applet
