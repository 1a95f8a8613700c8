// The lookup-table family: what its files share (a port's tables with their
// design parameters, the table geometry of the applet, and the steps that
// fill the tables from the curve or a file and write them out) and its start
// step. No other family calls into this one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "handlers/Port.h"
#include "handlers/lut/LutTable.h"

namespace qvex::handlers::lut {

inline constexpr std::int32_t kLutTypeCustom = 0;      // from the user's file
inline constexpr std::int32_t kLutTypeProcessing = 3;  // from the curve

// One table of a port: where the record keeps it, the design parameter that
// receives it, and its channel id in a lookup-table file.
struct Channel {
    LutTable PortRecord::*table;
    applet::DesignKey key;
    std::int32_t fileId;
};

inline constexpr Channel kRed{&PortRecord::lutValueRed, applet::DesignKey::LookupTableRLUTcontent,
                              0};
inline constexpr Channel kGreen{&PortRecord::lutValueGreen,
                                applet::DesignKey::LookupTableGLUTcontent, 1};
inline constexpr Channel kBlue{&PortRecord::lutValueBlue, applet::DesignKey::LookupTableBLUTcontent,
                               2};
inline constexpr Channel kGray{&PortRecord::lutValue,
                               applet::DesignKey::LookupTableLookupTableLUTcontent, 3};

inline bool isColourApplet(const Port& p) {
    return p.description().colour != applet::ColourMode::Gray;
}

// The port's tables in the order they are computed, written and saved: red,
// green, blue, or the one gray table.
std::span<const Channel> channelsOf(const Port& p);

// The largest value an entry may hold: 2^out bits - 1.
inline std::uint32_t lutValueMax(const Port& p) {
    return (std::uint32_t{1} << p.description().lutOutBits) - 1;
}

// Start step: a port's tables get their size, all entries zero.
void startTables(PortRecord& record, const applet::AppletDescription& description);

// Writes one whole table to its design parameter.
void writeTable(const Port& p, const Channel& channel);

// Fills every table of the port from the processing curve of the cached
// values and writes them; nothing unless the type is the curve.
void applyLutProcessing(const Port& p);
// Fills the tables from the user's file and writes them; nothing unless the
// type is the file and a path is given. A file that is missing gives -2076;
// one that cannot be read or checks out wrong gives -5001 and changes nothing.
void applyLutContent(const Port& p, const std::string& path);
// Writes the port's tables as they stand to a lookup-table file; nothing for
// an empty path. -5001 when the file cannot be written.
void saveLutFile(const Port& p, const std::string& path);

}  // namespace qvex::handlers::lut
