// The range updater of the output-format family.
#include <cstdint>

#include "handlers/Limits.h"
#include "handlers/format/Format.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

namespace {

// Output bits of an FG_FORMAT value, none for a value outside the table.
Limit formatBits(std::int32_t format) {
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

}  // namespace

void updateCustomBitShiftRightMax(const Port& p) noexcept {
    updateLimit(p.node(sdk::FG_CUSTOM_BIT_SHIFT_RIGHT), Word::Maximum, [&]() -> Limit {
        const auto bits = formatBits(p.values.format);
        return bits ? Limit{*bits - 1} : std::nullopt;
    });
}

}  // namespace qvex::handlers
