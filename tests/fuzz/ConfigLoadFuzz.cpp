// Arbitrary bytes as a configuration file, loaded into a Tarvik started on
// the simulated board through its exports. Every input starts from the same
// state: the file the fresh applet saved, loaded again after a run that
// changed the applet. Besides the
// sanitizers, the harness stops on any broken promise of a load:
// - its result is 0, -5000 or -2076, and the last error says the same;
// - a refused file leaves the applet as it was: it saves the same file;
// - a file the applet took saves into one that it takes back without a
//   change, so that what a save writes a load can always read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "grablib5/SimControl.h"
#include "qvex/fg_applet.h"

namespace {

using qvex::fuzz::require;
using qvex::fuzz::workPath;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

QvexApplet* applet = nullptr;
std::string baselinePath;
std::string baseline;
// Whether the last run left the applet in another state than the baseline's.
bool changed = false;

std::string savedText() {
    const std::string path = workPath("load", "saved.grc");
    require(Fg_saveConfig(&applet, path.c_str()) == 0, "save failed");
    return contentOf(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The board keeps no journal: it would grow with every run.
    qvex::sim::setQuiet(true);
    std::int32_t status = -1;
    applet = Std_entry(0, &status, 0);
    require(applet != nullptr && status == 0, "start-up failed");
    baselinePath = workPath("load", "baseline.grc");
    require(Fg_saveConfig(&applet, baselinePath.c_str()) == 0, "baseline not saved");
    baseline = contentOf(baselinePath);
    std::atexit([] {
        std::filesystem::remove(baselinePath);
        std::filesystem::remove(workPath("load", "saved.grc"));
        std::filesystem::remove(workPath("load", "input.grc"));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (changed) {
        require(Fg_loadConfig(&applet, baselinePath.c_str()) == 0, "baseline not loaded");
        changed = false;
    }

    const std::string input = workPath("load", "input.grc");
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::int32_t status = Fg_loadConfig(&applet, input.c_str());
    require(status == 0 || status == FG_ERROR_CONFIG_REJECTED || status == FG_ERROR_FILE_MISSING,
            "load result");
    require(Fg_getLastErrorNumber(&applet) == status, "last error");

    const std::string after = savedText();
    if (status != 0) {
        require(after == baseline, "refused file changed the applet");
        return 0;
    }
    changed = true;
    const std::string again = workPath("load", "input.grc");
    std::ofstream(again, std::ios::binary | std::ios::trunc) << after;
    require(Fg_loadConfig(&applet, again.c_str()) == 0, "own file refused");
    require(savedText() == after, "own file changed the applet");
    return 0;
}
