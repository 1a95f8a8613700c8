// What distinguishes one applet from another. Every applet library carries
// exactly one description, generated at build time from the files in
// applets/<Name>/ and applets/shared/; the engine reads nothing else that is
// applet-specific.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "registry/DesignKey.h"  // generated: enum class DesignKey, one per design-parameter template

namespace qvex {
struct PortRecord;
}

namespace qvex::handlers {
struct HandlerBinding;
}

namespace qvex::applet {

// Generated in handlers/ValueTableId.h; the description names tables only.
enum class ValueTableId : std::uint16_t;

enum class ScanType : std::uint8_t { Area, Line };
enum class ColourMode : std::uint8_t { Bayer, Rgb, Gray };

// An SDK parameter of the applet's fixed list, in index order.
struct SdkParameterDef {
    const char* name;         // "FG_WIDTH"
    std::int32_t id;          // 100
    const char* description;  // the text of every port's description map ("" allowed)
};

// Access bits of a design parameter as the applet uses it.
enum DesignAccess : std::uint8_t { DesignRead = 1, DesignWrite = 2 };

// An entry of the applet's design-parameter list, in list order.
struct DesignParameterDef {
    const char* name;        // "Device1_Process0_Buffer_0_XLength"
    std::uint32_t typeCode;  // the fixed type code of its traffic (1, 2, 3, 4, 5, 6, 4096)
    std::uint8_t access;     // DesignAccess bits
};

// A pair of internal design event and SDK event name, in list order
// (port 0's pairs, then port 1's in the two-camera applets).
struct EventPairDef {
    const char* designEvent;
    const char* sdkEvent;
};

// The list index of a design-parameter template for each port; -1 where the
// applet has no such parameter on that port.
struct DesignKeySlot {
    std::int16_t index[2];
};

// How the dispatchers treat one SDK id of the applet.
enum class SetTreatment : std::uint8_t {
    Handler,   // the binding's setter
    ReadOnly,  // refused with -12
};
enum class GetTreatment : std::uint8_t {
    Handler,        // the binding's getter
    Runtime,        // passed on to the SDK runtime with the same id
    NrOfProcesses,  // answered before the port is looked at
    ParamDescr,     // the description of the name in the caller's buffer
};

struct DispatchRow {
    std::int32_t id;
    const char* name;
    SetTreatment set;
    GetTreatment get;
    const handlers::HandlerBinding* handler;  // null unless a treatment is Handler
};

// A start-up default: the setter of a binding and the value it gets.
enum class DefaultKind : std::uint8_t { Int32, UInt64, Double, Text };
struct DefaultValue {
    const handlers::HandlerBinding* binding = nullptr;
    const char* name = nullptr;  // the SDK name, for the log
    std::int32_t id = 0;
    DefaultKind kind = DefaultKind::Int32;
    std::int64_t integer = 0;
    double real = 0.0;
    const char* text = nullptr;
};

// A key of the port sections of configuration files: saved through the
// binding's getter; a load reads it into the record field (pass 1) and hands
// it to the setter (pass 2), or in one of the passes, or never.
enum class ConfigType : std::uint8_t { Int32, Int64, Double, Text };
enum class ConfigRead : std::uint8_t { Save, Pass1, Pass2, Both };

// The record field a load stores into.
using ConfigField = std::variant<std::monostate, std::int32_t*, double*, std::string*>;

// What pass 1 asks of a value before it stores it: the checks of its setter
// that need no other value. Integers are compared as the kind says (an
// unsigned one as its 32-bit pattern).
enum class ConfigCheckKind : std::uint8_t { None, Table, Unsigned, Signed, Real };
struct ConfigCheck {
    ConfigCheckKind kind = ConfigCheckKind::None;
    ValueTableId table{};  // Table: a row of the port's table holds the value
    // Limits no run-time value changes (inclusive).
    bool hasMinimum = false;
    double minimum = 0.0;
    bool hasMaximum = false;
    double maximum = 0.0;
    std::uint32_t quantum = 1;  // integers: a multiple of it
};

struct ConfigKeyDef {
    const char* name;  // "FG_TIMEOUT"
    ConfigType type;
    ConfigRead read;
    bool optional;  // a load takes a port section without it
    const handlers::HandlerBinding* binding;
    ConfigField (*field)(PortRecord& record);  // null unless pass 1 reads it
    ConfigCheck check;
};

// The library's constant answers to Info queries.
struct InfoAnswers {
    const char* productVersion;  // "2.1.2.6"
    const char* build;           // "2.1.2.6.20180718.120304"
    const char* category;
    const char* properties;
    const char* text;
    const char* identifiers[2];
    std::span<const std::uint8_t> icon;  // PNG, 32 x 32, 8-bit RGBA
};

// Limits of a camera port's sensor geometry and region of interest.
struct GeometryLimits {
    std::uint32_t roiLimit;             // end of a region from a left origin; sensor-width cap
    std::uint32_t rightSensorWidthCap;  // cap of the sensor width from a right origin
    std::uint32_t minWidth;             // also of the sensor width
    std::uint32_t widthQuantum;         // step of the width and the x-offset
    std::uint32_t minHeight;            // also of the sensor height
    std::uint32_t heightLimit;          // of the sensor height, a height and a y-offset
    std::uint32_t dramBanks;            // DRAM banks of a port's buffer
};

// Timing constants of a port's camera simulator.
struct CameraSimulatorLimits {
    std::uint32_t pixelsPerClock;  // also the line overhead in pixels
    std::uint32_t widthLimit;      // width plus line gap
    double maxPixelRate;           // pixels per second
};

struct AppletDescription {
    const char* name;     // "Tarvik": also the library's base name
    const char* version;  // "2.6"
    std::int32_t portCount;
    std::int32_t triggerProcess;  // 2 in the two-camera applets, 1 otherwise
    ScanType scan;
    ColourMode colour;
    std::span<const SdkParameterDef> sdkParameters;
    // The indexes of sdkParameters in byte order of their names.
    std::span<const std::uint16_t> sdkByName;
    std::span<const DesignParameterDef> designParameters;
    std::span<const EventPairDef> eventPairs;
    // Indexed by DesignKey; size is designKeyCount.
    std::span<const DesignKeySlot> designKeys;
    // The embedded hardware-applet image, handed to hapsvc at start-up.
    std::span<const std::uint8_t> image;
    // Sorted by id: every id the dispatchers serve on each port.
    std::span<const DispatchRow> dispatch;
    // Sets the start values of a port's record in which the applet differs
    // from the record's own.
    void (*recordStarts)(PortRecord& record, std::uint32_t port);
    // The start-up defaults of each port, in call order (Std_entry applies
    // them unless flags bit 0 is set).
    std::span<const DefaultValue> defaults[2];
    // Entries of each lookup table of a port (2^lutInBits); each entry holds
    // 0 to 2^lutOutBits - 1.
    std::uint32_t lutEntries;
    std::uint32_t lutInBits;
    std::uint32_t lutOutBits;
    InfoAnswers info;
    GeometryLimits geometry;
    CameraSimulatorLimits cameraSimulator;
    // The keys of every port section of a configuration file, in file order.
    std::span<const ConfigKeyDef> configKeys;
};

// Defined by the generated description source of each applet library.
const AppletDescription& appletDescription();

// The design-list index of a key on a port; -1 where the applet has none.
inline std::int32_t designListIndex(const AppletDescription& d, DesignKey key, std::uint32_t port) {
    const auto k = static_cast<std::size_t>(key);
    if (k >= d.designKeys.size() || port > 1) {
        return -1;
    }
    return d.designKeys[k].index[port];
}

}  // namespace qvex::applet
