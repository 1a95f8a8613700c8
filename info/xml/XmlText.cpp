#include "info/xml/XmlText.h"

#include <array>
#include <charconv>

namespace qvex::xml {
namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename T, typename... Format>
void appendNumber(std::string& out, T value, Format... format) {
    // Enough for any 64-bit integer and for %g with 12 digits.
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    out.append(buffer.data(), result.ptr);
}

// The reference a byte is written as, or null. Tab, line feed and carriage
// return are references too: an XML reader turns them into blanks in
// attributes and a carriage return into a line feed anywhere.
const char* referenceFor(unsigned char byte) {
    switch (byte) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        case '\t':
            return "&#9;";
        case '\n':
            return "&#10;";
        case '\r':
            return "&#13;";
        default:
            return nullptr;
    }
}

}  // namespace

void appendEscaped(std::string& out, const char* text) {
    if (text == nullptr) {
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const bool control = byte < 0x20 || (byte >= 0x7F && byte < 0xA0);
        if (const char* reference = referenceFor(byte)) {
            out += reference;
        } else if (control) {
            // dropped: control characters have no place in the document
        } else if (byte < 0x80) {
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

void appendSigned(std::string& out, std::int64_t value) {
    appendNumber(out, value);
}
void appendUnsigned(std::string& out, std::uint64_t value) {
    appendNumber(out, value);
}
void appendDouble(std::string& out, double value) {
    appendNumber(out, value, std::chars_format::general, 12);
}

}  // namespace qvex::xml
