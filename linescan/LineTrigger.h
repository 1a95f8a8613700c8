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
#include "handlers/trigger/TriggerCommon.h"
#include "registry/DesignKey.h"

namespace qvex::handlers::linescan {

// Debouncing times of the trigger inputs, µs: 1 to 3750 ticks of 8 ns.
inline constexpr double kMinDebouncing = 0.008;
inline constexpr double kMaxDebouncing = 30.0;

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

// A setter whose value, once `refusal` is 0, goes to one design parameter
// as `designValue`.
template <typename T>
Status setAndWrite(Port& p, T& field, T value, bool throwOnError, Status refusal,
                   applet::DesignKey key, T designValue) {
    return runSetter(
        field, value, throwOnError, [&] { return refusal; }, [&] { p.write(key, &designValue); });
}

// ---- parameters that are one design write ------------------------------------------

// The accepted value goes unchanged to the design parameter: an unsigned
// number in a range (a value of a table: setTableValue).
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

template <auto Field, std::uint32_t Minimum, std::uint32_t Maximum, applet::DesignKey Key>
constexpr HandlerBinding rangeValue() {
    return {setRangeValue<Field, Minimum, Maximum, Key>, getCached<Field>};
}
template <auto Field, applet::DesignKey Key>
constexpr HandlerBinding outputPolarity() {
    return {setOutputPolarity<Field, Key>, getCached<Field>};
}

}  // namespace qvex::handlers::linescan
