// An applet's embedded image with its own description of debug modules and
// output-format inputs taken out, so that a test can describe them anew.
#pragma once

#include <sstream>
#include <string>

#include "registry/AppletDescription.h"

namespace qvex::test {

inline bool describesItself(const std::string& line) {
    if (line.rfind("param ", 0) != 0) {
        return false;
    }
    const auto name = line.substr(6, line.find(' ', 6) - 6);
    for (const char* part : {"_Debug", "_FG_FORMAT_NoOfInputs", "_FG_FORMAT_MaxBits",
                             "_FG_FORMAT_Input", "_VirtualTrash_"}) {
        if (name.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The embedded image without its description, followed by `lines`.
inline std::string imageDescribing(const std::string& lines) {
    const auto& image = applet::appletDescription().image;
    std::istringstream in(std::string(image.begin(), image.end()));
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (!describesItself(line)) {
            text += line + "\n";
        }
    }
    return text + lines;
}

// A text parameter of a camera process: "param Device1_Process<p>_<name> string <value>".
inline std::string describe(unsigned process, const std::string& name, const std::string& value) {
    return "param Device1_Process" + std::to_string(process) + "_" + name + " string " + value +
           "\n";
}

}  // namespace qvex::test
