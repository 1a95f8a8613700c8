// What both trigger families share: the area applets' (here) and the line
// applets' (linescan/). Many of their parameters are one design value each,
// written as accepted or read as the design reports it.
#pragma once

#include <cstdint>

#include "handlers/Binding.h"
#include "handlers/Contract.h"
#include "handlers/Port.h"
#include "registry/DesignKey.h"

namespace qvex::handlers {

// What an input selector of a port's trigger takes for a source of the
// input tables: GPI n is input n, front GPI n (16 + n) input 8 + n.
constexpr std::int32_t inputSelectValue(std::int32_t source) {
    return source >= 16 ? source - 8 : source;
}

// A setter whose values are a table's rows and whose value goes unchanged to
// one design value.
template <std::int32_t PortRecord::*Field, applet::ValueTableId Table, applet::DesignKey Key>
Status setTableValue(Port& p, std::int32_t value, bool throwOnError) {
    return runSetter(
        p.record.*Field, value, throwOnError, [&] { return checkPortTable(p, Table, value); },
        [&] { p.write(Key, &value); });
}

template <std::int32_t PortRecord::*Field, applet::ValueTableId Table, applet::DesignKey Key>
constexpr HandlerBinding tableValue() {
    return {setTableValue<Field, Table, Key>, getCached<Field>};
}

// The getter of a value the design reports, read at every call straight
// into the caller's output.
template <applet::DesignKey Key, typename T>
void readDesignValue(Port& p, T* out) {
    requireOutput(out);
    p.read(Key, out);
}

}  // namespace qvex::handlers
