// Enumerations: the described entries in ascending order of value, a later
// entry of the same value replacing an earlier one; entries without a
// description are not offered. The register is signed as soon as an entry is
// negative, so that such an entry reads back as itself.
#include <map>

#include "info/xml/XmlEmitters.h"
#include "info/xml/XmlText.h"

namespace qvex::xml {

void writeEnumeration(std::string& out, const ParameterInfoNode& record) {
    const auto& e = record.value.enumeration;
    std::map<std::int32_t, const char*> entries;
    if (e.entryValues != nullptr && e.entryDescriptions != nullptr) {
        for (std::int32_t i = 0; i < e.entryCount; ++i) {
            if (e.entryDescriptions[i] != nullptr) {
                entries[e.entryValues[i]] = e.entryDescriptions[i];
            }
        }
    }
    out += "<Enumeration Name='";
    appendName(out, record);
    out += "'>\n";
    writeDescription(out, record);
    for (const auto& [value, text] : entries) {
        out += "<EnumEntry Name=\"";
        appendEscaped(out, text);
        out += "\">\n<Value>";
        appendSigned(out, value);
        out += "</Value>\n</EnumEntry>\n";
    }
    out += "<pValue>";
    appendName(out, record);
    out += "_Reg</pValue>\n</Enumeration>\n\n";
    const bool negative = !entries.empty() && entries.begin()->first < 0;
    writeIntReg(out, record, negative ? Sign::Signed : Sign::Unsigned);
}

}  // namespace qvex::xml
