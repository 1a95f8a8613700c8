// What the tests of whole applets' configuration files share: a fixture
// that starts an applet and saves, loads and sets through its exports, and
// the lines of a saved file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "AppletHarness.h"
#include "TestSystem.h"

namespace qvex::test {

inline std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The value line of a key in a port's section ("[Port A]" for port 0), or "".
inline std::string lineOf(const std::string& text, std::uint32_t port, const std::string& key) {
    const std::string section = std::string("\n[Port ") + static_cast<char>('A' + port) + "]\n";
    const auto begin = text.find(section);
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = std::min(text.find("\n[", begin + 1), text.size());
    const auto at = text.find("\n" + key + "=", begin + section.size() - 1);
    if (at >= end) {
        return {};
    }
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The text with the value of a key in a port's section replaced.
inline std::string withValue(const std::string& text, std::uint32_t port, const std::string& key,
                             const std::string& value) {
    const auto line = lineOf(text, port, key);
    EXPECT_FALSE(line.empty()) << key;
    const auto at = text.find("\n" + line + "\n",
                              text.find(std::string("[Port ") + static_cast<char>('A' + port)));
    std::string out = text;
    out.replace(at + 1, line.size(), key + "=" + value + ";");
    return out;
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The keys of port A's section, in file order; port B's are the same.
inline std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> keys;
    const auto begin = text.find("\n[Port A]\n");
    EXPECT_NE(begin, std::string::npos);
    if (begin == std::string::npos) {
        return keys;
    }
    std::istringstream lines(text.substr(begin, text.find("\n[", begin + 1) - begin));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("FG_") && line.find('=') != std::string::npos) {
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

using Value = std::variant<std::int32_t, double, std::string>;

struct Setting {
    const char* name;
    Value value;
};

class ConfigurationTest : public AppletTest {
protected:
    void start(const std::string& name, std::int32_t flags = 0) {
        applet_.emplace(AppletLibrary::named(name), 0, flags);
        ASSERT_EQ(applet_->status(), 0);
    }
    QvexApplet** h() { return applet_->handle(); }

    // A name in the test's folder; an absolute one stays as it is.
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    // The text of the file a save of the applet writes, read in the system's
    // text mode.
    std::string saved(const std::string& name = "saved.grc") {
        const auto file = path(name);
        EXPECT_EQ((*applet_)->Fg_saveConfig(h(), file.c_str()), 0);
        return system::textModeText(contentOf(file));
    }
    std::int32_t load(const std::string& name) {
        return (*applet_)->Fg_loadConfig(h(), path(name).c_str());
    }
    std::int32_t loadText(const std::string& text) {
        folder_.write("load.grc", text);
        return load("load.grc");
    }

    // The set's status on one port, or nothing where the applet has no such
    // parameter.
    std::optional<std::int32_t> set(const Setting& s, std::uint32_t port) {
        const std::int32_t id = (*applet_)->Fg_getParameterIdByName(h(), s.name);
        if (id < 0) {
            return std::nullopt;
        }
        return std::visit(
            [&](const auto& v) -> std::int32_t {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    return (*applet_)->Fg_setParameterWithType(h(), id, &v, port,
                                                               FG_PARAM_TYPE_INT32_T);
                } else if constexpr (std::is_same_v<T, double>) {
                    return (*applet_)->Fg_setParameterWithType(h(), id, &v, port,
                                                               FG_PARAM_TYPE_DOUBLE);
                } else {
                    return (*applet_)->Fg_setParameterWithType(h(), id, v.c_str(), port,
                                                               FG_PARAM_TYPE_CHAR_PTR);
                }
            },
            s.value);
    }
    // Each setting on every port.
    void setAll(const std::vector<Setting>& settings) {
        for (const auto& s : settings) {
            for (std::uint32_t port = 0; port < ports(); ++port) {
                const auto status = set(s, port);
                EXPECT_TRUE(!status || *status == 0) << s.name << ": " << *status;
            }
        }
    }
    std::uint32_t ports() {
        std::int32_t value = 0;
        const std::int32_t id = (*applet_)->Fg_getParameterIdByName(h(), "FG_NR_OF_DMAS");
        (*applet_)->Fg_getParameterWithType(h(), id, &value, 0, FG_PARAM_TYPE_INT32_T);
        return value == 1 ? 1u : 2u;
    }

    TempDir folder_;
    std::optional<StartedApplet> applet_;
};

}  // namespace qvex::test
