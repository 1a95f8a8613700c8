// Simulated board registers: 64 bits per register and board, all zero at first.
#include <map>
#include <mutex>

#include "qvex_hw/HwControl.h"

namespace qvex::sim::hw {
namespace {

struct State {
    std::mutex mutex;
    // Values keyed by board and register id; a pair never written reads as 0.
    std::map<std::pair<std::int32_t, std::uint32_t>, std::uint64_t> registers;
    std::vector<Call> journal;
    // When set, the write or read gives this result; an empty value means normal work.
    std::optional<std::int32_t> forcedWrite;
    std::optional<std::int32_t> forcedRead;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::vector<Call> journal() {
    std::lock_guard lock(state().mutex);
    return state().journal;
}

std::uint64_t registerValue(std::int32_t board, std::uint32_t registerId) {
    std::lock_guard lock(state().mutex);
    const auto it = state().registers.find({board, registerId});
    return it == state().registers.end() ? 0 : it->second;
}

void setRegister(std::int32_t board, std::uint32_t registerId, std::uint64_t value) {
    std::lock_guard lock(state().mutex);
    state().registers[{board, registerId}] = value;
}

void forceResult(const std::string& operation, std::optional<std::int32_t> result) {
    std::lock_guard lock(state().mutex);
    (operation == "write" ? state().forcedWrite : state().forcedRead) = result;
}

// Clears values, journal and both forced results, back to an all-zero board.
void reset() {
    std::lock_guard lock(state().mutex);
    state().registers.clear();
    state().journal.clear();
    state().forcedWrite.reset();
    state().forcedRead.reset();
}

}  // namespace qvex::sim::hw

using namespace qvex::sim;

extern "C" {

int32_t hwWriteDesignRegister(int32_t boardIndex, uint32_t registerId, uint32_t low, uint32_t high) {
    auto& s = hw::state();
    std::lock_guard lock(s.mutex);
    // For example, high 1 and low 2 give 0x0000000100000002.
    const std::uint64_t value = (std::uint64_t{high} << 32) | low;
    const std::int32_t result = s.forcedWrite.value_or(0);
    // A forced non-zero result leaves the register unchanged, yet the journal still records the
    // value that was asked for.
    if (result == 0) {
        s.registers[{boardIndex, registerId}] = value;
    }
    s.journal.push_back({"write", boardIndex, registerId, value, result});
    return result;
}

int32_t hwReadDesignRegister(int32_t boardIndex, uint32_t registerId, uint32_t* words) {
    auto& s = hw::state();
    std::lock_guard lock(s.mutex);
    std::int32_t result = s.forcedRead.value_or(0);
    std::uint64_t value = 0;
    // Words are written only while the result is 0, so a null words pointer either fails here or
    // meets a forced non-zero result.
    if (result == 0 && words == nullptr) {
        result = -2070;
    }
    if (result == 0) {
        const auto it = s.registers.find({boardIndex, registerId});
        value = it == s.registers.end() ? 0 : it->second;
        words[0] = static_cast<std::uint32_t>(value);
        words[1] = static_cast<std::uint32_t>(value >> 32);
    }
    // A failed read journals value 0.
    s.journal.push_back({"read", boardIndex, registerId, value, result});
    return result;
}

}  // extern "C"
