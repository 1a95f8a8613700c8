// The debug sources of a port: FG_DEBUGSOURCE selects one of the modules that
// start-up found in the port's camera process, and the other debug parameters
// drive the selected module through its own design parameters. Every one of
// them needs a selected module; a design without modules refuses them all
// with -2031 and touches nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/debug/Debug.h"
#include "handlers/debug/DebugEntries.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::ValueTableId;

namespace {

constexpr std::uint64_t kWritePixelMax = 0x01FFFFFFFFFFFFFFull;

const DebugEntry& requireEntry(const Port& p) {
    const DebugEntry* entry = selectedDebugEntry(p);
    if (entry == nullptr) {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    return *entry;
}

std::int32_t readModule(const Port& p, const DebugEntry& entry, const char* suffix) {
    std::int32_t value = 0;
    readNamed(p, moduleParameter(p, entry, suffix), &value, FG_PARAM_TYPE_UINT32_T, p.index);
    return value;
}

void writeModule(const Port& p, const char* suffix, const void* value, std::int32_t typeCode) {
    writeNamed(p, moduleParameter(p, requireEntry(p), suffix), value, typeCode);
}

void writeModuleInt(const Port& p, const char* suffix, std::int32_t value) {
    writeModule(p, suffix, &value, FG_PARAM_TYPE_UINT32_T);
}

// Bit 0 of the operation mode injects, bit 1 monitors.
std::int32_t injecting(const Port& p) {
    return readModule(p, requireEntry(p), "_OperationMode") & 1;
}

// A value only a monitoring module reports; 0 for the others, which are not
// asked.
std::int32_t monitored(const Port& p, const char* suffix) {
    const DebugEntry& entry = requireEntry(p);
    return entry.kind == kInjectMonitorModule ? readModule(p, entry, suffix) : 0;
}

std::int32_t monitoring(const Port& p) {
    return (monitored(p, "_OperationMode") >> 1) & 1;
}

// A value check, then the selected module.
Status withEntry(const Port& p, Status valueCheck) {
    if (valueCheck != 0) {
        return valueCheck;
    }
    return selectedDebugEntry(p) == nullptr ? FG_ERROR_RUNTIME_UNAVAILABLE : 0;
}

// ---- setters ------------------------------------------------------------------

// The index must name a module both of the table start-up read and of the
// design's count, which is read again.
Status checkDebugSource(const Port& p, std::int32_t index) {
    DesignText text;
    const auto count = text.readNamed(p, processPrefix(p.index) + "Debug_Entries");
    if (count.empty() || count[0] < '0' || count[0] > '9') {
        raise(FG_ERROR_RUNTIME_UNAVAILABLE);
    }
    const auto designed = static_cast<std::size_t>(count[0] - '0');
    const auto known = std::min(designed, p.state.debugEntries.size());
    return index >= 0 && static_cast<std::size_t>(index) < known ? 0 : FG_ERROR_VALUE_NOT_ALLOWED;
}

Status setDebugSource(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.debugSource, value, throwOnError, [&] { return checkDebugSource(p, value); },
        [&] {
            const auto kind = requireEntry(p).kind;
            if (kind != kInjectModule && kind != kInjectMonitorModule) {
                raise(FG_ERROR_RUNTIME_UNAVAILABLE);
            }
            if (auto* node = p.node(sdk::FG_DEBUGOUTENABLE)) {
                node->access = kind == kInjectMonitorModule ? kReadWrite : kReadOnly;
            }
        },
        [&] { updateDebugOutPixelMax(p); });
}

Status setDebugInEnable(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.debugInEnable, value, throwOnError,
        [&] { return withEntry(p, checkPortTable(p, ValueTableId::OnOff, value)); },
        [&] { writeModuleInt(p, "_OperationMode", value + 2 * monitoring(p)); });
}

Status setDebugOutEnable(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.debugOutEnable, value, throwOnError,
        [&] { return withEntry(p, checkPortTable(p, ValueTableId::OnOff, value)); },
        [&] {
            // An injecting module has no output to switch: the value is only kept.
            if (requireEntry(p).kind == kInjectMonitorModule) {
                writeModuleInt(p, "_OperationMode", 2 * value + injecting(p));
            }
        });
}

Status setDebugInsert(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.debugInsert, value, throwOnError,
        [&] { return withEntry(p, checkPortTable(p, ValueTableId::ApplyCommand, value)); },
        [&] {
            injecting(p);  // the module must answer before it is told to insert
            writeModuleInt(p, "_Insert", 1);
        });
}

Status setDebugWritePixel(Port& p, std::uint64_t value, bool throwOnError) {
    return runSetter(
        p.record.debugWritePixel, value, throwOnError,
        [&] { return withEntry(p, checkRange(value, std::uint64_t{0}, kWritePixelMax)); },
        [&] { writeModule(p, "_Inject_WritePixel", &value, FG_PARAM_TYPE_UINT64_T); });
}

Status setDebugWriteFlag(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.debugWriteFlag, value, throwOnError,
        [&] { return withEntry(p, checkPortTable(p, ValueTableId::WriteFlag, value)); },
        [&] { writeModuleInt(p, "_Inject_WriteFlag", value); });
}

// The file name is a key of the configuration file, one line each: a line
// break would break the file.
Status checkDebugFile(const char* value) {
    return value == nullptr || std::strpbrk(value, "\r\n") != nullptr ? FG_ERROR_VALUE_NOT_ALLOWED
                                                                      : 0;
}

Status setDebugFile(Port& p, const char* value, bool throwOnError) {
    std::string text = value == nullptr ? std::string() : std::string(value);
    return runSetter(
        p.record.debugFile, std::move(text), throwOnError,
        [&] { return withEntry(p, checkDebugFile(value)); },
        [&] { writeModule(p, "_DebugFile", value, FG_PARAM_TYPE_CHAR_PTR); });
}

// ---- getters ------------------------------------------------------------------

void getDebugSourceName(Port& p, char* out, std::size_t room) {
    requireOutput(out);
    copyText(requireEntry(p).name, out, room);
}

// The design's text, not the cached one.
void getDebugFile(Port& p, char* out, std::size_t room) {
    requireOutput(out);
    DesignText text;
    copyText(text.readNamed(p, moduleParameter(p, requireEntry(p), "_DebugFile")), out, room);
}

void getDebugInEnable(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = injecting(p);
}

void getDebugOutEnable(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = monitoring(p);
}

constexpr char kXPosition[] = "_XPosition";
constexpr char kYPosition[] = "_YPosition";
constexpr char kPixelValue[] = "_PixelValue";

template <const char* Suffix>
void getMonitored(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = monitored(p, Suffix);
}

void getDebugReady(Port& p, std::int32_t* out) {
    requireOutput(out);
    *out = readModule(p, requireEntry(p), "_Inject_ReadyForInjection");
}

}  // namespace

constinit const HandlerBinding DebugSource{setDebugSource, getCached<&PortRecord::debugSource>};
constinit const HandlerBinding DebugInEnable{setDebugInEnable, getDebugInEnable};
constinit const HandlerBinding DebugOutEnable{setDebugOutEnable, getDebugOutEnable};
constinit const HandlerBinding DebugInsert{setDebugInsert, getCached<&PortRecord::debugInsert>};
constinit const HandlerBinding DebugWritePixel{setDebugWritePixel,
                                               getCached<&PortRecord::debugWritePixel>};
constinit const HandlerBinding DebugWriteFlag{setDebugWriteFlag,
                                              getCached<&PortRecord::debugWriteFlag>};
constinit const HandlerBinding DebugFile{setDebugFile, getDebugFile};
constinit const HandlerBinding DebugSourceName{{}, getDebugSourceName};
constinit const HandlerBinding DebugOutXPos{{}, getMonitored<kXPosition>};
constinit const HandlerBinding DebugOutYPos{{}, getMonitored<kYPosition>};
constinit const HandlerBinding DebugOutPixel{{}, getMonitored<kPixelValue>};
constinit const HandlerBinding DebugReady{{}, getDebugReady};

}  // namespace qvex::handlers
