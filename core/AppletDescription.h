// What distinguishes one applet from another. Every applet library carries
// exactly one description, generated at build time from the files in
// applets/<Name>/ and applets/shared/; the engine reads nothing else that is
// applet-specific.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/DesignKey.h"  // generated: enum class DesignKey, one per design-parameter template

namespace qvex::applet {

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

struct AppletDescription {
    const char* name;     // "Tarvik": also the library's base name
    const char* version;  // "2.6"
    std::int32_t portCount;
    std::int32_t triggerProcess;  // 2 in the two-camera applets, 1 otherwise
    ScanType scan;
    ColourMode colour;
    std::span<const SdkParameterDef> sdkParameters;
    std::span<const DesignParameterDef> designParameters;
    std::span<const EventPairDef> eventPairs;
    // Indexed by DesignKey; size is designKeyCount.
    std::span<const DesignKeySlot> designKeys;
    // The embedded hardware-applet image, handed to hapsvc at start-up.
    std::span<const std::uint8_t> image;
};

// Defined by the generated description source of each applet library.
const AppletDescription& appletDescription();

}  // namespace qvex::applet
