// Moving array elements between an applet array and the caller's access
// records. Each helper checks the record against the array it serves (element
// type, start, count) and refuses, changing nothing, what does not fit.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "qvex/fg_records.h"

namespace qvex {

namespace detail {

template <typename T>
constexpr bool elementTypeFits(std::int32_t elementType) {
    using E = std::remove_const_t<T>;
    if constexpr (std::is_same_v<E, std::int32_t> || std::is_same_v<E, std::uint32_t>) {
        return elementType == 1 || elementType == 2;
    } else if constexpr (std::is_same_v<E, std::int64_t> || std::is_same_v<E, std::uint64_t>) {
        return elementType == 3 || elementType == 4;
    } else {
        static_assert(std::is_same_v<E, double>, "unsupported applet array element");
        return elementType == 5;
    }
}

// Reads the caller's record; false when it is missing or does not fit the array.
template <typename T>
bool accessFits(std::span<T> array, const FieldAccessRecord* record, FieldAccessRecord& out) {
    if (record == nullptr) {
        return false;
    }
    std::memcpy(&out, record, sizeof out);
    return elementTypeFits<T>(out.elementType) && (out.data != nullptr || out.count == 0) &&
           std::uint64_t{out.startIndex} + out.count <= array.size();
}

}  // namespace detail

// Caller's record -> applet array.
template <typename T>
bool copyArrayFromAccess(std::span<T> array, const FieldAccessRecord* record) {
    FieldAccessRecord r;
    if (!detail::accessFits(array, record, r)) {
        return false;
    }
    if (r.count != 0) {
        std::memcpy(array.data() + r.startIndex, r.data, std::size_t{r.count} * sizeof(T));
    }
    return true;
}

// Applet array -> caller's record.
template <typename T>
bool copyArrayToAccess(std::span<const T> array, const FieldAccessRecord* record) {
    FieldAccessRecord r;
    if (!detail::accessFits(array, record, r)) {
        return false;
    }
    if (r.count != 0) {
        std::memcpy(r.data, array.data() + r.startIndex, std::size_t{r.count} * sizeof(T));
    }
    return true;
}

inline bool putIndexedInt(std::span<std::int32_t> array, const IndexedIntValue* value) {
    if (value == nullptr) {
        return false;
    }
    IndexedIntValue v;
    std::memcpy(&v, value, sizeof v);
    if (v.index >= array.size()) {
        return false;
    }
    array[v.index] = v.value;
    return true;
}

inline bool getIndexedInt(std::span<const std::int32_t> array, IndexedIntValue* value) {
    if (value == nullptr) {
        return false;
    }
    IndexedIntValue v;
    std::memcpy(&v, value, sizeof v);
    if (v.index >= array.size()) {
        return false;
    }
    v.value = array[v.index];
    std::memcpy(value, &v, sizeof v);
    return true;
}

}  // namespace qvex
