#include "persistence/LutFile.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <span>

#include "platform/Files.h"

namespace qvex {

namespace {

namespace fs = templates::platform;

constexpr std::string_view kHeaderDelimiters = "='";
constexpr std::string_view kElementDelimiters = ",";

// The file's lines as the reading rules see them, one after the other: a
// line runs up to and including its line feed, but holds at most
// kLineLimit - 1 bytes; matching sees it up to its first NUL byte.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    bool next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const auto feed = rest_.find('\n');
        const auto length = std::min(feed == std::string_view::npos ? rest_.size() : feed + 1,
                                     TextFile::kLineLimit - 1);
        line = rest_.substr(0, length);
        line = line.substr(0, line.find('\0'));
        rest_.remove_prefix(length);
        return true;
    }

private:
    std::string_view rest_;
};

bool contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// The second of the pieces that runs of delimiters cut a line into (a run
// at the start is skipped); none when the line has no second piece.
std::optional<std::string_view> secondPiece(std::string_view line, std::string_view delimiters) {
    auto start = line.find_first_not_of(delimiters);
    auto end = line.find_first_of(delimiters, start);
    if (start == std::string_view::npos || end == std::string_view::npos) {
        return std::nullopt;
    }
    start = line.find_first_not_of(delimiters, end);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    end = line.find_first_of(delimiters, start);
    return line.substr(start, end == std::string_view::npos ? end : end - start);
}

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The leading integer of a text: white space, an optional sign and digits;
// 0 where there is none. A number beyond 32 bits gives the nearest 32-bit
// one rather than overflowing.
std::int32_t leadingInt(std::string_view text) {
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), kBeyond);
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The header values: each from the first line of the whole file that
// contains its key anywhere, whatever section it lies in; 0 where there is
// none. So every channel of a file gets the same ones.
struct Header {
    std::int32_t id = 0;
    std::int32_t nrOfElements = 0;
    std::int32_t format = 0;
    std::int32_t number = 0;
};

Header readHeader(std::string_view text) {
    Header header;
    struct Key {
        std::string_view name;
        std::int32_t Header::*value;
        bool found = false;
    };
    Key keys[] = {{"id", &Header::id},
                  {"nrOfElements", &Header::nrOfElements},
                  {"format", &Header::format},
                  {"number", &Header::number}};
    std::size_t left = std::size(keys);
    Lines lines(text);
    std::string_view line;
    while (left > 0 && lines.next(line)) {
        for (auto& key : keys) {
            if (!key.found && contains(line, key.name)) {
                const auto piece = secondPiece(line, kHeaderDelimiters);
                header.*key.value = piece ? leadingInt(*piece) : 0;
                key.found = true;
                --left;
            }
        }
    }
    return header;
}

// A channel being read: its section and the element it waits for.
struct ChannelScan {
    LutChannel& channel;
    std::string_view section;
    std::uint32_t next = 0;
    std::string awaited = "0,";

    bool finished() const { return channel.sectionFound && next == channel.values.size(); }
};

// Reads the channels in one pass over the file. A channel's reading starts
// at the first line that contains its section (that line is examined too)
// and runs on past later sections; element i comes from the next line that
// contains "i," anywhere, so elements come in order.
void readChannels(std::string_view text, std::span<ChannelScan> scans, std::uint32_t maxElements) {
    const auto header = readHeader(text);
    const std::uint32_t count =
        header.nrOfElements < 1
            ? 0u
            : std::min(static_cast<std::uint32_t>(header.nrOfElements), maxElements);
    for (auto& s : scans) {
        s.channel.id = header.id;
        s.channel.nrOfElements = header.nrOfElements;
        s.channel.format = header.format;
        s.channel.number = static_cast<std::uint8_t>(header.number);  // kept in 8 bits
        s.channel.values.assign(count, 0);
        s.channel.sectionFound = false;
    }
    Lines lines(text);
    std::string_view line;
    bool finished = false;
    while (!finished && lines.next(line)) {
        finished = true;
        for (auto& s : scans) {
            auto& c = s.channel;
            if (!c.sectionFound && contains(line, s.section)) {
                c.sectionFound = true;
            }
            if (c.sectionFound && s.next < c.values.size() && contains(line, s.awaited)) {
                const auto piece = secondPiece(line, kElementDelimiters);
                c.values[s.next] = piece ? leadingInt(*piece) : 0;
                ++s.next;
                s.awaited = std::to_string(s.next) + ",";
            }
            finished = finished && s.finished();
        }
    }
    for (auto& s : scans) {
        s.channel.elementLinesFound = s.next;
    }
}

int readFile(const std::string& path, std::string& text) {
    const auto status = fs::readRegularFile(path.c_str(), TextFile::kSizeLimit, text);
    return status == fs::FileStatus::ok ? 0 : -1;
}

void appendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Every written line is short: two numbers of at most 11 characters each.
void appendLine(std::string& out, std::string_view key, std::int64_t value) {
    out += key;
    out += '=';
    appendNumber(out, value);
    out += ";\n";
}

void appendChannel(std::string& out, const LutChannel& channel) {
    appendLine(out, "id", channel.id);
    appendLine(out, "nrOfElements", static_cast<std::int64_t>(channel.values.size()));
    appendLine(out, "format", channel.format);
    appendLine(out, "number", channel.number);
    for (std::size_t i = 0; i < channel.values.size(); ++i) {
        appendNumber(out, static_cast<std::int64_t>(i));
        out += ',';
        appendNumber(out, channel.values[i]);
        out += ";\n";
    }
}

int writeFile(const std::string& path, const std::string& text) {
    fs::ReplacementFile file;
    return file.open(path.c_str()) && file.write(text) && file.commit() ? 0 : -1;
}

}  // namespace

bool TextFile::exists(const std::string& path) {
    return fs::checkRegularFile(path.c_str(), std::numeric_limits<std::size_t>::max()) ==
           fs::FileStatus::ok;
}

int TextFile::readLutChannel(const std::string& path, LutChannel& channel, std::string_view section,
                             std::uint32_t maxElements) {
    std::string text;
    if (readFile(path, text) != 0) {
        return -1;
    }
    ChannelScan scans[] = {{channel, section}};
    readChannels(text, scans, maxElements);
    return 0;
}

int TextFile::readRgbLut(const std::string& path, LutChannel& red, LutChannel& green,
                         LutChannel& blue, std::uint32_t maxElements) {
    std::string text;
    if (readFile(path, text) != 0) {
        return -1;
    }
    ChannelScan scans[] = {{red, "[red]"}, {green, "[green]"}, {blue, "[blue]"}};
    readChannels(text, scans, maxElements);
    return 0;
}

int TextFile::writeGrayLut(const std::string& path, const LutChannel& gray) {
    std::string text(kHeading);
    text += "\n\n\n\n[gray]\n\n";
    appendChannel(text, gray);
    return writeFile(path, text);
}

int TextFile::writeRgbLut(const std::string& path, const LutChannel& red, const LutChannel& green,
                          const LutChannel& blue) {
    std::string text(kHeading);
    text += "\n\n[red]\n\n";
    appendChannel(text, red);
    text += "\n\n[green]\n\n";
    appendChannel(text, green);
    text += "\n\n[blue]\n\n";
    appendChannel(text, blue);
    return writeFile(path, text);
}

}  // namespace qvex
