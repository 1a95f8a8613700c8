#include "handlers/lut/LutTable.h"

#include <iterator>

namespace qvex::handlers::lut {

namespace {

// Never written: it stays in zero pages that cost nothing until read, and
// out of the library's file.
std::uint32_t sharedZeros[std::size_t{1} << 16];

}  // namespace

void LutTable::reset(std::size_t entries) {
    entries_.reset();
    curve_.reset();
    size_ = entries;
    // A table wider than the shared zeros is made at once.
    if (size_ > std::size(sharedZeros)) {
        writable();
    }
}

const std::uint32_t* LutTable::zeros() {
    return sharedZeros;
}

}  // namespace qvex::handlers::lut
