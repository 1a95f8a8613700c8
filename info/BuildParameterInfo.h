// Building a port's parameter information from the applet's plan.
#pragma once

#include <cstdint>

#include "info/ParameterInfoTable.h"
#include "registry/ParameterNodeIndex.h"

namespace qvex {

// Lays out every record of the applet's plan for the port in one block of
// the table, its texts and the enumerations' entries pointing at the plan's
// constants, and indexes each parameter's record by its SDK id.
void addStaticRows(ParameterInfoTable& table, ParameterNodeIndex& index, std::int32_t port);

}  // namespace qvex
