// The static parameter information of an applet library: the plan by which
// each port's records are laid out in one allocation, and the enumeration
// symbols they offer. Generated per applet (parameter_info.cpp in the build
// folder) from applets/shared/parameter_info.toml, the value tables and the
// applet's own limits. The records point at the texts and entry arrays here,
// which live as long as the library (it is never unloaded).
#pragma once

#include <cstdint>
#include <span>

#include "handlers/ValueTable.h"
#include "qvex/fg_records.h"
#include "registry/ParameterNodeIndex.h"

namespace qvex::applet {

// The entries of an enumeration on one port, in the rows of its value table:
// the parallel arrays its record points at.
struct EnumerationEntries {
    std::int32_t count = 0;
    const char* const* names = nullptr;  // display texts
    const std::int32_t* values = nullptr;
    const char* const* identifiers = nullptr;  // the entries' descriptions
};

// One record of the tree, in creation order; every port is built from the
// same rows, its enumerations from the value tables of that port.
struct InfoRow {
    std::int32_t kind = PARAMETER_INFO_CATEGORY;  // ParameterInfoKind
    std::int32_t parent = -1;      // row index of the parent category; -1 for a root category
    const char* displayName = "";  // Latin-1, as every text here
    const char* name = nullptr;    // SDK name; null on categories
    std::int32_t id = 0;           // SDK id
    std::int32_t access = 0;
    std::int32_t rangeClass = 0;
    const char* unit = nullptr;  // "" where the parameter has none; null on categories
    std::int64_t minimum = 0;    // integer kinds; element limits of integer arrays
    std::int64_t maximum = 0;
    std::int64_t step = 0;
    double realMinimum = 0.0;  // doubles; element limits of double arrays
    double realMaximum = 0.0;
    double realStep = 0.0;
    std::int32_t elementCount = 0;    // arrays
    EnumerationEntries entries[2]{};  // enumerations: port 0's, port 1's
    const char* filter = nullptr;     // strings: file-name pattern, or null
    // Where the record stands: categories' depth (0 for a root), the place in
    // the parent's children (0 for a root), and categories' children, whose
    // pointers fill childCount slots from firstChild of the port's slots.
    std::int32_t depth = 0;
    std::int32_t indexInParent = 0;
    std::int32_t childCount = 0;
    std::int32_t firstChild = 0;
};

// Each port's records in one allocation: one record per row, in row order,
// then `childSlots` child pointers.
struct InfoPlan {
    std::span<const InfoRow> rows;
    std::int32_t childSlots;
    std::span<const RecordId> byId;  // every parameter row by its SDK id, sorted by id
};

// An entry identifier of the applet's enumerations with its value.
struct EnumerationSymbol {
    const char* name;  // "FG_ON", "ATM_SYNCHRONIZED", ...
    std::int32_t value;
};

// Defined by the applet's generated parameter_info.cpp.
const InfoPlan& parameterInfoPlan();
// Every identifier that an enumeration of the applet's static information
// lists on any of its ports, once, sorted by byte order of the name: the
// symbols that Info query 4352 answers.
std::span<const EnumerationSymbol> enumerationSymbols();

}  // namespace qvex::applet
