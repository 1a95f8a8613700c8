// 32-bit integers: the register carries the record's sign, so that the whole
// unsigned range reads back as the limits state it.
#include "info/xml/XmlEmitters.h"
#include "info/xml/XmlText.h"

namespace qvex::xml {
namespace {

void appendLimit(std::string& out, const ParameterInfoNode& record, std::int32_t word) {
    if (record.kind == PARAMETER_INFO_UINT32) {
        appendUnsigned(out, static_cast<std::uint32_t>(word));
    } else {
        appendSigned(out, word);
    }
}

}  // namespace

void writeInteger(std::string& out, const ParameterInfoNode& record) {
    const auto& limits = record.value.int32Limits;
    writeIntReg(out, record, record.kind == PARAMETER_INFO_UINT32 ? Sign::Unsigned : Sign::Signed);
    out += "\n<Integer Name='";
    appendName(out, record);
    out += "'>\n";
    writeDescription(out, record);
    out += "<pValue>";
    appendName(out, record);
    out += "_Reg</pValue>\n<Min>";
    appendLimit(out, record, limits.minimum);
    out += "</Min>\n<Max>";
    appendLimit(out, record, limits.maximum);
    out += "</Max>\n";
    if (limits.step != 0) {
        out += "<Inc>";
        appendLimit(out, record, limits.step);
        out += "</Inc>\n";
    }
    out += "</Integer>";
}

}  // namespace qvex::xml
