// Inside the debug family: the debug modules of a port as start-up read them,
// and the one FG_DEBUGSOURCE selects.
#pragma once

#include <cstdint>
#include <string>

#include "handlers/Port.h"
#include "handlers/debug/NamedDesign.h"

namespace qvex::handlers {

// Kinds of a debug module.
inline constexpr std::int32_t kInjectModule = 0;
inline constexpr std::int32_t kInjectMonitorModule = 1;

// The entry the cached FG_DEBUGSOURCE names, or null when it names none (a
// design without debug modules keeps the start index 0 with an empty table).
inline const DebugEntry* selectedDebugEntry(const Port& p) {
    const auto& entries = p.state.debugEntries;
    const auto index = p.record.debugSource;
    return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? &entries[index]
                                                                          : nullptr;
}

// The name of one of a module's design parameters: the port's process, the
// module's path and the suffix ("_OperationMode", ...).
inline std::string moduleParameter(const Port& p, const DebugEntry& entry, const char* suffix) {
    return processPrefix(p.index) + entry.path + suffix;
}

}  // namespace qvex::handlers
