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
constexpr const char* referenceFor(unsigned char byte) {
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

enum class ByteClass : std::uint8_t { Plain, End, Reference, Control, Latin1 };

// What becomes of each byte of a record's text; the texts are Latin-1.
constexpr std::array<ByteClass, 256> kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (unsigned byte = 0; byte < classes.size(); ++byte) {
        if (byte == 0) {
            classes[byte] = ByteClass::End;
        } else if (referenceFor(static_cast<unsigned char>(byte)) != nullptr) {
            classes[byte] = ByteClass::Reference;
        } else if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            classes[byte] = ByteClass::Control;
        } else {
            classes[byte] = byte < 0x80 ? ByteClass::Plain : ByteClass::Latin1;
        }
    }
    return classes;
}();

}  // namespace

void appendEscaped(std::string& out, const char* text) {
    if (text == nullptr) {
        return;
    }
    const char* plain = text;  // start of the run copied as it is
    for (const char* p = text;; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const ByteClass kind = kByteClasses[byte];
        if (kind == ByteClass::Plain) {
            continue;
        }
        out.append(plain, p);
        plain = p + 1;
        switch (kind) {
            case ByteClass::End:
                return;
            case ByteClass::Reference:
                out += referenceFor(byte);
                break;
            case ByteClass::Latin1:
                // One code point per byte, two bytes in UTF-8.
                out += static_cast<char>(0xC0 | (byte >> 6));
                out += static_cast<char>(0x80 | (byte & 0x3F));
                break;
            default:
                break;  // control characters have no place in the document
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
