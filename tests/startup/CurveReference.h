// The processing curve as the lookup tables were filled before the linear
// curve had a path of its own: every entry through pow, one table at a time.
// The tables must still hold exactly these values, bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace qvex::test {

inline std::vector<std::int32_t> referenceCurve(std::uint32_t inBits, std::uint32_t outBits,
                                                double gain, double gamma, double offset,
                                                std::int32_t invert) {
    const std::uint32_t entries = std::uint32_t{1} << inBits;
    const std::uint32_t maximum = (std::uint32_t{1} << outBits) - 1;
    const double top = maximum;
    const double last = entries - 1;
    const double exponent = 1.0 / gamma;
    std::vector<std::int32_t> table(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const double base = gain * (offset + i / last);
        std::uint32_t entry = 0;
        if (base >= 0) {
            volatile double scaled = std::pow(base, exponent) * top;
            const double value = scaled + 0.5;
            if (value >= top) {
                entry = maximum;
            } else if (value >= 0) {
                entry = static_cast<std::uint32_t>(value);
            }
        }
        table[i] = static_cast<std::int32_t>(invert == 1 ? maximum - entry : entry);
    }
    return table;
}

// The first entry in which two tables differ, or -1.
inline std::int64_t firstDifference(const std::vector<std::int32_t>& a,
                                    const std::vector<std::int32_t>& b) {
    if (a.size() != b.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

}  // namespace qvex::test
