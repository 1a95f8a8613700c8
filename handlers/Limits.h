// What the range updaters share. An updater recomputes one limit of a port's
// parameter information from the port's current values, so that
// Fg_getParameterInfo and the XML show what the setters accept. It never
// fails the setter that runs it: a failure, a result that does not fit the
// limit's word, or a missing record leaves the limit as it was.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "qvex/fg_records.h"

namespace qvex::handlers {

enum class Word { Minimum, Maximum };

// An integer limit as a rule gives it, in 64 bits; none where the rule gives
// no number.
using Limit = std::optional<std::int64_t>;

// What one quantity computes to along different floating-point paths
// differs by a few units in the last place, some 1e-15 of it; two results
// closer than this share of their size are one value, and a result this
// close to a whole number is that number.
inline constexpr double kRoundingNoise = 1e-12;

inline double wholeWithinNoise(double value) {
    const double whole = std::round(value);
    return std::fabs(value - whole) <= std::fabs(value) * kRoundingNoise ? whole : value;
}

// The largest value a maximum computed along one path takes, when the value
// comes along another.
inline double withRoundingNoise(double maximum) {
    return maximum + std::fabs(maximum) * kRoundingNoise;
}

// A limit as a quotient truncates to: one that computes a hair below a whole
// number (the number of pixels a line period holds, say) is that number.
inline Limit truncated(double value) {
    // A double beyond 64 bits (or not a number) is no limit at all.
    if (!(value > -9.2e18 && value < 9.2e18)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(wholeWithinNoise(value));
}

inline Limit smaller(Limit a, Limit b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return std::min(*a, *b);
}

inline void storeLimit(ParameterInfoNode& node, Word word, Limit value) {
    if (!value || node.kind != PARAMETER_INFO_UINT32 || *value < 0 ||
        *value > std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    (word == Word::Minimum ? node.value.int32Limits.minimum : node.value.int32Limits.maximum) = v;
}

// A rate maximum is at least the smallest positive double, also where the
// quotient is not a number; one that is not finite is no limit.
inline void storeLimit(ParameterInfoNode& node, Word, double value) {
    const double v = std::isnan(value) ? DBL_MIN : std::max(value, DBL_MIN);
    if (node.kind == PARAMETER_INFO_DOUBLE && std::isfinite(v)) {
        node.value.doubleLimits.maximum = v;
    }
}

// Looks the record up first, then computes; whatever the computation throws
// ends the update.
template <typename Compute>
void updateLimit(ParameterInfoNode* node, Word word, Compute&& compute) noexcept {
    if (node == nullptr) {
        return;
    }
    try {
        storeLimit(*node, word, compute());
    } catch (...) {
        // The limit stays as it was; the setter carries on.
    }
}

}  // namespace qvex::handlers
