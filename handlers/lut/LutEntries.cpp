// Single entries (IndexedIntValue) and runs of entries (FieldAccessRecord,
// type code 4096) of a port's lookup tables, in both directions. A set
// changes the table under either type, writes just what the caller changed
// to the design, and puts the old entries back when the design refuses it.
// Every bound is tested without a sum, so no index or count can wrap.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/lut/Lut.h"

namespace qvex::handlers {

namespace {

using namespace lut;

// A run of `count` entries from `start` lies inside a table of `size`
// entries; an empty run still needs a start inside the table.
bool runFits(std::size_t size, std::uint32_t start, std::uint32_t count) {
    return start < size && count <= size && start <= size - count;
}

bool isIntegerElement(std::int32_t elementType) {
    return elementType == 1 || elementType == 2;
}

// The caller's record, which may lie unaligned.
template <typename Record>
Record recordAt(const void* record) {
    Record r;
    std::memcpy(&r, record, sizeof r);
    return r;
}

// Writes what the caller changed; a refused write restores the old entries
// and is thrown on or returned.
template <typename Write, typename Restore>
Status writeOrRestore(bool throwOnError, Write&& write, Restore&& restore) {
    try {
        write();
    } catch (const StatusCode& s) {
        restore();
        if (throwOnError) {
            throw;
        }
        return s.code;
    }
    return 0;
}

template <const Channel& C>
Status setEntry(Port& p, const void* record, bool throwOnError) {
    if (record == nullptr) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    const auto v = recordAt<IndexedIntValue>(record);
    auto& table = p.record.*C.table;
    const auto value = static_cast<std::uint32_t>(v.value);
    if (v.index >= table.size() || value > lutValueMax(p)) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    std::uint32_t& entry = table.writable()[v.index];
    const auto old = entry;
    entry = value;
    return writeOrRestore(
        throwOnError, [&] { p.write(C.key, &v, FG_PARAM_TYPE_STRUCT_FIELDPARAMINT); },
        [&] { entry = old; });
}

template <const Channel& C>
void getEntry(Port& p, void* record) {
    requireOutput(record);
    auto v = recordAt<IndexedIntValue>(record);
    const auto& table = p.record.*C.table;
    if (v.index >= table.size()) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    v.value = static_cast<std::int32_t>(table[v.index]);
    std::memcpy(record, &v, sizeof v);
}

template <const Channel& C>
Status setRun(Port& p, const void* record, bool throwOnError) {
    if (record == nullptr) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    const auto r = recordAt<FieldAccessRecord>(record);
    auto& table = p.record.*C.table;
    if (!runFits(table.size(), r.startIndex, r.count)) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    if (!isIntegerElement(r.elementType)) {
        return FG_ERROR_INVALID_ARGUMENT;
    }
    if (r.data == nullptr && r.count > 0) {
        return FG_ERROR_VALUE_NOT_ALLOWED;
    }
    // Every value is checked before any entry changes.
    std::vector<std::uint32_t> values(r.count);
    if (r.count > 0) {
        std::memcpy(values.data(), r.data, values.size() * sizeof(std::uint32_t));
    }
    const auto maximum = lutValueMax(p);
    for (const auto value : values) {
        if (value > maximum) {
            return FG_ERROR_VALUE_NOT_ALLOWED;
        }
    }
    std::uint32_t* const first = table.writable() + r.startIndex;
    std::vector<std::uint32_t> old(first, first + r.count);
    std::copy(values.begin(), values.end(), first);
    // The design receives this run only, from the table (never a null
    // pointer, also for an empty run).
    const FieldAccessRecord run{r.elementType, r.startIndex, r.count, first};
    return writeOrRestore(
        throwOnError, [&] { p.write(C.key, &run, FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS); },
        [&] { std::copy(old.begin(), old.end(), first); });
}

template <const Channel& C>
void getRun(Port& p, void* record) {
    requireOutput(record);
    const auto r = recordAt<FieldAccessRecord>(record);
    const auto& table = p.record.*C.table;
    if (!runFits(table.size(), r.startIndex, r.count) || !isIntegerElement(r.elementType) ||
        (r.data == nullptr && r.count > 0)) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    if (r.count > 0) {
        std::memcpy(r.data, table.data() + r.startIndex, std::size_t{r.count} * sizeof(table[0]));
    }
}

template <const Channel& C>
constexpr HandlerBinding tableBinding() {
    return HandlerBinding{setEntry<C>, getEntry<C>, setRun<C>, getRun<C>};
}

}  // namespace

constinit const HandlerBinding LutValueRed = tableBinding<kRed>();
constinit const HandlerBinding LutValueGreen = tableBinding<kGreen>();
constinit const HandlerBinding LutValueBlue = tableBinding<kBlue>();
constinit const HandlerBinding LutValue = tableBinding<kGray>();

}  // namespace qvex::handlers
