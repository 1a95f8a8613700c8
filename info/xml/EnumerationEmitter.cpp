// Enumerations: the described entries in ascending order of value, a later
// entry of the same value replacing an earlier one; entries without a
// description are not offered. The register is signed as soon as an entry is
// negative, so that such an entry reads back as itself.
#include <algorithm>
#include <vector>

#include "info/xml/XmlEmitters.h"
#include "info/xml/XmlText.h"

namespace qvex::xml {

void writeEnumeration(std::string& out, const ParameterInfoNode& record) {
    const auto& e = record.value.enumeration;
    struct Entry {
        std::int32_t value;
        std::int32_t index;
    };
    std::vector<Entry> entries;
    if (e.entryValues != nullptr && e.entryDescriptions != nullptr) {
        for (std::int32_t i = 0; i < e.entryCount; ++i) {
            if (e.entryDescriptions[i] != nullptr) {
                entries.push_back({e.entryValues[i], i});
            }
        }
    }
    // By value, the latest index of each value kept.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.value != b.value ? a.value < b.value : a.index > b.index;
    });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Entry& a, const Entry& b) { return a.value == b.value; }),
                  entries.end());
    out += "<Enumeration Name='";
    appendName(out, record);
    out += "'>\n";
    writeDescription(out, record);
    for (const Entry& entry : entries) {
        out += "<EnumEntry Name=\"";
        appendEscaped(out, e.entryDescriptions[entry.index]);
        out += "\">\n<Value>";
        appendSigned(out, entry.value);
        out += "</Value>\n</EnumEntry>\n";
    }
    out += "<pValue>";
    appendName(out, record);
    out += "_Reg</pValue>\n</Enumeration>\n\n";
    const bool negative = !entries.empty() && entries.front().value < 0;
    writeIntReg(out, record, negative ? Sign::Signed : Sign::Unsigned);
}

}  // namespace qvex::xml
