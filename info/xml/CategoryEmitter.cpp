// Categories, after all parameters: the root lists its child categories and
// each category its features, by the names the nodes carry.
#include "info/xml/XmlEmitters.h"

namespace qvex::xml {
namespace {

constexpr const char* kRootName = "Root";

void writeFeature(std::string& out, const std::string& name) {
    out += "<pFeature>";
    out += name;
    out += "</pFeature>\n";
}

void writeCategory(std::string& out, const XmlCategory& category) {
    out += "<Category Name='";
    out += category.name;
    out += "' ";
    if (category.name == kRootName) {
        out += "NameSpace='Standard'";
    }
    out += " >\n";
    for (const auto& child : category.children) {
        writeFeature(out, child.name);
    }
    for (const auto& feature : category.features) {
        writeFeature(out, feature);
    }
    out += "</Category>\n";
}

}  // namespace

void writeCategories(std::string& out, const XmlCategory& root) {
    writeCategory(out, root);
    for (const auto& child : root.children) {
        writeCategory(out, child);
    }
}

}  // namespace qvex::xml
