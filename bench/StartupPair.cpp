// The start-up pair of one applet, for counting instructions under
// callgrind (bench/startup_callgrind.py): Std_entry with flags 0, defaults
// included, then Fg_FreeGrabber, on the quiet board. One pair runs first
// unmeasured, so that what a process pays once (the loader binding the
// libraries' symbols, the logging set-up) stays out of the figure; then
// measuredPair runs `pairs` times, and only it is collected.
//
//   startup_pair <Applet> [pairs]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppletHarness.h"
#include "hapsvc/HapControl.h"

namespace {

using qvex::test::AppletLibrary;

int runPair(const qvex::test::AppletExports& applet) {
    std::int32_t status = 0;
    QvexApplet* object = applet.Std_entry(0, &status, 0);
    if (object == nullptr) {
        return status != 0 ? status : -1;
    }
    return applet.Fg_FreeGrabber(&object);
}

}  // namespace

// Named without mangling, so that --toggle-collect can name the measured one;
// kept apart (noipa) so that the compiler cannot fold the two into one.
extern "C" __attribute__((noipa)) int warmUpPair(const qvex::test::AppletExports* applet) {
    return runPair(*applet);
}
extern "C" __attribute__((noipa)) int measuredPair(const qvex::test::AppletExports* applet) {
    return runPair(*applet);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Applet> [pairs]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 3;
    const auto& library = AppletLibrary::named(name);
    qvex::sim::setQuiet(true);
    for (int i = 0; i <= pairs; ++i) {
        // Every start meets a board as it was at the first.
        qvex::sim::reset();
        qvex::sim::hap::reset();
        const int status =
            i == 0 ? warmUpPair(&library.exports()) : measuredPair(&library.exports());
        if (status != 0) {
            std::fprintf(stderr, "%s: start-up pair failed with %d\n", name.c_str(), status);
            return 1;
        }
    }
    std::printf("%s: %d pairs\n", name.c_str(), pairs);
    return 0;
}
