/*
 * Builds each applet's start-up default list once from generated include files and serves the
 * tests three helpers: `defaultsOf` looks a list up by applet name, `readBack` fetches a parameter
 * through the applet's typed getter in the same variant form the default was given, and `describe`
 * renders such a value for failure messages. The table is a lazily built map keyed by applet name,
 * so every caller shares one copy.
 */
#include "DefaultCases.h"

#include <array>
#include <cstring>
#include <map>
#include <sstream>

namespace qvex::test {

namespace {

// The kinds the generator names in each row.
namespace as {
using Int32 = std::int32_t;
using UInt64 = std::uint64_t;
using Double = double;
using Text = std::string;
}  // namespace as

// Each generated row expands to one `DefaultCase` with a trailing comma, its value built as the
// `as::` alternative the row names; the macro is undefined after the table, so only the included
// rows use it.
#define QVEX_DEFAULT(port, name, id, kind, value) \
    DefaultCase{port, name, id, SdkValue(std::in_place_type<as::kind>, value)},

const std::map<std::string, std::vector<DefaultCase>>& allDefaults() {
    // A function-local static, built on the first call and reused after that.
    static const std::map<std::string, std::vector<DefaultCase>> all = {
        {"Tarvik",
         {
#include "Tarvik/defaults.inc"
         }},
        {"Selmor",
         {
#include "Selmor/defaults.inc"
         }},
        {"Dunvel",
         {
#include "Dunvel/defaults.inc"
         }},
        {"Harlox",
         {
#include "Harlox/defaults.inc"
         }},
        {"Pernid",
         {
#include "Pernid/defaults.inc"
         }},
        {"Quobel",
         {
#include "Quobel/defaults.inc"
         }},
        {"Ristan",
         {
#include "Ristan/defaults.inc"
         }},
        {"Velmok",
         {
#include "Velmok/defaults.inc"
         }},
        {"Zandor",
         {
#include "Zandor/defaults.inc"
         }},
        {"Fennic",
         {
#include "Fennic/defaults.inc"
         }},
    };
    return all;
}

#undef QVEX_DEFAULT

}  // namespace

const std::vector<DefaultCase>& defaultsOf(const std::string& applet) {
    // `at` throws `std::out_of_range` for a name not in the table.
    return allDefaults().at(applet);
}

SdkValue readBack(StartedApplet& a, std::int32_t id, std::uint32_t port, const SdkValue& form,
                  std::int32_t& status) {
    // Room for any value; the getter writes its own width.
    std::array<char, 4096> buffer{};
    // Every getter call writes its export result into the caller's `status`.
    auto get = [&](std::int32_t typeCode) {
        status = a->Fg_getParameterWithType(a.handle(), id, buffer.data(), port, typeCode);
    };
    return std::visit(
        [&](const auto& f) -> SdkValue {
            using T = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<T, std::string>) {
                get(FG_PARAM_TYPE_CHAR_PTR);
                // Forces termination so a string that fills the buffer cannot run past its end.
                buffer.back() = '\0';
                return std::string(buffer.data());
            } else {
                get(std::is_same_v<T, std::int32_t>    ? FG_PARAM_TYPE_UINT32_T
                    : std::is_same_v<T, std::uint64_t> ? FG_PARAM_TYPE_UINT64_T
                                                       : FG_PARAM_TYPE_DOUBLE);
                T v;
                // `memcpy` takes the first `sizeof v` bytes out of the char buffer without
                // alignment or aliasing trouble.
                std::memcpy(&v, buffer.data(), sizeof v);
                return v;
            }
        },
        form);
}

std::string describe(const SdkValue& v) {
    std::ostringstream s;
    // Seventeen significant digits tell any two doubles apart, so 8 and 8.000000000000002 print
    // differently.
    s.precision(17);
    std::visit(
        [&](const auto& x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) {
                s << "'" << x << "'";
            } else {
                s << x;
            }
        },
        v);
    return s.str();
}

}  // namespace qvex::test
