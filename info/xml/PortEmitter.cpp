// The one port every register of the document lies on.
#include "info/xml/XmlEmitters.h"

namespace qvex::xml {

void writePort(std::string& out) {
    out += "<Port Name=\"DevicePort\"></Port>\n";
}

}  // namespace qvex::xml
