// Configuration files and the parameter-information XML, as far as the base
// of the applet object carries them: the header, the checks before a load,
// and the two-call size protocol.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppletHarness.h"
#include "TestSystem.h"

namespace qvex::test {
namespace {

// Exercises saving and loading configuration files and the parameter-information XML export
// through a started applet, checking each call's return value together with the last error number
// it leaves behind. Each test starts its own applet by name and works in a TempDir, and contentOf
// reads back what a save wrote. The refusal tests put the target's file type and the file's header
// lines before any loading, and check that every refused save or load reports the same code as its
// return value and as the last error. The XML test covers a buffer that is too small, null
// arguments and an unknown mode.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ConfigFileTest : public AppletTest {};

TEST_F(ConfigFileTest, SaveWritesTheHeaderAndLoadAcceptsItBack) {
    StartedApplet applet(AppletLibrary::named("Selmor"));
    TempDir folder;
    const auto file = (folder.path() / "camera.grc").string();
    EXPECT_EQ(applet->Fg_saveConfig(applet.handle(), file.c_str()), 0);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(applet.handle()), 0);
    // The header, then the port sections.
    EXPECT_EQ(
        contentOf(file).rfind(
            system::textModeBytes("[Kamerasektion]\n\nConfigFileVersion=2.0;\n"
                                  "Hersteller='Norvalt GmbH';\nTyp='Selmor';\nVersion='2.4';\n"
                                  "LoadAppletId=0;\nAktivePort=0;\n\n[Port A]\n"),
            0),
        0u);
    EXPECT_EQ(applet->Fg_loadConfig(applet.handle(), file.c_str()), 0);
    // Neither touches the host's locale.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST_F(ConfigFileTest, RefusalsCarryTheirCodes) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    auto* h = applet.handle();
    TempDir folder;
    struct Case {
        const char* what;
        const char* name;
        const char* content;  // null: no file
        bool save;
        std::int32_t expected;
    };
    const std::string otherApplet =
        "[Kamerasektion]\n\nConfigFileVersion=2.0;\nHersteller='Norvalt GmbH';\nTyp='Quobel';\n"
        "Version='2.5';\nLoadAppletId=0;\nAktivePort=0;\n";
    // A file of the applet's own that names another version.
    const auto own = (folder.path() / "own.grc").string();
    ASSERT_EQ(applet->Fg_saveConfig(h, own.c_str()), 0);
    std::string otherVersion = contentOf(own);
    // The 13 is the length of "Version='2.6'", the version line a Tarvik save is expected to
    // write. If that text is absent, find returns npos and replace throws std::out_of_range before
    // any case runs.
    otherVersion.replace(otherVersion.find("Version='2.6'"), 13, "Version='9.9'");
    const std::string noPort = "[Kamerasektion]\n\nHersteller='Norvalt GmbH';\nTyp='Tarvik';\n";
    // The last case expects 0 after a run of refusals, so its last-error check also shows that a
    // successful load resets the last error to 0.
    const Case cases[] = {
        {"save without the extension", "camera.txt", nullptr, true, FG_ERROR_FILE_NOT_WRITABLE},
        {"save into a missing folder", "missing/camera.grc", nullptr, true,
         FG_ERROR_FILE_NOT_WRITABLE},
        {"load of a missing file", "absent.grc", nullptr, false, FG_ERROR_FILE_MISSING},
        {"load without the extension", "camera.cfg", "x", false, FG_ERROR_FILE_MISSING},
        {"load of another applet's file", "quobel.grc", otherApplet.c_str(), false,
         FG_ERROR_CONFIG_REJECTED},
        {"load without AktivePort", "noport.grc", noPort.c_str(), false, FG_ERROR_CONFIG_REJECTED},
        {"load of another version", "version.grc", otherVersion.c_str(), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null content writes nothing, so the loads look for a file that does not exist and the
        // saves must create their file themselves.
        if (c.content != nullptr) {
            folder.write(c.name, c.content);
        }
        const auto path = (folder.path() / c.name).string();
        const auto status = c.save ? applet->Fg_saveConfig(h, path.c_str())
                                   : applet->Fg_loadConfig(h, path.c_str());
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), c.expected);
    }
}

TEST_F(ConfigFileTest, OnlyRegularFilesAreLoadedAndNullPathsAreRefused) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    auto* h = applet.handle();
    TempDir folder;
    const auto path = [&](const char* name) { return (folder.path() / name).string(); };
    // The folder, FIFO and device all carry the .grc extension, so the extension check passes and
    // only the kind of file decides the result.
    std::filesystem::create_directory(path("folder.grc"));
    const system::Fifo fifo(path("fifo.grc"));
    ASSERT_FALSE(fifo.path().empty());
    const std::string device = system::makeDevice(path("device.grc"));
    ASSERT_FALSE(device.empty());
    // 1 << 20 newline bytes is a regular file of 1048576 bytes with the right extension, and the
    // load still refuses it with the same code as a missing file.
    folder.write("huge.grc", std::string(1 << 20, '\n'));
    struct Case {
        const char* what;
        std::string name;  // empty: a null path
        std::int32_t expected;
    };
    const Case cases[] = {
        {"null path", "", FG_ERROR_FILE_MISSING},
        {"folder", path("folder.grc"), FG_ERROR_FILE_MISSING},
        {"FIFO", fifo.path(), FG_ERROR_FILE_MISSING},
        {"device", device, FG_ERROR_FILE_MISSING},
        {"huge file", path("huge.grc"), FG_ERROR_FILE_MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(applet->Fg_loadConfig(h, c.name.empty() ? nullptr : c.name.c_str()), c.expected);
        EXPECT_EQ(applet->Fg_getLastErrorNumber(h), c.expected);
    }
    EXPECT_EQ(applet->Fg_saveConfig(h, nullptr), FG_ERROR_FILE_NOT_WRITABLE);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_FILE_NOT_WRITABLE);
    EXPECT_EQ(applet->Fg_saveConfig(h, path("folder.grc").c_str()), FG_ERROR_FILE_NOT_WRITABLE);
    // The refused save must leave the folder as it was and must not replace it with a file.
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.grc")));
}

TEST_F(ConfigFileTest, SaveReplacesAnExistingFileWhole) {
    StartedApplet applet(AppletLibrary::named("Quobel"));
    TempDir folder;
    // 5000 'x' bytes stand where the save will write. Checking for any 'x' afterwards shows the
    // old content was replaced as a whole and not overwritten in part.
    folder.write("camera.grc", std::string(5000, 'x'));
    const auto file = (folder.path() / "camera.grc").string();
    EXPECT_EQ(applet->Fg_saveConfig(applet.handle(), file.c_str()), 0);
    const std::string text = system::textModeText(contentOf(file));
    EXPECT_EQ(text.rfind("[Kamerasektion]\n\nConfigFileVersion=2.0;\n", 0), 0u);
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nFG_TRIGGER_OUTPUT_EVENT_SELECT=0;\n"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A folder holding only the saved file shows the save left no second file next to it.
    EXPECT_EQ(names, std::vector<std::string>{"camera.grc"});
}

TEST_F(ConfigFileTest, XmlSizeProtocolRefusesWhatItCannotServe) {
    StartedApplet applet(AppletLibrary::named("Tarvik"));
    auto* h = applet.handle();
    char buffer[16] = {};
    std::size_t size = 0;
    // A 16-byte buffer announced with size 0 is refused as too small, not written to.
    EXPECT_EQ(applet->Fg_getParameterInfoXML(h, 0, buffer, &size), FG_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(applet->Fg_getParameterInfoXML(h, 0, nullptr, nullptr), FG_ERROR_INVALID_ARGUMENT);
    size = 0;
    // size is reset first so the check after the call shows that an unsupported mode leaves it at
    // 0.
    EXPECT_EQ(applet->Fg_getParameterInfoXML(h, 2, nullptr, &size), FG_ERROR_UNSUPPORTED_MODE);
    EXPECT_EQ(applet->Fg_getLastErrorNumber(h), FG_ERROR_UNSUPPORTED_MODE);
    EXPECT_EQ(size, 0u);
}

}  // namespace
}  // namespace qvex::test
