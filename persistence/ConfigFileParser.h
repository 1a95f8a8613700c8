// Reader and writer of the applet's configuration files (extension ".grc").
//
// The file is plain text: a "[Kamerasektion]" header section, then one
// "[Port X]" section per camera port, each line a key, "=", a value and ";"
// (strings between single quotes). The parser keeps no model of the file:
// every look-up scans it from the top, so the matching rules below are the
// file format's reading rules. A file is read whole when the parser is made
// and lines end with a line feed, a carriage return before it being part of
// the line end; a saved file is written with line feeds only.
//
// Numbers are written and read in the classic "C" form whatever the process
// locale is; the locale belongs to the host application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace qvex {

class Fg_ConfigFileParser final {
public:
    static constexpr std::int32_t kNotFound = -8000;
    static constexpr std::int32_t kReadFailed = -1;
    // What a missed look-up leaves in its output; a typed read also takes any
    // value containing it for a miss.
    static constexpr std::string_view kErrorText = "Error";
    static constexpr std::string_view kHeaderSection = "[Kamerasektion]\n";
    // A saved file is some kilobytes (twenty at most, with both texts of
    // every port at their longest). Anything past this is not one of ours,
    // and since every look-up scans the whole file, the cap also bounds the
    // time a load can take.
    static constexpr std::size_t kMaxFileSize = std::size_t{256} << 10;

    // Without a path nothing is read (a save opens with setSaveFile). With
    // one that has the extension and names a regular file of at most
    // kMaxFileSize bytes, the file is read for the look-ups; otherwise there
    // is no file. The file itself is never written through this path, so
    // readOnly changes nothing.
    explicit Fg_ConfigFileParser(const char* path = nullptr, bool readOnly = false);
    // A save file that was not committed is discarded: the old file stays.
    ~Fg_ConfigFileParser() = default;
    Fg_ConfigFileParser(const Fg_ConfigFileParser&) = delete;
    Fg_ConfigFileParser& operator=(const Fg_ConfigFileParser&) = delete;

    // True when the path is given and contains ".grc" anywhere.
    static bool checkFileType(const char* path);
    // True when the path names a regular file of at most kMaxFileSize bytes
    // that can be opened for reading. A directory, FIFO or device is never
    // opened.
    static bool checkFileExist(const char* path);
    // Whether the constructor read a file.
    bool hasFile() const noexcept { return hasFile_; }

    // Starts a save: the lines go to a new file beside the target, which
    // commitSaveFile puts in place. False without the extension, or when the
    // target's folder cannot take the new file or the target is no regular
    // file.
    bool setSaveFile(const char* path);
    // Writes the new file out and renames it over the target, checking every
    // step; false on any failure, and then the target is as it was.
    bool commitSaveFile();

    // Writers return 0, or EOF when no save file is open. A text is written
    // up to its first line feed, so that no value can add a line.
    void writeConfigFileHeader();
    int writeConfigFile(std::string_view key, std::string_view text);       // key='text';
    int writeConfigFileValue(std::string_view key, std::string_view text);  // key=text;
    int writeConfigFileIntKey(std::string_view key, std::int32_t value);
    int writeConfigFileUInt64Key(std::string_view key, std::uint64_t value);
    int writeConfigFileUInt64Key(std::string_view key, std::int64_t value);
    int wrtiteConfigFileDoubleKey(std::string_view key, double value);
    static std::string portSectionName(std::uint32_t port);  // "[Port A]" for port 0
    void writePortSection(std::uint32_t port);

    // Header look-up: the first line containing the key anywhere that has a
    // value; the value is the second piece of the line cut at runs of "=" and
    // "'". 0, or kNotFound with "Error" in the output.
    std::int32_t parseKeyFromLine(std::string_view key, std::string& value);
    // A section starts at the first line that begins with the section text.
    // parseKey takes the first line starting with key and "=" anywhere after
    // it, on past later sections. 0, or kNotFound with "Error" in the output.
    std::int32_t parseKey(std::string_view section, std::string_view key, std::string& value);
    // Whether the section itself holds a line of the key: one starting with
    // key and "=" before the next line that begins with "[". A load asks this
    // of every key before it stores anything.
    bool hasKey(std::string_view section, std::string_view key);
    bool hasPortKey(std::uint32_t port, const char* key);

    // Conversions of a value text. The integer ones always give 0: the
    // 32-bit one reads like atoi (no digits: 0), the 64-bit ones like a
    // scanned decimal (no digits: output untouched), each saturating at its
    // type's limits. The double one takes only a whole decimal number, with
    // blanks around it at most, whose value is finite (an exponent of any
    // length; one too small reads as 0); anything else gives kReadFailed and
    // leaves the output untouched.
    static std::int32_t getIntValue(std::string_view text, std::int32_t& value);
    static std::int32_t getIntValue(std::string_view text, std::uint64_t& value);
    static std::int32_t getIntValue(std::string_view text, std::int64_t& value);
    static std::int32_t getDoubleValue(std::string_view text, double& value);

    // Typed reads: 0, or kReadFailed when the key is missing, its value text
    // contains "Error" or a double is invalid (the output is then untouched).
    std::int32_t parseIntKey(std::string_view section, std::string_view key, std::int32_t& value);
    std::int32_t parseIntKey(std::string_view section, std::string_view key, std::uint64_t& value);
    std::int32_t parseIntKey(std::string_view section, std::string_view key, std::int64_t& value);
    std::int32_t parseDoubleKey(std::string_view section, std::string_view key, double& value);
    std::int32_t parseIntKeyFromHeader(std::string_view key, std::int32_t& value);

    // Port reads: kReadFailed, output untouched, for a missing key name.
    std::int32_t parsePortIntKey(std::uint32_t port, const char* key, std::int32_t& value);
    std::int32_t parsePortIntKey(std::uint32_t port, const char* key, std::uint64_t& value);
    std::int32_t parsePortIntKey(std::uint32_t port, const char* key, std::int64_t& value);
    // 0, kNotFound with "Error" in the output, or kReadFailed for a missing
    // key name.
    std::int32_t parsePortStringKey(std::uint32_t port, const char* key, std::string& value);
    std::int32_t parsePortDoubleKey(std::uint32_t port, const char* key, double& value);

private:
    int writeLine(std::string_view line);
    template <typename T>
    std::int32_t parseNumberKey(std::string_view section, std::string_view key, T& value);
    template <typename T>
    std::int32_t parsePortNumberKey(std::uint32_t port, const char* key, T& value);

    std::string content_;  // line ends as line feeds only
    bool hasFile_ = false;
    templates::platform::ReplacementFile saveFile_;
};

}  // namespace qvex
