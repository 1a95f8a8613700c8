// Configuration files and the parameter-information XML of the base class.
// Neither touches the process locale: it belongs to the host application, and
// the parser writes and reads numbers in the classic form whatever it is.
#include <cstring>
#include <new>
#include <string>

#include "core/FgQdxWrapper.h"
#include "info/ParameterInfoBuilderXML.h"
#include "persistence/ConfigFileParser.h"

namespace qvex {

std::int32_t FgQdxWrapper::saveConfig(RuntimeHandle, const char* fileName) {
    Fg_ConfigFileParser parser;
    if (!parser.setSaveFile(fileName)) {
        return setLastError(FG_ERROR_FILE_NOT_WRITABLE);
    }
    parser.writeConfigFileHeader();
    parser.writeConfigFile("Hersteller", getVendorName());
    parser.writeConfigFile("Typ", getAppletName());
    parser.writeConfigFile("Version", getVersion());
    parser.writeConfigFileIntKey("LoadAppletId", getLoadAppletId());
    parser.writeConfigFileIntKey("AktivePort", 0);
    saveConfiguration(parser);
    // Nothing reaches the file before this: a save that fails anywhere leaves
    // the old file as it was.
    if (!parser.commitSaveFile()) {
        return setLastError(FG_ERROR_FILE_NOT_WRITABLE);
    }
    return setLastError(0);
}

std::int32_t FgQdxWrapper::loadConfig(RuntimeHandle, const char* fileName) {
    // The parser reads the file once; whether it could is asked of it, not of
    // the path again, which may have changed since.
    Fg_ConfigFileParser parser(fileName, true);
    if (!parser.hasFile() || !Fg_ConfigFileParser::checkFileType(fileName)) {
        return setLastError(FG_ERROR_FILE_MISSING);
    }
    std::string value;
    if (parser.parseKeyFromLine("Hersteller", value) != 0 ||
        parser.parseKeyFromLine("Typ", value) != 0 || value != getAppletName()) {
        return setLastError(FG_ERROR_CONFIG_REJECTED);
    }
    std::int32_t activePort = 0;
    if (parser.parseIntKeyFromHeader("AktivePort", activePort) != 0) {
        return setLastError(FG_ERROR_CONFIG_REJECTED);
    }
    if (!loadConfiguration(parser)) {
        return setLastError(FG_ERROR_CONFIG_REJECTED);
    }
    return setLastError(0);
}

std::int32_t FgQdxWrapper::getParameterInfoXML(const void*, std::int32_t port, char* buffer,
                                               std::size_t* size) {
    if (size == nullptr) {
        return setLastError(FG_ERROR_INVALID_ARGUMENT);
    }
    if (*size == 0 && buffer != nullptr) {
        return setLastError(FG_ERROR_BUFFER_TOO_SMALL);
    }
    if (getParameterInfoRoot(port) == nullptr) {
        return setLastError(FG_ERROR_UNSUPPORTED_MODE);
    }
    // Built anew for each call: limits and access change while the applet runs.
    std::string text;
    try {
        ParameterInfoBuilderXML writer(getParameterInfoTable(), getAppletName(), port,
                                       parameterInfoLock_);
        text = writer.buildXml();
    } catch (const std::bad_alloc&) {
        // No room for the text: answered as a copy the applet cannot make.
        return setLastError(FG_ERROR_BUFFER_TOO_SMALL);
    }
    if (buffer == nullptr) {
        *size = text.size() + 1;
        return setLastError(0);
    }
    if (text.size() >= *size) {
        return setLastError(FG_ERROR_BUFFER_TOO_SMALL);
    }
    std::memcpy(buffer, text.data(), text.size());
    std::memset(buffer + text.size(), 0, *size - text.size());
    *size = text.size() + 1;
    return setLastError(0);
}

}  // namespace qvex
