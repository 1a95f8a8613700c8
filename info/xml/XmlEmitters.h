// One emitter per node kind of the GenICam document. Each appends its node
// to the text exactly as the document is laid out: every line ends with a
// line feed except the last of a parameter's block, which the caller ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvex/fg_records.h"

namespace qvex::xml {

// The document's own category: a name and, in order of addition, its child
// categories (the root's only) and the names of its features.
struct XmlCategory {
    std::string name;
    std::vector<XmlCategory> children;
    std::vector<std::string> features;
};

enum class Sign { Signed, Unsigned };

// The lines that place a register of `length` bytes at the record's id on
// the device port.
void writeRegisterLines(std::string& out, const ParameterInfoNode& record, std::int32_t length);
// A 4-byte integer register named after the record with "_Reg"; its closing
// tag ends no line.
void writeIntReg(std::string& out, const ParameterInfoNode& record, Sign sign);

// Kinds 1 and 11: the register, then the Integer feature that reads it.
void writeInteger(std::string& out, const ParameterInfoNode& record);
// Kind 6: the 8-byte register, then the Float feature that reads it.
void writeFloat(std::string& out, const ParameterInfoNode& record);
// Kind 5: a string register, which is its own feature.
void writeString(std::string& out, const ParameterInfoNode& record);
// Kind 3: the Enumeration with its described entries, then its register.
void writeEnumeration(std::string& out, const ParameterInfoNode& record);

// The root's element, then its children's.
void writeCategories(std::string& out, const XmlCategory& root);
void writePort(std::string& out);

// The node's name as markup, as every reference to the node spells it.
void appendName(std::string& out, const ParameterInfoNode& record);
// "<Description>" line, when the record has a display name.
void writeDescription(std::string& out, const ParameterInfoNode& record);

}  // namespace qvex::xml
