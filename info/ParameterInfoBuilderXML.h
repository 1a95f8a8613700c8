// Writes one port's parameter information as a GenICam register description:
// every parameter a register on the port "DevicePort" at its SDK id, with a
// feature node that reads it, grouped in flat categories named after the
// parameters' parent categories. One writer serves one request.
#pragma once

#include <cstdint>
#include <string>

#include "info/ParameterInfoLock.h"
#include "info/ParameterInfoTable.h"
#include "info/xml/XmlEmitters.h"

namespace qvex {

class ParameterInfoBuilderXML {
public:
    // The port must have a root; the caller checks it. `lock` is the one the
    // setters take while they change limits or access.
    ParameterInfoBuilderXML(const ParameterInfoTable& table, std::string appletName,
                            std::int32_t port, ParameterInfoLock& lock);
    virtual ~ParameterInfoBuilderXML();
    ParameterInfoBuilderXML(const ParameterInfoBuilderXML&) = delete;
    ParameterInfoBuilderXML& operator=(const ParameterInfoBuilderXML&) = delete;

    // The whole document, built anew.
    std::string buildXml();

private:
    void writeCategoryContent(std::string& out, const ParameterInfoNode& category);
    void writeParameter(std::string& out, const ParameterInfoNode& record,
                        const ParameterInfoNode& parent);
    xml::XmlCategory& categoryFor(const ParameterInfoNode& parent);

    const ParameterInfoTable& table_;
    std::string appletName_;
    std::int32_t port_;
    ParameterInfoLock& lock_;
    xml::XmlCategory root_;
    // The parent whose category was found last: siblings share it.
    const ParameterInfoNode* lastParent_ = nullptr;
    std::size_t lastCategory_ = 0;
};

}  // namespace qvex
