// Arbitrary bytes as a configuration file: the parser reads them the way a
// load does, then saves what it read and reads that back. Besides the
// sanitizers, the harness stops on any broken promise of the parser:
// - a key present in a port section can be read from it;
// - a value read has no delimiter in it, and a double read is finite;
// - a failed typed read leaves its output as it was;
// - what a save writes reads back as it was written (a text up to its first
//   line feed, a double to twelve digits).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "persistence/ConfigFileParser.h"

namespace {

using qvex::fuzz::require;
using qvex::fuzz::workPath;

using qvex::Fg_ConfigFileParser;

// Keys of the saved files: integers, doubles, 64-bit and string keys alike.
constexpr const char* kKeys[] = {
    "FG_TIMEOUT",
    "FG_DEBUGFILE",
    "FG_WIDTH",
    "FG_HEIGHT",
    "FG_XOFFSET",
    "FG_CAMERASIMULATOR_FRAMERATE",
    "FG_LUT_CUSTOM_FILE",
    "FG_PROCESSING_GAMMA",
    "FG_SCALINGFACTOR_RED",
    "FG_TRIGGERIN_DEBOUNCE",
    "FG_LINETRIGGERDEBOUNCING",
    "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE",
};
constexpr std::uint32_t kPorts = 2;

// A path in the temporary folder for this process, for the file read and
struct Value {
    std::string key;
    std::string text;
    std::int32_t integer = 0;
    std::int64_t wide = 0;
    bool hasDouble = false;
    double real = 0.0;
};

std::string upToLineFeed(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The look-ups of one port key, with their promises; the values that could
// be read go to values.
void readPortKey(Fg_ConfigFileParser& parser, std::uint32_t port, const char* key,
                 std::vector<Value>& values) {
    constexpr std::int32_t kUntouched = 0x5eed;
    std::string text;
    const std::int32_t found = parser.parsePortStringKey(port, key, text);
    require(found == 0 || found == Fg_ConfigFileParser::kNotFound, "string read result");
    require(!parser.hasPortKey(port, key) || found == 0, "present key not read");
    if (found != 0) {
        require(text == Fg_ConfigFileParser::kErrorText, "miss without Error");
    }
    require(found != 0 || text.find_first_of("=;'") == std::string::npos, "delimiter in value");

    std::int32_t integer = kUntouched;
    const std::int32_t intRead = parser.parsePortIntKey(port, key, integer);
    const bool errorText = text.find(Fg_ConfigFileParser::kErrorText) != std::string::npos;
    require(intRead == (errorText ? Fg_ConfigFileParser::kReadFailed : 0), "int read result");
    require(intRead == 0 || integer == kUntouched, "failed int read wrote");
    std::int64_t wide = kUntouched;
    std::uint64_t unsignedWide = kUntouched;
    require(parser.parsePortIntKey(port, key, wide) == intRead, "int64 read result");
    require(parser.parsePortIntKey(port, key, unsignedWide) == intRead, "uint64 read result");

    double real = kUntouched;
    const std::int32_t doubleRead = parser.parsePortDoubleKey(port, key, real);
    require(doubleRead == 0 || doubleRead == Fg_ConfigFileParser::kReadFailed, "double result");
    require(doubleRead == 0 ? std::isfinite(real) : real == kUntouched, "double value");

    if (found == 0) {
        values.push_back({std::to_string(port) + key, text, integer, wide, doubleRead == 0, real});
    }
}

// Saves the values under keys of their own, then reads them back.
void saveAndReadBack(const std::vector<Value>& values) {
    const std::string path = workPath("config", "saved.grc");
    {
        Fg_ConfigFileParser parser;
        require(parser.setSaveFile(path.c_str()), "save file refused");
        parser.writeConfigFileHeader();
        parser.writeConfigFileIntKey("AktivePort", 0);
        parser.writePortSection(0);
        for (const Value& v : values) {
            parser.writeConfigFile("S" + v.key, v.text);
            parser.writeConfigFileIntKey("I" + v.key, v.integer);
            parser.writeConfigFileUInt64Key("W" + v.key, v.wide);
            if (v.hasDouble) {
                parser.wrtiteConfigFileDoubleKey("D" + v.key, v.real);
            }
        }
        require(parser.commitSaveFile(), "save failed");
    }
    Fg_ConfigFileParser parser(path.c_str(), true);
    require(parser.hasFile(), "saved file not read");
    std::int32_t port = -1;
    require(parser.parseIntKeyFromHeader("AktivePort", port) == 0 && port == 0, "header");
    for (const Value& v : values) {
        std::string text;
        require(parser.parsePortStringKey(0, ("S" + v.key).c_str(), text) == 0, "text missing");
        require(text == upToLineFeed(v.text), "text changed");
        std::int32_t integer = 0;
        require(parser.parsePortIntKey(0, ("I" + v.key).c_str(), integer) == 0, "int missing");
        require(integer == v.integer, "int changed");
        std::int64_t wide = 0;
        require(parser.parsePortIntKey(0, ("W" + v.key).c_str(), wide) == 0, "int64 missing");
        require(wide == v.wide, "int64 changed");
        if (v.hasDouble) {
            double real = 0.0;
            require(parser.parsePortDoubleKey(0, ("D" + v.key).c_str(), real) == 0,
                    "double missing");
            require(std::fabs(real - v.real) <= 1e-11 * std::fabs(v.real), "double changed");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The conversions on their own, on the whole input.
    std::int32_t integer = 0;
    require(Fg_ConfigFileParser::getIntValue(bytes, integer) == 0, "int conversion");
    double real = 1.0;
    if (Fg_ConfigFileParser::getDoubleValue(bytes, real) == 0) {
        require(std::isfinite(real), "double conversion not finite");
    }

    const std::string path = workPath("config", "input.grc");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(size));
    Fg_ConfigFileParser parser(path.c_str(), true);
    require(parser.hasFile() == (size <= Fg_ConfigFileParser::kMaxFileSize), "file not read");

    std::string text;
    parser.parseKeyFromLine("Hersteller", text);
    parser.parseKeyFromLine("Typ", text);
    std::int32_t activePort = 0;
    const std::int32_t headerRead = parser.parseIntKeyFromHeader("AktivePort", activePort);
    const std::int32_t headerFound =
        parser.parseKey(Fg_ConfigFileParser::kHeaderSection, "AktivePort", text);
    require(!parser.hasKey(Fg_ConfigFileParser::kHeaderSection, "AktivePort") || headerFound == 0,
            "present header key not read");
    require((headerRead == 0) == (text.find(Fg_ConfigFileParser::kErrorText) == std::string::npos),
            "header int read result");

    std::vector<Value> values;
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        for (const char* key : kKeys) {
            readPortKey(parser, port, key, values);
        }
    }
    saveAndReadBack(values);
    std::filesystem::remove(path);
    std::filesystem::remove(workPath("config", "saved.grc"));
    return 0;
}
