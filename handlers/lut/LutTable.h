// One lookup table of a port's record. Most starts never touch a table
// beyond filling it from the curve, and many never touch it at all, so the
// entries are allocated at the first write: until then the table reads as
// zeros from one shared block of zeros, and costs nothing to make or free.
// Copies share their entries until one of them is written (a configuration
// load rehearses on copies of the record).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace qvex::handlers::lut {

// The inputs of the processing curve that fill a table.
struct CurveInputs {
    double gain = 0.0;
    double offset = 0.0;
    double gamma = 0.0;
    std::int32_t invert = 0;

    bool operator==(const CurveInputs&) const = default;
};

class LutTable {
public:
    LutTable() = default;
    LutTable(const LutTable&) = default;
    LutTable& operator=(const LutTable&) = default;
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
    // first write, or copied from those a copy of the table shares.
    std::uint32_t* writable() {
        curve_.reset();
        if (!entries_) {
            entries_ = std::make_shared<std::uint32_t[]>(size_);
        } else if (entries_.use_count() > 1) {
            auto own = std::make_shared_for_overwrite<std::uint32_t[]>(size_);
            std::copy_n(entries_.get(), size_, own.get());
            entries_ = std::move(own);
        }
        return entries_.get();
    }
    // Writing every entry: the entries are allocated without being filled,
    // as the caller fills them all.
    std::uint32_t* overwrite() {
        curve_.reset();
        if (!entries_ || entries_.use_count() > 1) {
            entries_ = std::make_shared_for_overwrite<std::uint32_t[]>(size_);
        }
        return entries_.get();
    }

    // The curve that filled every entry, until the next write: filling the
    // table from an equal curve again would change nothing.
    const std::optional<CurveInputs>& curve() const { return curve_; }
    void setCurve(const CurveInputs& inputs) { curve_ = inputs; }

private:
    // The zeros that every table never written reads, as many as the widest
    // table that reset() leaves unallocated.
    static const std::uint32_t* zeros();

    std::shared_ptr<std::uint32_t[]> entries_;
    std::size_t size_ = 0;
    std::optional<CurveInputs> curve_;
};

}  // namespace qvex::handlers::lut
