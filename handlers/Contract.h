// The order every setter follows: validate, commit keeping the old value,
// apply, and restore the old value when applying raises a status code; the
// follow-ups (range and access updaters) run only after success.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "handlers/Port.h"
#include "handlers/ValueTable.h"
#include "qvex/fg_records.h"
#include "registry/Status.h"

namespace qvex::handlers {

// Runs one setter on `field`. `validate` returns a refusal or 0; `apply`
// signals failure by throwing a StatusCode (so may `validate`, where it must
// read the design). A refusal is returned, changing nothing. A failure while
// applying restores the old value and is rethrown when throwOnError is set,
// else returned. `followUp` runs once the value is committed and applied.
template <typename Field, typename Value, typename Validate, typename Apply, typename FollowUp>
Status runSetter(Field& field, Value&& value, bool throwOnError, Validate&& validate, Apply&& apply,
                 FollowUp&& followUp) {
    Status refusal = 0;
    try {
        refusal = validate();
    } catch (const StatusCode& s) {
        if (throwOnError) {
            throw;
        }
        return s.code;
    }
    if (refusal != 0) {
        return refusal;
    }
    Field old = field;
    field = std::forward<Value>(value);
    try {
        apply();
    } catch (const StatusCode& s) {
        field = std::move(old);
        if (throwOnError) {
            throw;
        }
        return s.code;
    }
    followUp();
    return 0;
}

template <typename Field, typename Value, typename Validate, typename Apply>
Status runSetter(Field& field, Value&& value, bool throwOnError, Validate&& validate,
                 Apply&& apply) {
    return runSetter(field, std::forward<Value>(value), throwOnError,
                     std::forward<Validate>(validate), std::forward<Apply>(apply), [] {});
}

// -6000 unless a row of the table holds the value.
inline Status checkTableValue(std::span<const ValueTableRow> table, std::int32_t value) {
    return findRow(table, value) == nullptr ? FG_ERROR_VALUE_NOT_ALLOWED : 0;
}

// -6000 unless the port's value table holds the value.
inline Status checkPortTable(const Port& p, applet::ValueTableId table, std::int32_t value) {
    return checkTableValue(applet::valueTable(table, static_cast<std::int32_t>(p.index)), value);
}

// Gives the port's records of the ids the access; an id without a record is
// passed over.
inline void setAccess(const Port& p, std::span<const std::int32_t> ids, Access access) {
    for (const auto id : ids) {
        if (auto* node = p.node(id)) {
            node->access = access;
        }
    }
}
inline void setAccess(const Port& p, std::int32_t id, Access access) {
    setAccess(p, std::span<const std::int32_t>(&id, 1), access);
}

// -6000 unless minimum <= value <= maximum; a value that is not a number is
// refused too.
template <typename T>
Status checkRange(T value, T minimum, T maximum) {
    return value >= minimum && value <= maximum ? 0 : FG_ERROR_VALUE_NOT_ALLOWED;
}

// Raises -2070 for a getter's null output.
template <typename T>
void requireOutput(const T* out) {
    if (out == nullptr) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
}

// The getter of a cached value.
template <typename T>
void copyCached(const T& value, T* out) {
    requireOutput(out);
    *out = value;
}

// The getter of a field of the port record, for a binding: the value its
// setter cached.
template <auto Field>
void getCached(Port& p,
               std::remove_reference_t<decltype(std::declval<PortRecord&>().*Field)>* out) {
    copyCached(p.record.*Field, out);
}

}  // namespace qvex::handlers
