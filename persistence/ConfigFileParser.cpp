#include "persistence/ConfigFileParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace qvex {

namespace {

constexpr std::string_view kFileExtension = ".grc";
// A plain value runs between these; quotes are skipped for numbers too.
constexpr std::string_view kValueDelimiters = "=;'";
// Header lines are cut at these only, so ";" and the line end stay with a
// value that no quote ends.
constexpr std::string_view kHeaderDelimiters = "='";

// White space as the "C" locale classifies it, whatever the process locale.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Optional sign and decimal digits after leading blanks, like the C integer
// conversions; magnitude is only meaningful when digits is true.
struct DecimalText {
    bool digits = false;
    bool negative = false;
    bool overflow = false;
    std::uint64_t magnitude = 0;
};

DecimalText scanDecimal(std::string_view text) {
    text = skipBlanks(text);
    DecimalText result;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        result.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign of its own, which the C conversions refuse
    // after the one just read.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return result;
    }
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), result.magnitude);
    result.digits = true;
    result.overflow = error == std::errc::result_out_of_range;
    return result;
}

template <typename T>
T clampedSigned(const DecimalText& scanned) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (!scanned.negative) {
        return scanned.overflow || scanned.magnitude > kMax ? std::numeric_limits<T>::max()
                                                            : static_cast<T>(scanned.magnitude);
    }
    // Past kMax the result is the most negative value: exact for kMax + 1,
    // saturated beyond, as the C conversions do.
    if (scanned.overflow || scanned.magnitude > kMax) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(-static_cast<std::int64_t>(scanned.magnitude));
}

std::string_view trimBlanks(std::string_view text) {
    text = skipBlanks(text);
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with an optional point (a digit on one side of it at least), then
// an optional exponent with an optional sign and at least one digit: the
// forms the writer makes, and nothing else (no "inf", "nan", hexadecimal or
// trailing text).
bool isDecimalNumber(std::string_view text) {
    std::size_t at = 0;
    std::size_t digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponentStart = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        if (at == exponentStart) {
            return false;
        }
    }
    return at == text.size();
}

// Rough power of ten of a decimal number that from_chars found out of range,
// right in its sign: positive for one too large, else too small.
std::int64_t roughPower(std::string_view number) {
    const std::size_t mark = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, mark);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return 0;
    }
    std::int64_t power = first < point ? static_cast<std::int64_t>(point - first)
                                       : -static_cast<std::int64_t>(first - point);
    if (mark != std::string_view::npos) {
        const DecimalText exponent = scanDecimal(number.substr(mark + 1));
        constexpr std::uint64_t kBeyondAnyRange = 1'000'000'000;
        const auto size = static_cast<std::int64_t>(
            exponent.overflow ? kBeyondAnyRange : std::min(exponent.magnitude, kBeyondAnyRange));
        power += exponent.negative ? -size : size;
    }
    return power;
}

std::optional<double> parseDouble(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!isDecimalNumber(text)) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from zero reads as zero; too large is no value.
        if (roughPower(text) > 0) {
            return std::nullopt;
        }
        value = 0.0;
    } else if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

template <typename T>
std::string formatInteger(T value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Twelve significant digits; an exponent gets a sign and at least three
// digits (1e-005), the form the files have always had.
std::string formatDouble(double value) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    std::string text(buffer, end);
    const std::size_t mark = text.find('e');
    if (mark != std::string::npos) {
        const std::size_t digits = mark + 2;
        const std::size_t count = text.size() - digits;
        if (count < 3) {
            text.insert(digits, 3 - count, '0');
        }
    }
    return text;
}

// The value of a key line, given the text after the key's "=".
std::string_view plainValue(std::string_view rest) {
    const std::size_t begin = rest.find_first_not_of(kValueDelimiters);
    if (begin == std::string_view::npos) {
        return {};
    }
    rest = rest.substr(begin);
    rest = rest.substr(0, rest.find_first_of(kValueDelimiters));
    if (rest.front() == '\n' || rest.front() == '\r') {
        return {};
    }
    return rest;
}

// The second piece of a header line; none when the line has only one.
std::optional<std::string_view> secondPiece(std::string_view line) {
    std::size_t position = line.find_first_not_of(kHeaderDelimiters);
    position = line.find_first_of(kHeaderDelimiters, position);
    position = line.find_first_not_of(kHeaderDelimiters, position);
    if (position == std::string_view::npos) {
        return std::nullopt;
    }
    line = line.substr(position);
    return line.substr(0, line.find_first_of(kHeaderDelimiters));
}

// Lines of the file in order, each with its line feed when it has one.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}
    bool next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = rest_.find('\n');
        const std::size_t length = end == std::string_view::npos ? rest_.size() : end + 1;
        line = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return true;
    }

private:
    std::string_view rest_;
};

bool isKeyLine(std::string_view line, std::string_view key) {
    return line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=';
}

// Moves the lines just past the first line that begins with the section
// text; false when there is none. So a text inside a value (a saved path
// naming "[Port B]") never starts a section.
bool enterSection(Lines& lines, std::string_view section) {
    std::string_view line;
    while (lines.next(line)) {
        if (line.starts_with(section)) {
            return true;
        }
    }
    return false;
}

// A value is written up to its first line feed: the rest would read as lines
// of their own, key or section lines among them.
std::string_view oneLine(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

// A carriage return right before a line feed is part of the line end.
std::string withLineFeeds(std::string text) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < text.size(); ++from) {
        if (text[from] == '\r' && from + 1 < text.size() && text[from + 1] == '\n') {
            continue;
        }
        text[to++] = text[from];
    }
    text.resize(to);
    return text;
}

}  // namespace

Fg_ConfigFileParser::Fg_ConfigFileParser(const char* path, bool /*readOnly*/) {
    std::string content;
    if (checkFileType(path) && templates::platform::readRegularFile(path, kMaxFileSize, content) ==
                                   templates::platform::FileStatus::ok) {
        content_ = withLineFeeds(std::move(content));
        hasFile_ = true;
    }
}

bool Fg_ConfigFileParser::checkFileType(const char* path) {
    return path != nullptr && std::string_view(path).find(kFileExtension) != std::string_view::npos;
}

bool Fg_ConfigFileParser::checkFileExist(const char* path) {
    return templates::platform::checkRegularFile(path, kMaxFileSize) ==
           templates::platform::FileStatus::ok;
}

bool Fg_ConfigFileParser::setSaveFile(const char* path) {
    if (!checkFileType(path)) {
        saveFile_.discard();
        return false;
    }
    return saveFile_.open(path);
}

bool Fg_ConfigFileParser::commitSaveFile() {
    return saveFile_.commit();
}

int Fg_ConfigFileParser::writeLine(std::string_view line) {
    return saveFile_.write(line) ? 0 : EOF;
}

void Fg_ConfigFileParser::writeConfigFileHeader() {
    writeLine(std::string(kHeaderSection) + "\nConfigFileVersion=2.0;\n");
}

int Fg_ConfigFileParser::writeConfigFile(std::string_view key, std::string_view text) {
    std::string line(key);
    line.append("='").append(oneLine(text)).append("';\n");
    return writeLine(line);
}

int Fg_ConfigFileParser::writeConfigFileValue(std::string_view key, std::string_view text) {
    std::string line(key);
    line.append("=").append(oneLine(text)).append(";\n");
    return writeLine(line);
}

int Fg_ConfigFileParser::writeConfigFileIntKey(std::string_view key, std::int32_t value) {
    return writeConfigFileValue(key, formatInteger(value));
}

int Fg_ConfigFileParser::writeConfigFileUInt64Key(std::string_view key, std::uint64_t value) {
    return writeConfigFileValue(key, formatInteger(value));
}

int Fg_ConfigFileParser::writeConfigFileUInt64Key(std::string_view key, std::int64_t value) {
    return writeConfigFileValue(key, formatInteger(value));
}

int Fg_ConfigFileParser::wrtiteConfigFileDoubleKey(std::string_view key, double value) {
    return writeConfigFileValue(key, formatDouble(value));
}

std::string Fg_ConfigFileParser::portSectionName(std::uint32_t port) {
    std::string name = "[Port ";
    // The letter wraps in 8 bits, as it always has for ports past "Z".
    name.push_back(static_cast<char>(static_cast<unsigned char>('A' + port)));
    name.push_back(']');
    return name;
}

void Fg_ConfigFileParser::writePortSection(std::uint32_t port) {
    writeLine("\n" + portSectionName(port) + "\n");
}

std::int32_t Fg_ConfigFileParser::parseKeyFromLine(std::string_view key, std::string& value) {
    Lines lines(content_);
    std::string_view line;
    while (lines.next(line)) {
        if (line.find(key) == std::string_view::npos) {
            continue;
        }
        // A line naming the key without a value is not the key's line; the
        // scan goes on to the next one that names it.
        if (const auto piece = secondPiece(line)) {
            value = *piece;
            return 0;
        }
    }
    value = kErrorText;
    return kNotFound;
}

std::int32_t Fg_ConfigFileParser::parseKey(std::string_view section, std::string_view key,
                                           std::string& value) {
    Lines lines(content_);
    if (enterSection(lines, section)) {
        // The scan runs on past later section lines to the end of the file.
        std::string_view line;
        while (lines.next(line)) {
            if (isKeyLine(line, key)) {
                value = plainValue(line.substr(key.size() + 1));
                return 0;
            }
        }
    }
    value = kErrorText;
    return kNotFound;
}

bool Fg_ConfigFileParser::hasKey(std::string_view section, std::string_view key) {
    Lines lines(content_);
    if (!enterSection(lines, section)) {
        return false;
    }
    std::string_view line;
    while (lines.next(line) && !line.starts_with('[')) {
        if (isKeyLine(line, key)) {
            return true;
        }
    }
    return false;
}

bool Fg_ConfigFileParser::hasPortKey(std::uint32_t port, const char* key) {
    return key != nullptr && hasKey(portSectionName(port), key);
}

std::int32_t Fg_ConfigFileParser::getIntValue(std::string_view text, std::int32_t& value) {
    const DecimalText scanned = scanDecimal(text);
    value = scanned.digits ? clampedSigned<std::int32_t>(scanned) : 0;
    return 0;
}

std::int32_t Fg_ConfigFileParser::getIntValue(std::string_view text, std::uint64_t& value) {
    const DecimalText scanned = scanDecimal(text);
    if (scanned.digits) {
        // A minus sign wraps, as the unsigned C conversions do.
        value = scanned.overflow   ? std::numeric_limits<std::uint64_t>::max()
                : scanned.negative ? 0 - scanned.magnitude
                                   : scanned.magnitude;
    }
    return 0;
}

std::int32_t Fg_ConfigFileParser::getIntValue(std::string_view text, std::int64_t& value) {
    const DecimalText scanned = scanDecimal(text);
    if (scanned.digits) {
        value = clampedSigned<std::int64_t>(scanned);
    }
    return 0;
}

std::int32_t Fg_ConfigFileParser::getDoubleValue(std::string_view text, double& value) {
    const std::optional<double> parsed = parseDouble(text);
    if (!parsed) {
        return kReadFailed;
    }
    value = *parsed;
    return 0;
}

template <typename T>
std::int32_t Fg_ConfigFileParser::parseNumberKey(std::string_view section, std::string_view key,
                                                 T& value) {
    std::string text;
    parseKey(section, key, text);
    if (text.find(kErrorText) != std::string::npos) {
        return kReadFailed;
    }
    if constexpr (std::is_same_v<T, double>) {
        return getDoubleValue(text, value);
    } else {
        return getIntValue(text, value);
    }
}

std::int32_t Fg_ConfigFileParser::parseIntKey(std::string_view section, std::string_view key,
                                              std::int32_t& value) {
    return parseNumberKey(section, key, value);
}

std::int32_t Fg_ConfigFileParser::parseIntKey(std::string_view section, std::string_view key,
                                              std::uint64_t& value) {
    return parseNumberKey(section, key, value);
}

std::int32_t Fg_ConfigFileParser::parseIntKey(std::string_view section, std::string_view key,
                                              std::int64_t& value) {
    return parseNumberKey(section, key, value);
}

std::int32_t Fg_ConfigFileParser::parseDoubleKey(std::string_view section, std::string_view key,
                                                 double& value) {
    return parseNumberKey(section, key, value);
}

std::int32_t Fg_ConfigFileParser::parseIntKeyFromHeader(std::string_view key, std::int32_t& value) {
    return parseNumberKey(kHeaderSection, key, value);
}

template <typename T>
std::int32_t Fg_ConfigFileParser::parsePortNumberKey(std::uint32_t port, const char* key,
                                                     T& value) {
    if (key == nullptr) {
        return kReadFailed;
    }
    return parseNumberKey(portSectionName(port), key, value);
}

std::int32_t Fg_ConfigFileParser::parsePortIntKey(std::uint32_t port, const char* key,
                                                  std::int32_t& value) {
    return parsePortNumberKey(port, key, value);
}

std::int32_t Fg_ConfigFileParser::parsePortIntKey(std::uint32_t port, const char* key,
                                                  std::uint64_t& value) {
    return parsePortNumberKey(port, key, value);
}

std::int32_t Fg_ConfigFileParser::parsePortIntKey(std::uint32_t port, const char* key,
                                                  std::int64_t& value) {
    return parsePortNumberKey(port, key, value);
}

std::int32_t Fg_ConfigFileParser::parsePortStringKey(std::uint32_t port, const char* key,
                                                     std::string& value) {
    if (key == nullptr) {
        return kReadFailed;
    }
    return parseKey(portSectionName(port), key, value);
}

std::int32_t Fg_ConfigFileParser::parsePortDoubleKey(std::uint32_t port, const char* key,
                                                     double& value) {
    return parsePortNumberKey(port, key, value);
}

}  // namespace qvex
