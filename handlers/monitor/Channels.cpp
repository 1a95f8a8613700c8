// The board's Power over CoaXPress values of its two camera channels:
// current, voltage and state, one channel at a time or a run of them. The
// board keeps them on the first camera process, so every port reads them
// with DMA index 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/debug/NamedDesign.h"

namespace qvex::handlers {

namespace {

constexpr std::uint32_t kChannels = 2;

template <typename T>
T readChannel(const Port& p, const char* quantity, std::uint32_t channel) {
    T value{};
    const auto name = std::string("Device1_Process0_BoardStatus_PoCXP") + quantity + "Port_" +
                      std::to_string(channel);
    readNamed(p, name, &value,
              std::is_same_v<T, double> ? FG_PARAM_TYPE_DOUBLE : FG_PARAM_TYPE_UINT32_T, 0);
    return value;
}

// The board reports milliamperes.
double current(const Port& p, std::uint32_t channel) {
    return readChannel<double>(p, "Current", channel) / 1000.0;
}

double voltage(const Port& p, std::uint32_t channel) {
    return readChannel<double>(p, "Voltage", channel);
}

std::int32_t state(const Port& p, std::uint32_t channel) {
    return readChannel<std::int32_t>(p, "State", channel);
}

// One channel: the caller's record names it and receives its value. The
// record's fields are reached by their offsets, as the caller's memory may
// be unaligned.
template <typename T, T (*Read)(const Port&, std::uint32_t)>
void getChannel(Port& p, void* record) {
    using Record =
        std::conditional_t<std::is_same_v<T, double>, IndexedDoubleValue, IndexedIntValue>;
    requireOutput(record);
    auto* bytes = static_cast<unsigned char*>(record);
    std::uint32_t channel = 0;
    std::memcpy(&channel, bytes + offsetof(Record, index), sizeof channel);
    if (channel >= kChannels) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    const T value = Read(p, channel);
    std::memcpy(bytes + offsetof(Record, value), &value, sizeof value);
}

// A run of channels into the caller's elements, which must be of the values'
// own type. The elements before a failing channel stay written.
template <typename T, T (*Read)(const Port&, std::uint32_t)>
void getChannelRun(Port& p, void* value) {
    requireOutput(value);
    FieldAccessRecord run;
    std::memcpy(&run, value, sizeof run);
    const bool typeFits = std::is_same_v<T, double> ? run.elementType == FG_PARAM_TYPE_DOUBLE
                                                    : run.elementType == FG_PARAM_TYPE_INT32_T ||
                                                          run.elementType == FG_PARAM_TYPE_UINT32_T;
    if (!typeFits || run.startIndex >= kChannels || run.count > kChannels ||
        run.startIndex > kChannels - run.count || (run.count > 0 && run.data == nullptr)) {
        raise(FG_ERROR_INVALID_ARGUMENT);
    }
    auto* elements = static_cast<unsigned char*>(run.data);
    for (std::uint32_t k = 0; k < run.count; ++k) {
        const T v = Read(p, run.startIndex + k);
        std::memcpy(elements + k * sizeof v, &v, sizeof v);
    }
}

}  // namespace

constinit const HandlerBinding SystemMonitorChannelCurrent{
    {}, getChannel<double, current>, {}, getChannelRun<double, current>};
constinit const HandlerBinding SystemMonitorChannelVoltage{
    {}, getChannel<double, voltage>, {}, getChannelRun<double, voltage>};
constinit const HandlerBinding SystemMonitorChannelState{
    {}, getChannel<std::int32_t, state>, {}, getChannelRun<std::int32_t, state>};

}  // namespace qvex::handlers
