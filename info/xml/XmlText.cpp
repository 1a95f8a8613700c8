#include "info/xml/XmlText.h"

#include <array>
#include <charconv>

namespace qvex::xml {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename T, typename... Format>
void appendNumber(std::string& out, T value, Format... format) {
    // Enough for any 64-bit integer and for %g with 12 digits.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      format...);
    out.append(buffer.data(), result.ptr);
}

}  // namespace

void appendEscaped(std::string& out, const char* text) {
    if (text == nullptr) {
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        switch (byte) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            case '\'': out += "&apos;"; continue;
            // Written out as references: an XML reader turns them into blanks
            // in attributes and a carriage return into a line feed anywhere.
            case '\t': out += "&#9;"; continue;
            case '\n': out += "&#10;"; continue;
            case '\r': out += "&#13;"; continue;
            default: break;
        }
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            continue;  // control characters have no place in the document
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            // The records' texts are Latin-1: one code point per byte.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}

std::string identifier(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isLetter(c) || (i > 0 && (isDigit(c) || c == '_'))) {
            name += c;
        }
    }
    return name;
}

void appendSigned(std::string& out, std::int64_t value) { appendNumber(out, value); }
void appendUnsigned(std::string& out, std::uint64_t value) { appendNumber(out, value); }
void appendDouble(std::string& out, double value) {
    appendNumber(out, value, std::chars_format::general, 12);
}

}  // namespace qvex::xml
