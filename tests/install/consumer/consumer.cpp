// Opens each installed applet and asks it its name through Info, the
// library query that needs no board: prints "<name> <file>" per applet.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "applet_files.h"
#include "qvex/fg_applet.h"

int main() {
    for (const char* file : kAppletFiles) {
        void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "cannot open %s: %s\n", file, dlerror());
            return 1;
        }
        decltype(&::Info) info = nullptr;
        void* address = dlsym(library, "Info");
        std::memcpy(&info, &address, sizeof info);
        const void* name = nullptr;
        if (info == nullptr || info(4176, 0, 0, nullptr, &name) != 0 || name == nullptr) {
            std::fprintf(stderr, "%s gives no name\n", file);
            return 1;
        }
        std::printf("%s %s\n", static_cast<const char*>(name), file);
    }
    return 0;
}
