// The static parameter information of an applet library: the rows that build
// each port's tree and the enumeration symbols they offer. Generated per
// applet (parameter_info.cpp in the build folder) from
// applets/shared/parameter_info.toml, the value tables and the applet's own
// limits.
#pragma once

#include <cstdint>
#include <span>

#include "handlers/ValueTable.h"
#include "qvex/fg_records.h"

namespace qvex::applet {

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
    std::int32_t elementCount = 0;  // arrays
    ValueTableId entries{};         // enumerations
    const char* filter = nullptr;   // strings: file-name pattern, or null
};

// An entry identifier of the applet's enumerations with its value.
struct EnumerationSymbol {
    const char* name;  // "FG_ON", "ATM_SYNCHRONIZED", ...
    std::int32_t value;
};

// Defined by the applet's generated parameter_info.cpp.
std::span<const InfoRow> parameterInfoRows();
// Every identifier that an enumeration of the applet's static information
// lists on any of its ports, once, sorted by byte order of the name: the
// symbols that Info query 4352 answers.
std::span<const EnumerationSymbol> enumerationSymbols();

}  // namespace qvex::applet
