// Library queries that need no applet object: what the library is, its icon
// and image, and the values of its symbolic names. Every answer is a constant
// of the library except the board and image of the last start-up.
#include <algorithm>
#include <cstring>

#include "info/ParameterInfoContent.h"
#include "info/StartupRecord.h"
#include "qvex/fg_applet.h"
#include "registry/AppletDescription.h"
#include "registry/InfoQuery.h"

namespace {

using qvex::applet::AppletDescription;

// Writes the answer only when the caller passed a place for it, so a null pointer skips that part
// of the answer and the query still reports success.
void put(std::int32_t* value, std::int32_t v) {
    if (value != nullptr) {
        *value = v;
    }
}

// Same rule for pointer answers: a null `out` leaves nothing written, and the query's return value
// does not change.
void put(const void** out, const void* p) {
    if (out != nullptr) {
        *out = p;
    }
}

// Ports count from 0, so with a portCount of 2 the indices 0 and 1 pass and 2 fails.
bool validIndex(const AppletDescription& d, std::uint32_t index) {
    return index < static_cast<std::uint32_t>(d.portCount);
}

// The value of an identifier of the applet's enumerations: the symbols are
// exactly the entries its parameter information lists.
std::int32_t symbolValue(const char* name) {
    const auto symbols = qvex::applet::enumerationSymbols();
    // A binary search that depends on the symbols being sorted by strcmp byte order; it finds the
    // first symbol that does not sort before the name.
    const auto it = std::lower_bound(symbols.begin(), symbols.end(), name,
                                     [](const qvex::applet::EnumerationSymbol& s, const char* n) {
                                         return std::strcmp(s.name, n) < 0;
                                     });
    // The equality check rejects a name that only falls between two symbols, so any name not in
    // the list gives FG_ERROR_INVALID_ARGUMENT.
    return it != symbols.end() && std::strcmp(it->name, name) == 0 ? it->value
                                                                   : FG_ERROR_INVALID_ARGUMENT;
}

}  // namespace

extern "C" QVEX_API int32_t Info(int32_t query, uint32_t index, int32_t arg, int32_t* value,
                                 const void** out) {
    // Every answer is read from the library's description each time; the function keeps no state
    // of its own.
    const auto& d = qvex::applet::appletDescription();
    const bool gray = d.colour == qvex::applet::ColourMode::Gray;
    using Q = qvex::InfoQuery;
    // Any query number without a case falls to the default and gets FG_ERROR_NOT_SUPPORTED.
    switch (static_cast<Q>(query)) {
        case Q::RgbPixels:
            return d.colour == qvex::applet::ColourMode::Rgb ? 1 : 0;
        case Q::Zero1040:
        case Q::Zero2160:
        case Q::Zero2192:
        case Q::Zero2560:
        case Q::Zero3072:
        case Q::Zero3328:
            return 0;
        case Q::Icon:
            // The size goes in the value slot and the bytes in the out slot, and the caller may
            // ask for either one or both.
            put(value, static_cast<std::int32_t>(d.info.icon.size()));
            put(out, d.info.icon.data());
            return 0;
        case Q::EmbeddedImage:
            put(value, static_cast<std::int32_t>(d.image.size()));
            put(out, d.image.data());
            return 0;
        case Q::FirstIdentifier:
            put(out, d.info.identifiers[0]);
            return 0;
        case Q::SecondIdentifier:
            put(out, d.info.identifiers[1]);
            return 0;
        case Q::One1045:
            return 1;
        case Q::PortCount1792:
        case Q::PortCount1872:
        case Q::PortCount1888:
        case Q::ProcessCount:
            return d.portCount;
        case Q::Fixed2048:
            return 131073;
        case Q::ImageFileVersion:
            return qvex::kImageFileVersion;
        case Q::ZeroValue2304:
            put(value, 0);
            return 0;
        case Q::AreaScan:
            return d.scan == qvex::applet::ScanType::Area ? 1 : 0;
        case Q::Description:
            put(out, d.info.text);
            return 0;
        case Q::Category:
            put(out, d.info.category);
            return 0;
        case Q::Properties:
            put(out, d.info.properties);
            return 0;
        case Q::LastBoardIndex:
            put(value, qvex::lastBoardIndex(0));
            return 0;
        case Q::LastImageHandle:
            // Image handles are small numbers, so they fit the 32-bit answer.
            put(value, static_cast<std::int32_t>(
                           reinterpret_cast<std::intptr_t>(qvex::lastHapHandle(nullptr))));
            return 0;
        case Q::AppletName:
            put(out, d.name);
            return 0;
        case Q::Version:
            put(out, d.info.productVersion);
            return 0;
        case Q::Build:
            put(out, d.info.build);
            return 0;
        case Q::SymbolValue: {
            // The fourth argument carries the name to look up.
            const char* name = reinterpret_cast<const char*>(value);
            // The name is checked for null before symbolValue, because strcmp would read through
            // it.
            if (name == nullptr) {
                return FG_ERROR_INVALID_ARGUMENT;
            }
            return symbolValue(name);
        }
        case Q::ValidPort4624:
        case Q::ValidPort4640:
        case Q::ValidPort4688:
            // A valid index answers 1 rather than 0, and an invalid index answers the error code.
            return validIndex(d, index) ? 1 : FG_ERROR_INVALID_ARGUMENT;
        case Q::PortIndex4656:
        case Q::PortIndex4672:
            // The answer is the index itself only when arg is 0: with two ports, index 1 and arg 0
            // give 1, while arg 1 gives the error.
            return validIndex(d, index) && arg == 0 ? static_cast<std::int32_t>(index)
                                                    : FG_ERROR_INVALID_ARGUMENT;
        case Q::PortColourCode4704:
            if (!validIndex(d, index)) {
                return FG_ERROR_INVALID_ARGUMENT;
            }
            // Only gray is set apart here, so RGB and every other colour mode get the same code.
            return gray ? 9 : 10;
        default:
            return FG_ERROR_NOT_SUPPORTED;
    }
}
