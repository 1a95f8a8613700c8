// What the camera simulator draws and when: the port's image source, the
// test pattern, its offset and roll, and what triggers it. Each value writes
// its table row's design values in row order.
#include <cstdint>
#include <span>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/Port.h"

namespace qvex::handlers {

using applet::DesignKey;
using applet::ValueTableId;

namespace {

// The design values of one SDK value, written in order.
struct DesignRow {
    // The SDK value that a setter looks for in the table.
    std::int32_t value;
    // Written to the family's first design key.
    std::int32_t first;
    // Written to the second design key, after the first.
    std::int32_t second;
};

// For example, the vertical pattern, value 2, writes 0 to the X enable value and then 256 to the Y
// divisor.
constexpr DesignRow kPatterns[] = {
    {1, 1, 1},    // horizontal
    {2, 0, 256},  // vertical
    {3, 1, 256},  // diagonal
};
// Value 8 writes 0 to the free-run select and 1 to the trigger valve mode; free run, value 0,
// writes 1 and then 2.
constexpr DesignRow kTriggerModes[] = {
    {0, 1, 2},  // free run
    {8, 0, 1},  // each rising edge a line
    {9, 0, 2},  // each rising edge a frame
};
// setRoll writes a frame divisor of 256 only for this value; every other value the on/off table
// accepts writes 1.
constexpr std::int32_t kRollOn = 1;
constexpr std::int32_t kMaxPatternOffset = 255;

// A value of the value table whose design row this family keeps.
Status setRowValue(Port& p, std::int32_t& field, std::int32_t value, bool throwOnError,
                   ValueTableId table, std::span<const DesignRow> rows, DesignKey first,
                   DesignKey second) {
    // Validation asks the port's value table, and the row table then gives the design values, so a
    // value must be listed in both.
    return runSetter(
        field, value, throwOnError, [&] { return checkPortTable(p, table, value); },
        [&] {
            for (const auto& row : rows) {
                if (row.value == value) {
                    p.writeInt(first, row.first);
                    p.writeInt(second, row.second);
                    // Stops at the first matching row, so each of the two keys is written once.
                    return;
                }
            }
            // A value that the port table accepts but no row holds raises an error instead of
            // leaving the design unwritten.
            raise(FG_ERROR_VALUE_NOT_ALLOWED);
        });
}

Status setEnable(Port& p, std::int32_t value, bool throwOnError) {
    // The SDK value goes to the source select unchanged.
    return runSetter(
        p.record.cameraSimulatorEnable, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::CameraSimulatorEnable, value); },
        [&] { p.writeInt(DesignKey::CameraSimulatorEnableSelectSource, value); });
}

Status setPattern(Port& p, std::int32_t value, bool throwOnError) {
    return setRowValue(p, p.record.cameraSimulatorPattern, value, throwOnError,
                       ValueTableId::CameraSimulatorPattern, kPatterns,
                       DesignKey::CameraSimulatorEnableXEnableValue,
                       DesignKey::CameraSimulatorYDivisor);
}

Status setPatternOffset(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.cameraSimulatorPatternOffset, value, throwOnError,
        [&] {
            // The unsigned cast lets one comparison refuse negatives too: -1 becomes 4294967295,
            // which is above 255.
            return static_cast<std::uint32_t>(value) > kMaxPatternOffset
                       ? FG_ERROR_VALUE_NOT_ALLOWED
                       : 0;
        },
        [&] { p.writeInt(DesignKey::CameraSimulatorOffsetValue, value); });
}

Status setRoll(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.cameraSimulatorRoll, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::OnOff, value); },
        [&] { p.writeInt(DesignKey::CameraSimulatorFrameDivisor, value == kRollOn ? 256 : 1); });
}

Status setTriggerMode(Port& p, std::int32_t value, bool throwOnError) {
    return setRowValue(p, p.record.cameraSimulatorTriggerMode, value, throwOnError,
                       ValueTableId::CameraSimulatorTriggerMode, kTriggerModes,
                       DesignKey::CameraSimulatorTriggerValveFreeRunSelect,
                       DesignKey::CameraSimulatorTriggerValveTriggerValveMode);
}

}  // namespace

// Each getter returns the value cached in the record, not one read back from the design.
constinit const HandlerBinding CameraSimulatorEnable{setEnable,
                                                     getCached<&PortRecord::cameraSimulatorEnable>};
constinit const HandlerBinding CameraSimulatorPattern{
    setPattern, getCached<&PortRecord::cameraSimulatorPattern>};
constinit const HandlerBinding CameraSimulatorPatternOffset{
    setPatternOffset, getCached<&PortRecord::cameraSimulatorPatternOffset>};
constinit const HandlerBinding CameraSimulatorRoll{setRoll,
                                                   getCached<&PortRecord::cameraSimulatorRoll>};
constinit const HandlerBinding CameraSimulatorTriggerMode{
    setTriggerMode, getCached<&PortRecord::cameraSimulatorTriggerMode>};

}  // namespace qvex::handlers
