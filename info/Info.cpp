// Library queries that need no applet object.
#include "core/StartupRecord.h"
#include "qvex/fg_applet.h"

extern "C" QVEX_API int32_t Info(int32_t query, uint32_t /*index*/, int32_t /*arg*/, int32_t* value,
                                 const void** /*out*/) {
    switch (query) {
        case 2176:
            return 1878;
        case 4144:
            if (value != nullptr) {
                *value = qvex::lastBoardIndex(0);
            }
            return 0;
        case 4160:
            if (value != nullptr) {
                *value = static_cast<int32_t>(reinterpret_cast<intptr_t>(qvex::lastHapHandle(nullptr)));
            }
            return 0;
        default:
            return FG_ERROR_NOT_SUPPORTED;
    }
}
