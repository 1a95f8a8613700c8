// The queries of the library export Info, each number named once. The SDK
// runtime asks them of a library before, or without, starting an applet; the
// get dispatcher asks one itself. Where what the runtime does with an answer
// is not the library's business, the name says what this family answers and
// keeps the number, so that queries with the same answer stay apart.
#pragma once

#include <cstdint>

namespace qvex {

// The version start-up hands the image service with an image file, which
// Info's ImageFileVersion query answers.
inline constexpr std::int32_t kImageFileVersion = 1878;

enum class InfoQuery : std::int32_t {
    // 1 when the applet delivers RGB pixels, 0 for Bayer and gray.
    RgbPixels = 848,
    // Answered 0.
    Zero1040 = 1040,
    // The icon: its PNG bytes (out) and their count (value).
    Icon = 1041,
    // The hardware-applet image built into the library (out) and its size in
    // bytes (value): what start-up hands the image service.
    EmbeddedImage = 1042,
    // The library's first and second identifier texts (out).
    FirstIdentifier = 1043,
    SecondIdentifier = 1044,
    // Answered 1.
    One1045 = 1045,
    // The number of ports, like ProcessCount.
    PortCount1792 = 1792,
    PortCount1872 = 1872,
    PortCount1888 = 1888,
    // Answered 131073 (0x20001).
    Fixed2048 = 2048,
    // Answered 0.
    Zero2160 = 2160,
    // The number start-up hands the image service with an image file.
    ImageFileVersion = 2176,
    // Answered 0.
    Zero2192 = 2192,
    // 0 written to value; answered 0.
    ZeroValue2304 = 2304,
    // Answered 0.
    Zero2560 = 2560,
    // 1 in the area applets, 0 in the line applets.
    AreaScan = 2816,
    // Answered 0.
    Zero3072 = 3072,
    Zero3328 = 3328,
    // The description text (out).
    Description = 4096,
    // The category text (out): the family's area or line applets.
    Category = 4112,
    // The property text (out): class, family, type, sensor, colour,
    // interface and lag as key=value pairs.
    Properties = 4128,
    // The board index (value) and the image handle (value) of the last
    // start-up in this process.
    LastBoardIndex = 4144,
    LastImageHandle = 4160,
    // The applet's name, version and build texts (out).
    AppletName = 4176,
    Version = 4192,
    Build = 4208,
    // The value of a symbolic name of the applet's enumerations; value
    // carries the name in, not an answer out.
    SymbolValue = 4352,
    // The number of camera processes: FG_NR_OF_PROCESSES.
    ProcessCount = 4608,
    // 1 for a valid port index, else an invalid argument.
    ValidPort4624 = 4624,
    ValidPort4640 = 4640,
    // The port index itself, for a valid index with arg 0.
    PortIndex4656 = 4656,
    PortIndex4672 = 4672,
    // 1 for a valid port index, else an invalid argument.
    ValidPort4688 = 4688,
    // For a valid port index: 10 in the colour applets (Bayer and RGB), 9 in
    // the gray ones.
    PortColourCode4704 = 4704,
};

}  // namespace qvex
