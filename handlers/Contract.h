// The order every setter follows: validate, commit keeping the old value,
// apply, and restore the old value when applying raises a status code.
#pragma once

#include <span>
#include <utility>

#include "core/StatusCode.h"
#include "handlers/ValueTable.h"
#include "qvex/fg_records.h"

namespace qvex {

// Runs one setter on `field`. `validate` and `apply` signal failure by
// throwing a StatusCode. Returns true when the value was committed and
// applied, so that the caller runs its follow-ups (range and access
// updaters); a failure is rethrown when throwOnError is set, else it ends
// the setter quietly with false.
template <typename Field, typename Value, typename Validate, typename Apply>
bool runSetter(Field& field, Value&& value, bool throwOnError, Validate&& validate,
               Apply&& apply) {
    try {
        validate();
    } catch (const StatusCode&) {
        if (throwOnError) {
            throw;
        }
        return false;
    }
    Field old = field;
    field = std::forward<Value>(value);
    try {
        apply();
    } catch (const StatusCode&) {
        field = std::move(old);
        if (throwOnError) {
            throw;
        }
        return false;
    }
    return true;
}

// Raises -6000 unless a row of the table holds the value.
inline void requireTableValue(std::span<const ValueTableRow> table, std::int32_t value) {
    if (findRow(table, value) == nullptr) {
        raise(FG_ERROR_VALUE_NOT_ALLOWED);
    }
}

// Raises -2070 for a getter's null output.
template <typename T>
void requireOutput(const T* out) {
    if (out == nullptr) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
}

}  // namespace qvex
