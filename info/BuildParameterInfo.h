// Building a port's parameter information from the applet's static rows.
#pragma once

#include <cstdint>

#include "info/ParameterInfoTable.h"

namespace qvex {

// Creates every record of the applet's rows for the port, with the
// enumerations' entries from the port's value tables, and indexes each
// parameter's record by its SDK id.
void addStaticRows(ParameterInfoTable& table, ParameterNodeIndex& index, std::int32_t port);

}  // namespace qvex
