#include "platform/Environment.h"

#include <vector>

#include "platform/win32/WinApi.h"

namespace qvex::templates::platform {

// The process environment itself, not the C library's copy of it, so that a
// value set by any module of the process is seen.
std::optional<std::string> environmentValue(const char* name) {
    if (name == nullptr) {
        return std::nullopt;
    }
    std::vector<char> buffer(256);
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD room = static_cast<DWORD>(buffer.size());
        const DWORD length = GetEnvironmentVariableA(name, buffer.data(), room);
        if (length == 0) {
            // Nothing copied: unset, or set to the empty text.
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string();
        }
        if (length < room) {
            return std::string(buffer.data(), length);
        }
        // Too small: length is the room the value needs.
        buffer.resize(length);
    }
}

}  // namespace qvex::templates::platform
