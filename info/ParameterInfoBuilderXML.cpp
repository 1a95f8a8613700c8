/*
 * Produces one port's GenICam register description as text. buildXml writes a fixed header, then
 * walks the port's root categories under the parameter lock and recurses through their child
 * categories. Each visible parameter of a supported kind is written as its register and feature,
 * and its feature name is collected into a flat category named after its direct parent. After the
 * walk, those categories and the port node are written, and the document is closed. The collected
 * categories and the last-parent cache are members that are never cleared, so a builder's state
 * carries over from one buildXml call to the next.
 */
#include "info/ParameterInfoBuilderXML.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "info/xml/XmlText.h"

namespace qvex {
namespace {

// The registers of this category are offered through their own ids only.
constexpr const char* kRegisterCategory = "Direct Register Access";

// Room for an applet's document, so that it is rarely moved while it grows.
constexpr std::size_t kExpectedSize = 256 * 1024;

// Display names may be null, so a null is read as empty; strcmp and the identifier builder then
// always get a string.
const char* textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

void writeHeader(std::string& out, const std::string& appletName) {
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n";
    out += "<RegisterDescription\nModelName=\"";
    xml::appendEscaped(out, appletName.c_str());
    out +=
        "\"\n"
        "VendorName=\"Norvalt\"\n"
        "StandardNameSpace=\"None\"\n"
        "SchemaMajorVersion=\"1\"\n"
        "SchemaMinorVersion=\"0\"\n"
        "SchemaSubMinorVersion=\"1\"\n"
        "MajorVersion=\"1\"\n"
        "MinorVersion=\"0\"\n"
        "SubMinorVersion=\"0\"\n"
        "ProductGuid=\"0\"\n"
        "VersionGuid=\"0\"\n"
        "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\"\n"
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
        "xsi:schemaLocation=\"http://www.genicam.org/GenApi/Version_1_0 "
        "GenApiSchema_Version_1_0.xsd\">\n";
}

}  // namespace

ParameterInfoBuilderXML::ParameterInfoBuilderXML(const ParameterInfoTable& table,
                                                 std::string appletName, std::int32_t port,
                                                 ParameterInfoLock& lock)
    : table_(table), appletName_(std::move(appletName)), port_(port), lock_(lock) {
    root_.name = "Root";
}

ParameterInfoBuilderXML::~ParameterInfoBuilderXML() = default;

std::string ParameterInfoBuilderXML::buildXml() {
    std::string out;
    // Reserving the space up front keeps the string from moving while the document grows.
    out.reserve(kExpectedSize);
    writeHeader(out, appletName_);
    {
        // Limits and access are read whole, never while a setter changes them.
        const std::lock_guard<ParameterInfoLock> guard(lock_);
        // The lock covers only this walk, because root_ keeps its own string copies of the names
        // for the writing that follows. Roots come back in list order, and for categories added
        // one by one that is newest first.
        for (const ParameterInfoNode* category = table_.getRoot(port_); category != nullptr;
             category = category->next) {
            writeCategoryContent(out, *category);
        }
    }
    // The categories are written after the registers, because they are only complete once every
    // parameter has been seen.
    xml::writeCategories(out, root_);
    xml::writePort(out);
    out += "</RegisterDescription>\n";
    return out;
}

void ParameterInfoBuilderXML::writeCategoryContent(std::string& out,
                                                   const ParameterInfoNode& category) {
    const auto& c = category.value.category;
    // A category with no child array writes nothing. Null slots, such as child slots that were
    // never filled, are skipped.
    for (std::int32_t i = 0; c.children != nullptr && i < c.childCount; ++i) {
        const ParameterInfoNode* child = c.children[i];
        if (child == nullptr) {
            continue;
        }
        if (child->kind == PARAMETER_INFO_CATEGORY) {
            // Nested categories are flattened: a parameter is listed under its own direct parent,
            // not under an outer category.
            writeCategoryContent(out, *child);
        } else {
            writeParameter(out, *child, category);
        }
    }
}

void ParameterInfoBuilderXML::writeParameter(std::string& out, const ParameterInfoNode& record,
                                             const ParameterInfoNode& parent) {
    const char* parentName = textOrEmpty(parent.displayName);
    // Hidden records are skipped, and so is any record whose direct parent is the register
    // category; neither gets a register or a feature. A parameter in a subcategory of that
    // category is still written.
    if (record.visible == 0 || std::strcmp(parentName, kRegisterCategory) == 0) {
        return;
    }
    switch (record.kind) {
        case PARAMETER_INFO_UINT32:
        case PARAMETER_INFO_INT32:
            xml::writeInteger(out, record);
            break;
        case PARAMETER_INFO_DOUBLE:
            xml::writeFloat(out, record);
            break;
        case PARAMETER_INFO_STRING:
            xml::writeString(out, record);
            break;
        case PARAMETER_INFO_ENUMERATION:
            xml::writeEnumeration(out, record);
            break;
        default:
            return;  // arrays and 64-bit integers have no register here
    }
    // A parameter under a category with an empty name gets its register but is listed in no
    // category.
    if (parentName[0] != '\0') {
        // The category lists the feature by the very name its node carries.
        std::string feature;
        xml::appendName(feature, record);
        categoryFor(parent).features.push_back(std::move(feature));
    }
    out += "\n\r";
}

xml::XmlCategory& ParameterInfoBuilderXML::categoryFor(const ParameterInfoNode& parent) {
    // Siblings arrive one after another, so the linear search runs once for each run of siblings.
    // Two parents whose names give the same identifier share one category, and their features
    // merge.
    if (&parent != lastParent_) {
        const std::string name = xml::identifier(textOrEmpty(parent.displayName));
        auto& children = root_.children;
        std::size_t i = 0;
        while (i < children.size() && children[i].name != name) {
            ++i;
        }
        if (i == children.size()) {
            // New categories are appended in the order they are first met. The position is kept as
            // an index rather than a reference, because push_back may move the vector's elements.
            children.push_back(xml::XmlCategory{name, {}, {}});
        }
        lastParent_ = &parent;
        lastCategory_ = i;
    }
    return root_.children[lastCategory_];
}

}  // namespace qvex
