// Test controls of the simulated board-access library (libqvex_hw.so).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qvex_hw.h"

namespace qvex::sim::hw {

struct Call {
    std::string operation;  // "write" or "read"
    std::int32_t board;
    std::uint32_t registerId;
    std::uint64_t value;    // written, or read back
    std::int32_t result;
};

QVEX_HW_API std::vector<Call> journal();
QVEX_HW_API std::uint64_t registerValue(std::int32_t board, std::uint32_t registerId);
QVEX_HW_API void setRegister(std::int32_t board, std::uint32_t registerId, std::uint64_t value);
// Makes every later call of the operation ("write" or "read") give `result`
// without touching a register; nullopt restores normal work.
QVEX_HW_API void forceResult(const std::string& operation, std::optional<std::int32_t> result);
QVEX_HW_API void reset();

}  // namespace qvex::sim::hw
