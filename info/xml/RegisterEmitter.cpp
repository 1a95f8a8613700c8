// Registers: where a parameter's value lives on the device port (its SDK id
// is its address) and how its bytes read.
#include "info/xml/XmlEmitters.h"
#include "info/xml/XmlText.h"

namespace qvex::xml {
namespace {

// Bit 0 of the access word means readable and bit 1 writable: 3 gives RW, 1 gives RO, 2 gives WO
// and 0 gives an empty mode.
const char* accessMode(std::int32_t access) {
    const bool read = (access & 1) != 0;
    const bool write = (access & 2) != 0;
    if (read && write) {
        return "RW";
    }
    if (read) {
        return "RO";
    }
    return write ? "WO" : "";
}

}  // namespace

void appendName(std::string& out, const ParameterInfoNode& record) {
    appendEscaped(out, record.name);
}

void writeDescription(std::string& out, const ParameterInfoNode& record) {
    // A null or empty display name writes no Description element at all.
    if (record.displayName == nullptr || record.displayName[0] == '\0') {
        return;
    }
    out += "<Description>";
    appendEscaped(out, record.displayName);
    out += "</Description>\n";
}

void writeRegisterLines(std::string& out, const ParameterInfoNode& record, std::int32_t length) {
    // An id of 0 leaves the Address line out.
    if (record.id != 0) {
        out += "<Address>";
        appendSigned(out, record.id);
        out += "</Address>\n";
    }
    out += "<Length>";
    appendSigned(out, length);
    out += "</Length>\n<AccessMode>";
    out += accessMode(record.access);
    // Every register points at the single port that writePort declares.
    out += "</AccessMode>\n<pPort>DevicePort</pPort>\n";
}

void writeIntReg(std::string& out, const ParameterInfoNode& record, Sign sign) {
    out += "<IntReg Name=\"";
    appendName(out, record);
    out += "_Reg\">\n";
    // Four bytes, the width of the 32-bit values of integer and enumeration records.
    writeRegisterLines(out, record, 4);
    // Signed lets a negative value read back as itself; Unsigned lets values from 2^31 up read
    // back as such.
    out += sign == Sign::Signed ? "<Sign>Signed</Sign>\n" : "<Sign>Unsigned</Sign>\n";
    out += "<Endianess>LittleEndian</Endianess>\n</IntReg>";
}

}  // namespace qvex::xml
