// The lookup table of a camera port: its type (the processing curve or the
// user's file), the curve and its four processing values, the switch that
// turns the design's table on and off, and the table facts of the applet.
// Which of the curve's parameters the parameter information shows as
// writable follows the type and the switch.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/lut/LutTables.h"
#include "registry/SdkId.h"

namespace qvex::handlers {

using applet::ValueTableId;

namespace lut {

namespace {

constexpr Channel kColourChannels[] = {kRed, kGreen, kBlue};
constexpr Channel kGrayChannels[] = {kGray};

}  // namespace

std::span<const Channel> channelsOf(const Port& p) {
    return isColourApplet(p) ? std::span<const Channel>(kColourChannels)
                             : std::span<const Channel>(kGrayChannels);
}

void writeTable(const Port& p, const Channel& channel) {
    auto& table = p.values.*channel.table;
    const FieldAccessRecord record{2, 0, static_cast<std::uint32_t>(table.size()), table.data()};
    p.write(channel.key, &record, FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS);
}

namespace {

// entry i = (gain x (offset + i / (2^in - 1)))^(1 / gamma) x M + 0.5, cut to
// an integer, for M = 2^out - 1; inverted it is M - entry. Whatever the
// values (a configuration load may leave any double here), every entry ends
// in 0 to M: the result is clamped while it is still a double.
void computeLutCurve(std::vector<std::uint32_t>& table, std::uint32_t inBits, std::uint32_t outBits,
                     double gain, double gamma, double offset, std::int32_t invert) {
    const std::uint32_t entries = std::uint32_t{1} << inBits;
    const std::uint32_t maximum = (std::uint32_t{1} << outBits) - 1;
    const double top = maximum;
    const double last = entries - 1;
    const double exponent = 1.0 / gamma;
    table.resize(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const double base = gain * (offset + i / last);
        std::uint32_t entry = 0;
        if (base >= 0) {  // neither below 0 nor not a number
            // Rounded once for the product and once for the sum, never fused,
            // so that a value on a tie comes out the same on every machine.
            volatile double scaled = std::pow(base, exponent) * top;
            const double value = scaled + 0.5;
            if (value >= top) {
                entry = maximum;
            } else if (value >= 0) {
                entry = static_cast<std::uint32_t>(value);
            }
        }
        table[i] = invert == 1 ? maximum - entry : entry;
    }
}

}  // namespace

void applyLutProcessing(const Port& p) {
    if (p.values.lutType != kLutTypeProcessing) {
        return;
    }
    const auto channels = channelsOf(p);
    const auto& d = p.description();
    auto& first = p.values.*channels.front().table;
    computeLutCurve(first, d.lutInBits, d.lutOutBits, p.values.processingGain,
                    p.values.processingGamma, p.values.processingOffset, p.values.processingInvert);
    // The colour tables are equal.
    for (const auto& c : channels.subspan(1)) {
        p.values.*c.table = first;
    }
    for (const auto& c : channels) {
        writeTable(p, c);
    }
}

}  // namespace lut

namespace {

using namespace lut;

bool hasLutEnable(const Port& p) {
    const auto list = p.description().sdkParameters;
    return std::any_of(list.begin(), list.end(),
                       [](const applet::SdkParameterDef& d) { return d.id == sdk::FG_LUT_ENABLE; });
}

void setAccess(const Port& p, std::int32_t id, std::int32_t access) {
    if (auto* node = p.node(id)) {
        node->access = access;
    }
}

// The curve's parameters are writable exactly while the curve fills the
// table and, where the applet can switch the table off, the table is on.
void updateProcessingAccess(const Port& p) {
    const bool writable =
        p.values.lutType == kLutTypeProcessing && (!hasLutEnable(p) || p.values.lutEnable == 1);
    for (const auto id : {sdk::FG_PROCESSING_GAIN, sdk::FG_PROCESSING_GAMMA,
                          sdk::FG_PROCESSING_OFFSET, sdk::FG_PROCESSING_INVERT}) {
        setAccess(p, id, writable ? 7 : 1);
    }
}

Status checkTable(const Port& p, ValueTableId table, std::int32_t value) {
    return checkTableValue(applet::valueTable(table, static_cast<std::int32_t>(p.index)), value);
}

Status setLutType(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.values.lutType, value, throwOnError,
        [&] { return checkTable(p, ValueTableId::LutType, value); },
        [&] {
            applyLutContent(p, p.values.lutCustomFile);
            applyLutProcessing(p);
        },
        [&] {
            setAccess(p, sdk::FG_LUT_CUSTOM_FILE, value == kLutTypeCustom ? 7 : 1);
            updateProcessingAccess(p);
        });
}

Status setLutEnable(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.values.lutEnable, value, throwOnError,
        [&] { return checkTable(p, ValueTableId::OnOff, value); },
        [&] { p.writeInt(applet::DesignKey::LookupTableEnableLUTValue, value); },
        [&] { updateProcessingAccess(p); });
}

// The processing values: each is cached whatever the type and recomputes the
// curve while the curve is in use.
Status setProcessingValue(Port& p, double PortParameters::*field, double value, double minimum,
                          double maximum, bool throwOnError) {
    return runSetter(
        p.values.*field, value, throwOnError, [&] { return checkRange(value, minimum, maximum); },
        [&] { applyLutProcessing(p); });
}

Status setProcessingOffset(Port& p, double value, bool throwOnError) {
    return setProcessingValue(p, &PortParameters::processingOffset, value, -1.0, 1.0, throwOnError);
}

// The gain goes up to the number of entries of a table.
Status setProcessingGain(Port& p, double value, bool throwOnError) {
    return setProcessingValue(p, &PortParameters::processingGain, value, 0.0,
                              static_cast<double>(p.description().lutEntries), throwOnError);
}

Status setProcessingGamma(Port& p, double value, bool throwOnError) {
    return setProcessingValue(p, &PortParameters::processingGamma, value, -1000.0, 1000.0,
                              throwOnError);
}

Status setProcessingInvert(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.values.processingInvert, value, throwOnError,
        [&] { return checkTable(p, ValueTableId::OnOff, value); }, [&] { applyLutProcessing(p); });
}

void getLutType(Port& p, std::int32_t* out) {
    copyCached(p.values.lutType, out);
}
void getLutEnable(Port& p, std::int32_t* out) {
    copyCached(p.values.lutEnable, out);
}
void getProcessingOffset(Port& p, double* out) {
    copyCached(p.values.processingOffset, out);
}
void getProcessingGain(Port& p, double* out) {
    copyCached(p.values.processingGain, out);
}
void getProcessingGamma(Port& p, double* out) {
    copyCached(p.values.processingGamma, out);
}
void getProcessingInvert(Port& p, std::int32_t* out) {
    copyCached(p.values.processingInvert, out);
}

// ---- the table facts: read-only, the same on every port ------------------------

void answer(std::int32_t value, std::int32_t* out) {
    requireOutput(out);
    *out = value;
}
void getLutImplementationType(Port&, std::int32_t* out) {
    answer(0, out);  // a full table of every input value
}
void getLutInBits(Port& p, std::int32_t* out) {
    answer(static_cast<std::int32_t>(p.description().lutInBits), out);
}
void getLutOutBits(Port& p, std::int32_t* out) {
    answer(static_cast<std::int32_t>(p.description().lutOutBits), out);
}

}  // namespace

constinit const HandlerBinding LutType{setLutType, getLutType};
constinit const HandlerBinding LutEnable{setLutEnable, getLutEnable};
constinit const HandlerBinding ProcessingOffset{setProcessingOffset, getProcessingOffset};
constinit const HandlerBinding ProcessingGain{setProcessingGain, getProcessingGain};
constinit const HandlerBinding ProcessingGamma{setProcessingGamma, getProcessingGamma};
constinit const HandlerBinding ProcessingInvert{setProcessingInvert, getProcessingInvert};
constinit const HandlerBinding LutImplementationType{{}, getLutImplementationType};
constinit const HandlerBinding LutInBits{{}, getLutInBits};
constinit const HandlerBinding LutOutBits{{}, getLutOutBits};

}  // namespace qvex::handlers
