// Strings: the register is the feature, 4096 bytes at the record's id.
#include "info/xml/XmlEmitters.h"

namespace qvex::xml {

void writeString(std::string& out, const ParameterInfoNode& record) {
    out += "<StringReg Name=\"";
    appendName(out, record);
    out += "\">\n";
    writeDescription(out, record);
    writeRegisterLines(out, record, 4096);
    out += "</StringReg>";
}

}  // namespace qvex::xml
