// Lookup-table files (".lut"): the text form in which a port's tables are
// saved and from which a user's tables are loaded.
//
// Version 1.1: a comment line, then per channel a section line ("[red]",
// "[green]", "[blue]", or "[gray]"), an empty line, the header lines
// "id=<n>;", "nrOfElements=<n>;", "format=<n>;", "number=<n>;" and one line
// "<i>,<value>;" per entry. The reading rules are those of the files the
// applets have always written and read, so that every such file reads the
// same; where they would overflow or read without end they are bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvex {

// One channel of a lookup-table file.
struct LutChannel {
    std::vector<std::int32_t> values;  // entry 0 first
    std::int32_t id = 0;
    // As a read found it (negative stays negative); a write writes the
    // number of values instead.
    std::int32_t nrOfElements = 0;
    std::int32_t format = 0;
    std::uint8_t number = 0;  // read as an integer, kept in 8 bits

    // What a read found of the channel: whether its section line is there,
    // and how many element lines it read (values beyond them stay 0).
    bool sectionFound = false;
    std::uint32_t elementLinesFound = 0;
};

// Reads and writes lookup-table files. Each call handles one whole file: a
// read takes the file's bytes at once and holds nothing open afterwards; a
// write replaces the file only once the whole text is written.
class TextFile {
public:
    // Nothing larger is read: 65536 element lines of a full line each fit.
    static constexpr std::size_t kSizeLimit = std::size_t{16} * 1024 * 1024;
    // Lines are taken in pieces of at most this many bytes less one, the line
    // feed included; the rest of a longer line counts as a further line.
    static constexpr std::size_t kLineLimit = 256;
    static constexpr std::string_view kHeading = "# Lut data file v1.1";

    // True when the path names a regular file that opens for reading.
    static bool exists(const std::string& path);

    // Reads one channel from the section whose line contains `section`,
    // at most `maxElements` values. 0, or -1 when the file cannot be read
    // (not a regular file, larger than kSizeLimit, a read error).
    static int readLutChannel(const std::string& path, LutChannel& channel,
                              std::string_view section, std::uint32_t maxElements);
    // The three colour channels of "[red]", "[green]" and "[blue]" from one
    // read of the file.
    static int readRgbLut(const std::string& path, LutChannel& red, LutChannel& green,
                          LutChannel& blue, std::uint32_t maxElements);

    // 0, or -1 when the file cannot be written; an earlier file at the path
    // is then left as it was.
    static int writeGrayLut(const std::string& path, const LutChannel& gray);
    static int writeRgbLut(const std::string& path, const LutChannel& red, const LutChannel& green,
                           const LutChannel& blue);
};

}  // namespace qvex
