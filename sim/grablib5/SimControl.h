// Test controls of the simulated SDK runtime (libgrablib5.so). The runtime
// keeps one simulated board per runtime handle, with the design parameters of
// the applet's image, and an ordered journal of every call it receives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/Image.h"
#include "qvex/fg_records.h"

#if defined(__GNUC__) && !defined(_WIN32)
#define SIM_API __attribute__((visibility("default")))
#else
#define SIM_API
#endif

namespace qvex::sim {

// Results the simulated runtime gives of its own accord.
inline constexpr std::int32_t kUnknownParameter = -2070;  // id or name not in the design
inline constexpr std::int32_t kTypeMismatch = -2022;      // type code does not fit the parameter
inline constexpr std::int32_t kIndexOutOfRange = -2023;   // array element outside the array
inline constexpr std::int32_t kInvalidHandle = -2001;
inline constexpr std::int32_t kDefaultCreationError = -2040;
// Design ids are numbered from here in image order.
inline constexpr std::int32_t kFirstDesignId = 100001;

enum class Direction { Set, Get };

struct Call {
    std::string function;
    std::uintptr_t handle = 0;
    std::int32_t id = 0;
    std::string name;  // design name of the id, the looked-up name, or a file or image name
    std::uint32_t dma = 0;
    std::int32_t typeCode = 0;
    Value value;                     // value written, or read back (arrays: the elements moved)
    std::uint32_t index = 0;         // first element of an array access
    std::vector<std::int64_t> args;  // arguments of the other functions, after the handle
    std::int32_t result = 0;
};

SIM_API const char* variant();
SIM_API std::vector<Call> journal();
SIM_API void clearJournal();
// A quiet runtime keeps no journal (and clears it), so that what it costs is
// the board's work alone; reset() does not change it.
SIM_API void setQuiet(bool quiet);
// Clears the journal, presets, forced results and overrides (live boards stay).
SIM_API void reset();
// Whether the journal keeps the elements an array access moves (it does
// until reset); without them a test that writes many tables runs faster.
SIM_API void journalArrayElements(bool keep);

// Gives a design parameter, or one of the runtime's own parameters by its SDK
// name ("FG_DMASTATUS", ...), a value on every live board and on boards
// created later.
SIM_API void presetValue(const std::string& name, const Value& value);
// Current value of a design parameter on the newest live board.
SIM_API std::optional<Value> value(const std::string& name);
// Design id of a name on the newest live board, or kUnknownParameter.
SIM_API std::int32_t designId(const std::string& name);
// Makes reads or writes of one design parameter, or of one of the runtime's
// own parameters by its SDK name ("FG_TIMEOUT", "FG_NR_OF_DMAS", ...), give
// `result` without effect; nullopt restores normal work.
SIM_API void forceResult(const std::string& name, Direction direction,
                         std::optional<std::int32_t> result);
// Makes handle creation fail; Fg_getLastErrorNumber(null) then gives errorNumber.
SIM_API void failHandleCreation(bool fail, std::int32_t errorNumber = kDefaultCreationError);
// Result of one of the other runtime functions (Fg_AcquireEx, Fg_FreeGrabber,
// Fg_saveConfig, ...); a negative result leaves errorNumber as the board's last error.
SIM_API void setResult(const std::string& function, std::int32_t result,
                       std::int32_t errorNumber = 0);
// Replaces the runtime's parameter tree of every board (null: no tree);
// clearParameterInfoOverride restores the tree built from the image.
SIM_API void overrideParameterInfo(ParameterInfoNode* root);
SIM_API void clearParameterInfoOverride();
SIM_API int liveHandles();

}  // namespace qvex::sim
