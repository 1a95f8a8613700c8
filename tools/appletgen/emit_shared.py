"""The headers all applets share: design keys, SDK ids, value-table ids, the
handler bindings and the per-port record."""

from __future__ import annotations

from cppwriter import cpp_string, cpp_value, generated_by
from catalogue import ACCESS_GROUPS, CATALOGUE_FILE, SELECT_MODES
from checks import SHARED
from model import Shared

FIELD_CPP = {"int32": "std::int32_t", "uint64": "std::uint64_t", "double": "double",
             "string": "std::string", "lut": "handlers::lut::LutTable"}


def render_design_keys(keys: dict[str, str]) -> str:
    enumerators = "\n".join(f"    {key},  // {template}" for key, template in keys.items())
    templates = "\n".join(f"    {cpp_string(template)}," for template in keys.values())
    return f"""\
{generated_by("the design-parameter lists in applets/")}\
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvex::applet {{

// A design parameter named without its port, so that code shared by all
// ports and applets can ask for "this port's Buffer_0_XLength": each applet's
// designKeys table gives the list index for port 0 and port 1. In the
// templates {{c}} is the port's camera (process, or number inside the trigger
// process) and {{t}} the trigger process; board parameters stay on process 0.
enum class DesignKey : std::uint16_t {{
{enumerators}
}};

inline constexpr std::size_t designKeyCount = {len(keys)};

inline constexpr std::array<const char*, designKeyCount> designKeyTemplates = {{
{templates}
}};

constexpr const char* designKeyTemplate(DesignKey key) {{
    return designKeyTemplates[static_cast<std::size_t>(key)];
}}

}}  // namespace qvex::applet
"""


def camel(words: str) -> str:
    """area_trigger -> areaTrigger"""
    first, *rest = words.split("_")
    return first + "".join(w.capitalize() for w in rest)


def render_sdk_ids(shared: Shared) -> str:
    """The id of every SDK name: a name has one id in every applet, so handler
    code names the id once for all of them."""
    catalogue = shared.catalogue
    lines = "\n".join(f"inline constexpr std::int32_t {name} = {entry.id};"
                      for name, entry in sorted(catalogue.items()))
    runtime = ", ".join(str(e.id) for e in sorted(catalogue.values(), key=lambda e: e.id)
                        if e.runtime_served)
    groups = []
    for group, meaning in ACCESS_GROUPS.items():
        members = [e for e in catalogue.values() if e.access_group == group]
        if group == "simulator_timing":
            rows = "\n".join(f"    {{{e.name}, {{{', '.join(map(str, e.select_mode_access))}}}}},"
                             for e in members)
            groups.append(f"""\
// The camera simulator's timing: the access word (1 read-only, 7 read and
// write) in each select mode (pixel frequency, line rate, frame rate).
struct SelectModeAccess {{
    std::int32_t id;
    std::int32_t access[{SELECT_MODES}];
}};
inline constexpr SelectModeAccess simulatorTimingAccess[] = {{
{rows}
}};""")
        else:
            members_text = ", ".join(e.name for e in members)
            groups.append(f"// {meaning}\n"
                          f"inline constexpr std::int32_t {camel(group)}Group[] = {{{members_text}}};")
    group_text = "\n\n".join(groups)
    return f"""\
{generated_by(f"applets/{SHARED}/{CATALOGUE_FILE}")}\
#pragma once

#include <cstdint>

namespace qvex::sdk {{

{lines}

// The ids whose values the SDK runtime keeps itself; texts it hands out for
// them are its own to release.
inline constexpr std::int32_t runtimeServedIds[] = {{{runtime}}};

// The parameters whose access a family changes together, by the catalogue's
// access_group, in catalogue order.
{group_text}

}}  // namespace qvex::sdk
"""


def render_value_table_ids(names: list[str]) -> str:
    enumerators = "\n".join(f"    {name}," for name in names)
    return f"""\
{generated_by(f"applets/{SHARED}/value_tables.toml")}\
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvex::applet {{

// A value table by name. Each applet library answers its rows per port
// through valueTable() (handlers/ValueTable.h); a table the applet does not
// have is empty there.
enum class ValueTableId : std::uint16_t {{
{enumerators}
}};

inline constexpr std::size_t valueTableCount = {len(names)};

}}  // namespace qvex::applet
"""


def render_bindings(shared: Shared) -> str:
    """One declaration per binding the catalogue names; each family defines its
    own, so a name no family defines fails the link."""
    bindings: dict[str, list[str]] = {}
    for entry in shared.catalogue.values():
        for name in dict.fromkeys(entry.handlers.values()):
            bindings.setdefault(name, []).append(entry.name)
    lines = "\n".join(f"extern const HandlerBinding {name};  // {', '.join(names)}"
                      for name, names in sorted(bindings.items()))
    return f"""\
{generated_by(f"applets/{SHARED}/{CATALOGUE_FILE}")}\
#pragma once

#include "handlers/Binding.h"

namespace qvex::handlers {{

{lines}

}}  // namespace qvex::handlers
"""


def render_record(shared: Shared) -> str:
    members = []
    for field in shared.record.values():
        cpp = FIELD_CPP[field.type]
        names = ", ".join(field.parameters)
        if field.length == 0:
            init = "" if field.type == "lut" else f" = {cpp_value(field.type, field.starts[0])}"
            members.append(f"    {cpp} {field.name}{init};  // {names}")
        else:
            values = ", ".join(cpp_value(field.type, s) for s in field.starts)
            members.append(f"    std::array<{cpp}, {field.length}> {field.name}{{{values}}};"
                           f"  // {names}")
    body = "\n".join(members)
    return f"""\
{generated_by(f"applets/{SHARED}/{CATALOGUE_FILE}")}\
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "handlers/lut/LutTable.h"

namespace qvex {{

// The last accepted value of every SDK parameter of one port that the applet
// caches, one member per catalogue field with its start value; an applet's
// description sets the start values in which it differs. The record holds the
// fields of every applet; an applet reaches only those of its parameters.
struct PortRecord {{
{body}
}};

}}  // namespace qvex
"""
