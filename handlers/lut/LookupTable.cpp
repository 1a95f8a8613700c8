// The lookup table of a camera port: its type (the processing curve or the
// user's file), the curve and its four processing values, the switch that
// turns the design's table on and off, and the table facts of the applet.
// Which of the curve's parameters the parameter information shows as
// writable follows the type and the switch.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "handlers/Bindings.h"
#include "handlers/Contract.h"
#include "handlers/lut/Lut.h"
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
    const auto& table = p.record.*channel.table;
    // The design only reads the entries; a table never written hands it the
    // shared zeros.
    const FieldAccessRecord record{2, 0, static_cast<std::uint32_t>(table.size()),
                                   const_cast<std::uint32_t*>(table.data())};
    p.write(channel.key, &record, FG_PARAM_TYPE_STRUCT_FIELDPARAMACCESS);
}

namespace {

// entry i = (gain x (offset + i / (2^in - 1)))^(1 / gamma) x M + 0.5, cut to
// an integer, for M = 2^out - 1; inverted it is M - entry. Whatever the
// values (a configuration load may leave any double here), every entry ends
// in 0 to M: the result is clamped while it is still a double.
struct Curve {
    double gain;
    double offset;
    double exponent;  // 1 / gamma
    double last;      // 2^in - 1
    double top;       // M
    std::uint32_t maximum;
    std::uint32_t flip;  // M when inverted: M - entry is M ^ entry for an entry of 0 to M
};

// Keeps a product rounded to a double before the sum that follows, never
// fused, so that a value on a tie comes out the same on every machine.
template <typename T>
inline void roundHere(T& value) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("" : "+x"(value));
#elif defined(__aarch64__) && defined(__GNUC__)
    asm("" : "+w"(value));
#else
    volatile T stored = value;
    value = stored;
#endif
}

double baseOf(const Curve& c, std::uint32_t i) {
    return c.gain * (c.offset + i / c.last);
}

std::uint32_t curveEntry(const Curve& c, std::uint32_t i) {
    const double base = baseOf(c, i);
    std::uint32_t entry = 0;
    if (base >= 0) {  // neither below 0 nor not a number
        // x^1 is x: no power where gamma is 1.
        double scaled = (c.exponent == 1.0 ? base : std::pow(base, c.exponent)) * c.top;
        roundHere(scaled);
        const double value = scaled + 0.5;
        if (value >= c.top) {
            entry = c.maximum;
        } else if (value >= 0) {
            entry = static_cast<std::uint32_t>(value);
        }
    }
    return entry ^ c.flip;
}

// With gamma 1, finite gain and offset, and a base of at least 0 at both ends,
// the formula reduces to min(gain x (offset + i / last) x M + 0.5, M) cut to an
// integer: each step rounds monotonically, so every base lies between the two
// ends, and none is infinite times zero. That runs two entries at a time,
// with the same roundings as curveEntry.
bool isPlainLine(const Curve& c, std::uint32_t entries) {
    return c.exponent == 1.0 && std::isfinite(c.gain) && std::isfinite(c.offset) &&
           baseOf(c, 0) >= 0 && baseOf(c, entries - 1) >= 0;
}

using Pair = double __attribute__((vector_size(16)));
using PairWords = std::int32_t __attribute__((vector_size(8)));
using Words = std::uint32_t __attribute__((vector_size(16)));

// The entries of the four indexes in `low` and `high`, for a plain line.
inline Words plainLineAt(const Curve& c, Pair low, Pair high) {
    const Pair gain = {c.gain, c.gain};
    const Pair offset = {c.offset, c.offset};
    const Pair last = {c.last, c.last};
    const Pair top = {c.top, c.top};
    const Pair half = {0.5, 0.5};
    Pair a = gain * (offset + low / last) * top;
    Pair b = gain * (offset + high / last) * top;
    roundHere(a);
    roundHere(b);
    a += half;
    b += half;
    a = a < top ? a : top;
    b = b < top ? b : top;
    const auto words = __builtin_shufflevector(__builtin_convertvector(a, PairWords),
                                               __builtin_convertvector(b, PairWords), 0, 1, 2, 3);
    return __builtin_convertvector(words, Words) ^ c.flip;
}

// Fills `count` tables of `entries` entries each from the curve, every entry
// computed once for all of them.
template <std::size_t Count>
void fillCurve(const Curve& c, std::uint32_t* const* tables, std::uint32_t entries) {
    std::uint32_t i = 0;
    if (isPlainLine(c, entries)) {
        Pair low = {0.0, 1.0};
        Pair high = {2.0, 3.0};
        const Pair four = {4.0, 4.0};
        for (; entries - i >= 4; i += 4) {
            const Words words = plainLineAt(c, low, high);
            for (std::size_t t = 0; t < Count; ++t) {
                std::memcpy(tables[t] + i, &words, sizeof words);
            }
            low += four;
            high += four;
        }
    }
    for (; i < entries; ++i) {
        const auto entry = curveEntry(c, i);
        for (std::size_t t = 0; t < Count; ++t) {
            tables[t][i] = entry;
        }
    }
}

}  // namespace

void startTables(PortRecord& record, const applet::AppletDescription& description) {
    // The tables are allocated at their first write.
    if (description.colour == applet::ColourMode::Gray) {
        record.lutValue.reset(description.lutEntries);
    } else {
        record.lutValueRed.reset(description.lutEntries);
        record.lutValueGreen.reset(description.lutEntries);
        record.lutValueBlue.reset(description.lutEntries);
    }
}

void applyLutProcessing(const Port& p) {
    if (p.record.lutType != kLutTypeProcessing) {
        return;
    }
    const auto& d = p.description();
    const std::uint32_t entries = std::uint32_t{1} << d.lutInBits;
    const std::uint32_t maximum = (std::uint32_t{1} << d.lutOutBits) - 1;
    const Curve curve{p.record.processingGain,
                      p.record.processingOffset,
                      1.0 / p.record.processingGamma,
                      static_cast<double>(entries - 1),
                      static_cast<double>(maximum),
                      maximum,
                      p.record.processingInvert == 1 ? maximum : 0};
    const CurveInputs inputs{p.record.processingGain, p.record.processingOffset,
                             p.record.processingGamma, p.record.processingInvert};
    const auto channels = channelsOf(p);
    const bool filled = std::all_of(channels.begin(), channels.end(), [&](const Channel& c) {
        const auto& table = p.record.*c.table;
        return table.size() == entries && table.curve() == inputs;
    });
    if (!filled) {
        std::array<std::uint32_t*, 3> tables{};
        for (std::size_t t = 0; t < channels.size(); ++t) {
            auto& table = p.record.*channels[t].table;
            if (table.size() != entries) {
                table.reset(entries);
            }
            tables[t] = table.overwrite();
        }
        // The colour tables are equal.
        if (channels.size() == 3) {
            fillCurve<3>(curve, tables.data(), entries);
        } else {
            fillCurve<1>(curve, tables.data(), entries);
        }
        for (const auto& c : channels) {
            (p.record.*c.table).setCurve(inputs);
        }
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

// The curve's parameters are writable exactly while the curve fills the
// table and, where the applet can switch the table off, the table is on.
void updateProcessingAccess(const Port& p) {
    const bool writable =
        p.record.lutType == kLutTypeProcessing && (!hasLutEnable(p) || p.record.lutEnable == 1);
    setAccess(p, sdk::processingGroup, writable ? kReadWrite : kReadOnly);
}

Status setLutType(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.lutType, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::LutType, value); },
        [&] {
            applyLutContent(p, p.record.lutCustomFile);
            applyLutProcessing(p);
        },
        [&] {
            setAccess(p, sdk::FG_LUT_CUSTOM_FILE, value == kLutTypeCustom ? kReadWrite : kReadOnly);
            updateProcessingAccess(p);
        });
}

Status setLutEnable(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.lutEnable, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::OnOff, value); },
        [&] { p.writeInt(applet::DesignKey::LookupTableEnableLUTValue, value); },
        [&] { updateProcessingAccess(p); });
}

// The processing values: each is cached whatever the type and recomputes the
// curve while the curve is in use.
Status setProcessingValue(Port& p, double PortRecord::*field, double value, double minimum,
                          double maximum, bool throwOnError) {
    return runSetter(
        p.record.*field, value, throwOnError, [&] { return checkRange(value, minimum, maximum); },
        [&] { applyLutProcessing(p); });
}

Status setProcessingOffset(Port& p, double value, bool throwOnError) {
    return setProcessingValue(p, &PortRecord::processingOffset, value, -1.0, 1.0, throwOnError);
}

// The gain goes up to the number of entries of a table.
Status setProcessingGain(Port& p, double value, bool throwOnError) {
    return setProcessingValue(p, &PortRecord::processingGain, value, 0.0,
                              static_cast<double>(p.description().lutEntries), throwOnError);
}

Status setProcessingGamma(Port& p, double value, bool throwOnError) {
    return setProcessingValue(p, &PortRecord::processingGamma, value, -1000.0, 1000.0,
                              throwOnError);
}

Status setProcessingInvert(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.processingInvert, value, throwOnError,
        [&] { return checkPortTable(p, ValueTableId::OnOff, value); },
        [&] { applyLutProcessing(p); });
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

constinit const HandlerBinding LutType{setLutType, getCached<&PortRecord::lutType>};
constinit const HandlerBinding LutEnable{setLutEnable, getCached<&PortRecord::lutEnable>};
constinit const HandlerBinding ProcessingOffset{setProcessingOffset,
                                                getCached<&PortRecord::processingOffset>};
constinit const HandlerBinding ProcessingGain{setProcessingGain,
                                              getCached<&PortRecord::processingGain>};
constinit const HandlerBinding ProcessingGamma{setProcessingGamma,
                                               getCached<&PortRecord::processingGamma>};
constinit const HandlerBinding ProcessingInvert{setProcessingInvert,
                                                getCached<&PortRecord::processingInvert>};
constinit const HandlerBinding LutImplementationType{{}, getLutImplementationType};
constinit const HandlerBinding LutInBits{{}, getLutInBits};
constinit const HandlerBinding LutOutBits{{}, getLutOutBits};

}  // namespace qvex::handlers
