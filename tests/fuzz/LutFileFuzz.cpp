// Arbitrary bytes as a lookup-table file, read the ways the lookup-table
// parameters read one: a gray channel and the three colour channels, with a
// table size taken from the input. Besides the sanitizers, the harness stops
// on any broken promise of the reader:
// - a channel never holds more values than asked for, nor more than the
//   file's element count, and never found more element lines than values;
// - the channels of one read share the header values;
// - what a read gave writes and reads back as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "persistence/LutFile.h"

namespace {

using qvex::fuzz::require;
using qvex::fuzz::workPath;

using qvex::LutChannel;
using qvex::TextFile;

void requireShape(const LutChannel& c, std::uint32_t maxElements) {
    require(c.values.size() <= maxElements, "more values than asked for");
    require(c.nrOfElements > 0 || c.values.empty(), "values without an element count");
    require(c.values.size() <= static_cast<std::uint32_t>(std::max(c.nrOfElements, 0)),
            "more values than the element count");
    require(c.elementLinesFound <= c.values.size(), "more element lines than values");
    require(c.sectionFound || c.elementLinesFound == 0, "elements without a section");
}

void requireSameHeader(const LutChannel& a, const LutChannel& b) {
    require(a.id == b.id && a.nrOfElements == b.nrOfElements && a.format == b.format &&
                a.number == b.number && a.values.size() == b.values.size(),
            "channels of one file differ in their header");
}

// A written channel reads back whole: every value, and the header with the
// number of values as its element count.
void requireReadBack(const LutChannel& written, const LutChannel& read) {
    require(read.sectionFound, "written section not found");
    require(read.values == written.values, "values changed by a write and read");
    require(read.elementLinesFound == written.values.size(), "written element lines missing");
    require(read.id == written.id && read.format == written.format && read.number == written.number,
            "header changed by a write and read");
    require(read.nrOfElements == static_cast<std::int32_t>(written.values.size()),
            "element count not the number of values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // The table size: small ones mostly (a read and two writes of a large
    // one are slow), and now and then 2^16 entries, as the largest tables.
    const std::uint32_t maxElements =
        (data[0] & 8) != 0 ? 65536u : (std::uint32_t{data[1]} << (data[0] & 7)) + 1;
    const std::string path = workPath("lut", "input.lut");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));

    LutChannel gray;
    require(TextFile::readLutChannel(path, gray, "[gray]", maxElements) == 0, "gray read failed");
    requireShape(gray, maxElements);
    LutChannel red, green, blue;
    require(TextFile::readRgbLut(path, red, green, blue, maxElements) == 0, "colour read failed");
    for (const LutChannel* c : {&red, &green, &blue}) {
        requireShape(*c, maxElements);
        requireSameHeader(gray, *c);
    }

    const std::string saved = workPath("lut", "saved.lut");
    require(TextFile::writeGrayLut(saved, gray) == 0, "gray write failed");
    LutChannel grayBack;
    require(TextFile::readLutChannel(saved, grayBack, "[gray]", maxElements) == 0,
            "gray read back failed");
    requireReadBack(gray, grayBack);

    // The colour form writes one header per channel and the reader takes the
    // first it finds, so the channels go out with the same header.
    require(TextFile::writeRgbLut(saved, red, green, blue) == 0, "colour write failed");
    LutChannel redBack, greenBack, blueBack;
    require(TextFile::readRgbLut(saved, redBack, greenBack, blueBack, maxElements) == 0,
            "colour read back failed");
    requireReadBack(red, redBack);
    requireReadBack(green, greenBack);
    requireReadBack(blue, blueBack);

    std::filesystem::remove(path);
    std::filesystem::remove(saved);
    return 0;
}
