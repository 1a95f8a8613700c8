// Texts and numbers as the GenICam document writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvex::xml {

// Appends a record text as UTF-8 markup: Latin-1 bytes are re-encoded,
// control characters are dropped, and the five markup characters as well as
// tab, line feed and carriage return are written as references, so that a
// name reads back the same from an attribute and from element content.
// A null text appends nothing.
void appendEscaped(std::string& out, const char* text);

// The name made of a text's letters, and of its digits and underscores after
// its first character ("Pulse Form Generator 0" gives "PulseFormGenerator0").
std::string identifier(std::string_view text);

// Numbers in the classic form, whatever the process locale.
void appendSigned(std::string& out, std::int64_t value);
void appendUnsigned(std::string& out, std::uint64_t value);
// As %g with precision 12: fixed or exponent form, trailing zeros dropped.
void appendDouble(std::string& out, double value);

}  // namespace qvex::xml
