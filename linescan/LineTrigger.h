// The line applets' trigger family: the trigger block of each camera port
// (line trigger and ExSync, shaft encoder, image trigger and flash) and the
// board's signal routing (outputs, analyzers, custom events). No other
// family calls into it; the geometry family reads the image trigger mode and
// the async height from the record. What the family's files share is here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "handlers/Binding.h"
#include "handlers/Contract.h"
#include "handlers/Port.h"
#include "handlers/ValueTable.h"
#include "registry/DesignKey.h"

namespace qvex::handlers::linescan {

// Access words of a parameter-information record.
inline constexpr std::int32_t kReadOnly = 1;
inline constexpr std::int32_t kWritable = 7;

// Debouncing times of the trigger inputs, µs: 1 to 3750 ticks of 8 ns.
inline constexpr double kMinDebouncing = 0.008;
inline constexpr double kMaxDebouncing = 30.0;

// -6000 unless the port's value table holds the value.
inline Status checkPortTable(const Port& p, applet::ValueTableId table, std::int32_t value) {
    return checkTableValue(applet::valueTable(table, static_cast<std::int32_t>(p.index)), value);
}

// The row of a mode table that maps the value, or null.
template <typename Row, std::size_t N>
constexpr const Row* modeRow(const Row (&rows)[N], std::int32_t mode) {
    for (const auto& row : rows) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

// Gives the port's records of the ids the access word; an id without a
// record is passed over.
inline void setAccess(const Port& p, std::span<const std::int32_t> ids, std::int32_t access) {
    for (const auto id : ids) {
        if (auto* node = p.node(id)) {
            node->access = access;
        }
    }
}

// What an input selector of the port's trigger takes for a source of the
// input source table: GPI n is input n, front GPI n (16 + n) input 8 + n.
constexpr std::int32_t inputIndex(std::int32_t source) {
    return source >= 16 ? source - 8 : source;
}

// A setter whose value, once `refusal` is 0, goes to one design parameter
// as `designValue`.
template <typename T>
Status setAndWrite(Port& p, T& field, T value, bool throwOnError, Status refusal,
                   applet::DesignKey key, T designValue) {
    return runSetter(
        field, value, throwOnError, [&] { return refusal; }, [&] { p.write(key, &designValue); });
}

// The getter of a value the design reports, read at every call straight
// into the caller's output.
template <applet::DesignKey Key, typename T>
void readDesignValue(Port& p, T* out) {
    requireOutput(out);
    p.read(Key, out);
}

// ---- parameters that are one design write ------------------------------------------

// The accepted value goes unchanged to the design parameter: a value of a
// table, or an unsigned number in a range.
template <auto Field, applet::ValueTableId Table, applet::DesignKey Key>
Status setTableValue(Port& p, std::int32_t value, bool throwOnError) {
    return setAndWrite(p, p.record.*Field, value, throwOnError, checkPortTable(p, Table, value),
                       Key, value);
}
template <auto Field, std::uint32_t Minimum, std::uint32_t Maximum, applet::DesignKey Key>
Status setRangeValue(Port& p, std::int32_t value, bool throwOnError) {
    return setAndWrite(p, p.record.*Field, value, throwOnError,
                       checkRange(static_cast<std::uint32_t>(value), Minimum, Maximum), Key, value);
}
// An output's polarity, which the design takes as an invert bit: low active
// is 1.
template <auto Field, applet::DesignKey Key>
Status setOutputPolarity(Port& p, std::int32_t value, bool throwOnError) {
    return setAndWrite(p, p.record.*Field, value, throwOnError,
                       checkPortTable(p, applet::ValueTableId::OutputPolarity, value), Key,
                       value == 0 ? 1 : 0);
}

template <auto Field, applet::ValueTableId Table, applet::DesignKey Key>
constexpr HandlerBinding tableValue() {
    return {setTableValue<Field, Table, Key>, getCached<Field>};
}
template <auto Field, std::uint32_t Minimum, std::uint32_t Maximum, applet::DesignKey Key>
constexpr HandlerBinding rangeValue() {
    return {setRangeValue<Field, Minimum, Maximum, Key>, getCached<Field>};
}
template <auto Field, applet::DesignKey Key>
constexpr HandlerBinding outputPolarity() {
    return {setOutputPolarity<Field, Key>, getCached<Field>};
}

}  // namespace qvex::handlers::linescan
