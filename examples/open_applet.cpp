// Opens an applet on the simulated board the way the SDK runtime does: load
// the library by name, start it with Std_entry, talk to it through its
// exports, then free it. Prints what it did and what the board recorded.
//
//   open_applet [applet name]   (default Tarvik)
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "grablib5/SimControl.h"
#include "qvex/fg_applet.h"

namespace {

template <typename Function>
Function exported(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (address == nullptr) {
        std::fprintf(stderr, "missing export %s\n", name);
        std::exit(1);
    }
    Function f;
    std::memcpy(&f, &address, sizeof f);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string applet = argc > 1 ? argv[1] : "Tarvik";
    const std::string path = std::string(QVEX_EXAMPLE_LIB_DIR) + "/" + applet + ".so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto stdEntry = exported<decltype(&Std_entry)>(library, "Std_entry");
    auto setParameter = exported<decltype(&Fg_setParameterWithType)>(library, "Fg_setParameterWithType");
    auto getParameter = exported<decltype(&Fg_getParameterWithType)>(library, "Fg_getParameterWithType");
    auto count = exported<decltype(&Fg_getNrOfParameter)>(library, "Fg_getNrOfParameter");
    auto nameOf = exported<decltype(&Fg_getParameterName)>(library, "Fg_getParameterName");
    auto idOf = exported<decltype(&Fg_getParameterId)>(library, "Fg_getParameterId");
    auto idByName = exported<decltype(&Fg_getParameterIdByName)>(library, "Fg_getParameterIdByName");
    auto eventMask = exported<decltype(&Fg_getEventMask)>(library, "Fg_getEventMask");
    auto freeGrabber = exported<decltype(&Fg_FreeGrabber)>(library, "Fg_FreeGrabber");

    std::int32_t status = 0;
    QvexApplet* object = stdEntry(0, &status, 0);
    std::printf("Std_entry(board 0) -> %s, status %d\n", object ? "applet" : "null", status);
    if (object == nullptr) {
        return 1;
    }
    QvexApplet** handle = &object;

    const std::int32_t n = count(handle);
    std::printf("%d parameters; the first ones:\n", n);
    for (std::int32_t i = 0; i < n && i < 5; ++i) {
        std::printf("  %3d %-28s id %d\n", i, nameOf(handle, i), idOf(handle, i));
    }
    std::printf("event FG_OVERFLOW_CAM0 -> mask 0x%llx\n",
                static_cast<unsigned long long>(eventMask(handle, "FG_OVERFLOW_CAM0")));

    // SDK parameters: the applet validates, caches and writes its design.
    auto set = [&](const char* name, std::int32_t value) {
        const std::int32_t id = idByName(handle, name);
        const std::int32_t result = setParameter(handle, id, &value, 0, FG_PARAM_TYPE_UINT32_T);
        std::int32_t read = 0;
        getParameter(handle, id, &read, 0, FG_PARAM_TYPE_UINT32_T);
        std::printf("set %-16s = %-8d -> %6d, reads back %d\n", name, value, result, read);
    };
    qvex::sim::clearJournal();
    set("FG_TIMEOUT", 5000);
    set("FG_TIMEOUT", 1);  // below the range: refused, the old value stays
    set("FG_WIDTH", 512);
    set("FG_XOFFSET", 64);
    set("FG_WIDTH", 513);  // not a multiple of the width step

    // Direct design access: the design id plus 2000000.
    const char* design = "Device1_Process0_Buffer_0_XLength";
    std::int32_t length = 0;
    const std::int32_t got =
        getParameter(handle, QVEX_DESIGN_ID_BASE + qvex::sim::designId(design), &length, 0, 2);
    std::printf("get %s directly -> %d, value %d\n", design, got, length);

    std::printf("the board recorded %zu runtime calls since; the writes:\n",
                qvex::sim::journal().size());
    for (const auto& call : qvex::sim::journal()) {
        if (call.function == "Fg_setParameterWithType") {
            std::printf("  %-48s port %u, type %d -> %d\n", call.name.c_str(), call.dma,
                        call.typeCode, call.result);
        }
    }
    std::printf("Fg_FreeGrabber -> %d\n", freeGrabber(handle));
    return 0;
}
