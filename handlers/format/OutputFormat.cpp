// The output format of a camera port: which of the design's output
// converters feeds the DMA, and how far the pixel bits are shifted into the
// chosen format. Format, bit alignment and custom shift all end in the same
// path (converter switches, shift, source), so the design always reflects
// the three cached values. The whole path is checked before its first
// write: a refused value leaves the design as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/Limits.h"
#include "handlers/format/Format.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;

namespace {

enum Alignment : std::int32_t { RightAligned = 0, LeftAligned = 1, CustomShift = 2 };

// Output bits of an FG_FORMAT value, none for a value outside the table.
std::optional<std::int32_t> outputBits(std::int32_t format) {
    switch (format) {
        case 8:
            return 1;
        case 2:
        case 3:
        case 50:
            return 8;
        case 5:
        case 21:
            return 10;
        case 7:
        case 22:
            return 12;
        case 9:
        case 23:
            return 14;
        case 1:
        case 6:
            return 16;
        case 4:
        case 20:
            return 32;
        default:
            return std::nullopt;
    }
}

std::span<const ValueTableRow> portTable(const Port& p, ValueTableId table) {
    return applet::valueTable(table, static_cast<std::int32_t>(p.index));
}

// The most data bits that right alignment keeps at the bottom of the word:
// the Bayer designs process 14 bits.
std::int64_t rightAlignedBits(const Port& p) {
    return p.description().colour == applet::ColourMode::Bayer ? 14 : 16;
}

// The converter input that delivers a format: the last one that carries it.
struct SelectedInput {
    std::int32_t index;
    std::int32_t bits;
};

std::optional<SelectedInput> findInput(const OutputFormatState& outputs, std::int32_t format) {
    std::optional<SelectedInput> found;
    for (std::size_t j = 0; j < outputs.inputs.size(); ++j) {
        if (outputs.inputs[j].format == format) {
            found = SelectedInput{static_cast<std::int32_t>(j), outputs.inputs[j].bits};
        }
    }
    return found;
}

struct ShiftResult {
    Status status;
    std::int32_t shift;
};

// The design's right shift within its word of maxBits bits.
ShiftResult dynamicShift(const Port& p, std::int32_t customShift, std::int32_t alignment,
                         std::int32_t bits) {
    const std::int64_t word = p.state.outputFormat.maxBits;
    std::int64_t shift = 0;
    switch (alignment) {
        case LeftAligned:
            shift = word - bits;
            break;
        case RightAligned:
            shift = word - std::min<std::int64_t>(bits, rightAlignedBits(p));
            break;
        case CustomShift:
            shift = std::int64_t{customShift} + word - bits;
            if (shift < 0 || shift > word - 1) {
                return {FG_ERROR_VALUE_NOT_ALLOWED, 0};
            }
            break;
        default:
            return {FG_ERROR_RUNTIME_UNAVAILABLE, 0};
    }
    return {0, static_cast<std::int32_t>(shift)};
}

void applyDynamicShift(const Port& p, std::int32_t customShift, std::int32_t alignment,
                       std::int32_t bits) {
    const auto result = dynamicShift(p, customShift, alignment, bits);
    raiseIfFailed(result.status);
    p.writeInt(DesignKey::OutputFormatDynamicShiftShiftValue, result.shift);
}

// The custom shift reaches the design only in the custom alignment.
std::int32_t customShiftInUse(const PortRecord& r) {
    return r.bitAlignment == CustomShift ? r.customBitShiftRight : 0;
}

// Every converter but the chosen format's sends its output to the trash.
// The switches are addressed as the board's first DMA channel, whichever
// port they belong to.
void switchConverters(const Port& p, std::int32_t format) {
    for (const auto& input : p.state.outputFormat.inputs) {
        if (!input.convert) {
            continue;
        }
        const std::int32_t trash = input.format == format ? 0 : 1;
        if (p.context.design.set(input.trashId, &trash, 0, FG_PARAM_TYPE_UINT32_T) != 0) {
            raise(FG_ERROR_RUNTIME_UNAVAILABLE);
        }
    }
}

Status setFormat(Port& p, std::int32_t value, bool throwOnError) {
    std::optional<SelectedInput> input;
    const auto validate = [&]() -> Status {
        if (const Status s = checkTableValue(portTable(p, ValueTableId::OutputFormat), value)) {
            return s;
        }
        input = findInput(p.state.outputFormat, value);
        if (!input) {
            return FG_ERROR_VALUE_NOT_ALLOWED;
        }
        return dynamicShift(p, customShiftInUse(p.record), p.record.bitAlignment, input->bits)
            .status;
    };
    const auto apply = [&] {
        switchConverters(p, value);
        applyDynamicShift(p, customShiftInUse(p.record), p.record.bitAlignment, input->bits);
        p.writeInt(DesignKey::OutputFormatFgFormatSelectSource, input->index);
    };
    return runSetter(p.record.format, value, throwOnError, validate, apply,
                     [&] { updateCustomBitShiftRightMax(p); });
}

Status setBitAlignment(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.bitAlignment, value, throwOnError,
        [&] { return checkTableValue(portTable(p, ValueTableId::BitAlignment), value); },
        [&] { raiseIfFailed(setFormat(p, p.record.format, true)); });
}

Status setCustomBitShiftRight(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.customBitShiftRight, value, throwOnError,
        [&]() -> Status {
            const auto bits = outputBits(p.record.format);
            if (!bits) {
                return FG_ERROR_RUNTIME_UNAVAILABLE;
            }
            // unsigned: a negative shift is a very large one
            return static_cast<std::uint32_t>(value) > static_cast<std::uint32_t>(*bits - 1)
                       ? FG_ERROR_VALUE_NOT_ALLOWED
                       : 0;
        },
        [&] { raiseIfFailed(setBitAlignment(p, p.record.bitAlignment, true)); });
}

}  // namespace

void updateCustomBitShiftRightMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CUSTOM_BIT_SHIFT_RIGHT), Word::Maximum, [&]() -> Limit {
        const auto bits = outputBits(p.record.format);
        return bits ? Limit{*bits - 1} : std::nullopt;
    });
}

constinit const HandlerBinding Format{setFormat, getCached<&PortRecord::format>};
constinit const HandlerBinding BitAlignment{setBitAlignment, getCached<&PortRecord::bitAlignment>};
constinit const HandlerBinding CustomBitShiftRight{setCustomBitShiftRight,
                                                   getCached<&PortRecord::customBitShiftRight>};

}  // namespace qvex::handlers
