// One lookup table of a port's record. Most starts never touch a table
// beyond filling it from the curve, and many never touch it at all, so the
// entries are allocated at the first write: until then the table reads as
// zeros from one shared block of zeros, and costs nothing to make or free.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qvex::handlers::lut {

class LutTable {
public:
    LutTable() = default;
    LutTable(const LutTable& other) : size_(other.size_) {
        if (other.entries_) {
            std::copy_n(other.entries_.get(), size_, overwrite());
        }
    }
    LutTable& operator=(const LutTable& other) {
        if (this != &other) {
            LutTable copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    LutTable(LutTable&&) noexcept = default;
    LutTable& operator=(LutTable&&) noexcept = default;
    ~LutTable() = default;

    // Gives the table its number of entries, all zero; what it held is gone.
    void reset(std::size_t entries);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Reading: the entries, or the zeros of a table never written.
    const std::uint32_t* data() const { return entries_ ? entries_.get() : zeros(); }
    const std::uint32_t* begin() const { return data(); }
    const std::uint32_t* end() const { return data() + size_; }
    std::uint32_t operator[](std::size_t index) const { return data()[index]; }
    std::uint32_t front() const { return data()[0]; }
    std::uint32_t back() const { return data()[size_ - 1]; }

    // Writing part of the table: the entries, allocated as zeros at the
    // first write.
    std::uint32_t* writable() {
        if (!entries_) {
            entries_ = std::make_unique<std::uint32_t[]>(size_);
        }
        return entries_.get();
    }
    // Writing every entry: at the first write the entries are allocated
    // without being filled, as the caller fills them all.
    std::uint32_t* overwrite() {
        if (!entries_) {
            entries_ = std::make_unique_for_overwrite<std::uint32_t[]>(size_);
        }
        return entries_.get();
    }

private:
    // The zeros that every table never written reads, as many as the widest
    // table that reset() leaves unallocated.
    static const std::uint32_t* zeros();

    std::unique_ptr<std::uint32_t[]> entries_;
    std::size_t size_ = 0;
};

}  // namespace qvex::handlers::lut
