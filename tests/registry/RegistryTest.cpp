/*
 * Shared helpers for the registry tests. A teardown puts each applet's wrapper logger back to the
 * default level. A constructor writes an image file into a fresh folder. Two readers return lines
 * from the generated image and from the level-4 log.
 */
#include "RegistryTest.h"

#include <fstream>
#include <set>

namespace qvex::test {

void RegistryTest::TearDown() {
    // Levels are process-wide in the logging stand-in; later tests expect
    // the default.
    for (const auto& name : appletNames()) {
        sim::logrelay::setLevel("qvex.wrapper." + name, sim::logrelay::kDefaultLevel);
    }
}

// Members are built in declaration order, so the folder exists and the override is set before the
// image is written.
ExternalImage::ExternalImage(const std::string& applet, const std::string& text)
    : folder_(true), force_("__QVEX_FORCE_EXTERNAL_HAP", "1") {
    folder_.write(applet + ".hap", text);
}

std::vector<std::string> generatedImageLines(const std::string& applet) {
    // If the file is missing, the stream fails, the loop adds nothing and an empty list is
    // returned.
    std::ifstream file(libraryDir() / (applet + ".hap"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> imageParameterNames(const std::vector<std::string>& lines) {
    std::set<std::string> registered;
    for (const auto& line : lines) {
        if (line.rfind("register ", 0) == 0) {
            // The name runs from position 9 to the next space. With no later space, find gives
            // npos and substr takes the rest of the line. For example, "register Foo 3" yields
            // "Foo".
            registered.insert(line.substr(9, line.find(' ', 9) - 9));
        }
    }
    std::vector<std::string> names;
    for (const auto& line : lines) {
        if (line.rfind("param ", 0) == 0) {
            auto name = line.substr(6, line.find(' ', 6) - 6);
            if (registered.count(name) != 0) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

std::vector<std::string> levelFourLines(const std::string& applet, const std::string& prefix) {
    std::vector<std::string> lines;
    for (auto& text : logTexts("qvex.wrapper." + applet, 4)) {
        if (text.rfind(prefix, 0) == 0) {
            lines.push_back(std::move(text));
        }
    }
    return lines;
}

}  // namespace qvex::test
