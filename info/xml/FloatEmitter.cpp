// Doubles: an 8-byte register; the feature has limits but no increment.
#include "info/xml/XmlEmitters.h"
#include "info/xml/XmlText.h"

namespace qvex::xml {

void writeFloat(std::string& out, const ParameterInfoNode& record) {
    const auto& limits = record.value.doubleLimits;
    out += "<FloatReg Name=\"";
    appendName(out, record);
    out += "_Reg\">\n";
    // Eight bytes, the width of the double the limits are held as.
    writeRegisterLines(out, record, 8);
    out += "<Endianess>LittleEndian</Endianess>\n</FloatReg>\n<Float Name=\"";
    appendName(out, record);
    out += "\">\n";
    writeDescription(out, record);
    out += "<pValue>";
    appendName(out, record);
    out += "_Reg</pValue>\n<Min>";
    // Twelve significant digits, so a minimum of 0.1 is written as 0.1 rather than as its longer
    // binary expansion.
    appendDouble(out, limits.minimum);
    out += "</Min>\n<Max>";
    appendDouble(out, limits.maximum);
    // No line feed here; the caller ends the block.
    out += "</Max>\n</Float>";
}

}  // namespace qvex::xml
