// The debug family's start step: the debug modules a camera process lists
// of itself, kept in the port's state where the debug setters find them.
// Only complete entries are kept, so a failure part-way never leaves a
// module that the setters could select.
#include <cstdint>
#include <string>
#include <string_view>

#include "handlers/debug/Debug.h"
#include "handlers/debug/DebugEntries.h"
#include "handlers/debug/NamedDesign.h"
#include "registry/Status.h"

namespace qvex::handlers {

namespace {

// Longest name and path of a debug module that the table keeps.
constexpr std::size_t kEntryTextCharacters = 127;

std::string bounded(std::string_view text) {
    return std::string(text.substr(0, kEntryTextCharacters));
}

}  // namespace

void readDebugEntries(const Port& p) {
    ProcessTexts texts(p);
    const std::int32_t count = describedDigit(texts.read("Debug_Entries"), 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        DebugEntry entry;
        entry.name = bounded(texts.read("Debug_Name", index));
        const auto type = texts.read("Debug_Type", index);
        if (type == "Inject") {
            entry.kind = kInjectModule;
        } else if (type == "InjectMonitor") {
            entry.kind = kInjectMonitorModule;
        } else {
            raise(FG_ERROR_RUNTIME_UNAVAILABLE);
        }
        entry.path = bounded(texts.read("Debug_Path", index));
        p.state.debugEntries.push_back(std::move(entry));
    }
}

}  // namespace qvex::handlers
